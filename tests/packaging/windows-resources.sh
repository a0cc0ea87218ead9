#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Compiles the program's Windows resources with mingw-w64's windres, reads the compiled
# resources back as text and checks the version record, the icon and the manifest in them.
# The version numbers must be the ones the build was configured with. Without windres (Debian's
# binutils-mingw-w64-x86-64) the test is skipped.
#   windows-resources.sh RC_FILE FILE_VERSION PRODUCT_VERSION
set -euo pipefail
rc=$1 file_version=$2 product_version=$3

windres=$(command -v x86_64-w64-mingw32-windres || true)
if [ -z "$windres" ]; then
    echo "SKIP: x86_64-w64-mingw32-windres not found (Debian package binutils-mingw-w64-x86-64)"
    exit 77
fi
# windres preprocesses with the mingw C compiler; the host's cpp serves as well when that is
# missing, since the resource file includes no Windows header.
preprocessor=()
command -v x86_64-w64-mingw32-gcc >/dev/null || preprocessor=(--preprocessor=cpp)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$windres" "${preprocessor[@]}" -i "$rc" -O res -o "$work/program.res"
"$windres" "${preprocessor[@]}" -i "$rc" -O coff -o "$work/program.o" # what a build links
"$windres" -i "$work/program.res" -O rc -o "$work/program.rc"

passes=0 failures=0
expect() { # expect DESCRIPTION EXTENDED-REGEX: one line of the decompiled resources matches
    if grep -Eq -- "$2" "$work/program.rc"; then
        echo "PASS: $1"
        passes=$((passes + 1))
    else
        echo "FAIL: $1: no line matches /$2/"
        failures=$((failures + 1))
    fi
}
numbers() { echo "${1//./, }"; } # 2.1.0.1 -> "2, 1, 0, 1", as windres prints them
quoted() { echo "${1//./\\.}"; }

expect "file version number" "^ *FILEVERSION $(numbers "$file_version")\$"
expect "product version number" "^ *PRODUCTVERSION $(numbers "$product_version")\$"
expect "file version text" "VALUE \"FileVersion\", \"$(quoted "$file_version")\""
expect "product version text" "VALUE \"ProductVersion\", \"$(quoted "$product_version")\""
expect "file description" 'VALUE "FileDescription", "ZorpZorpCounter"$'
expect "product name" 'VALUE "ProductName", "ZorpZorpCounter"$'
expect "an application, not a library" '^ *FILETYPE 0x1$'
expect "icon with every size" 'Has 6 elements'
expect "icon of 256 pixels" '"\\000\\000\\000\\000", 1, 32,'
expect "manifest as the program's own" '^1 24 /\* RT_MANIFEST \*/'
expect "manifest of this version" "assemblyIdentity type=\"\"win32\"\" name=\"\"ZorpZorpCounter\"\" version=\"\"$(quoted "$file_version")\"\""
expect "manifest asks for no elevation" 'requestedExecutionLevel level=""asInvoker""'

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
