#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Program folders whose paths a desktop entry must escape (%, blanks, both quotes, $, \ and `)
# or cannot hold at all (control characters). For the first, the entry the install writes and
# the user's entry written by install-desktop-entry.sh are valid, alike, and a launcher starting
# the user's entry starts the program in that very folder. For the second, run.sh,
# install-desktop-entry.sh and the install's entry script refuse the folder and write nothing.
#   desktop-entry-paths.sh SOURCE_DIR SCRIPT DESKTOP_ID
# SCRIPT is install-desktop-entry.sh as the build makes it for the entry named DESKTOP_ID.
set -euo pipefail
source_dir=$1
script=$2
id=$3
name=ZorpZorpCounter
for tool in desktop-file-validate gio iconv; do
    command -v "$tool" >/dev/null || {
        echo "SKIP: $tool is missing"
        exit 77
    }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_DATA_HOME=
mkdir -p "$HOME"
applications=$HOME/.local/share/applications

source "$(dirname "${BASH_SOURCE[0]}")/check.sh"
valid_entry() { # desktop-file-validate says nothing at all, not even a hint
    local report
    report=$(desktop-file-validate "$1" 2>&1) && [ -z "$report" ] || {
        echo "$report"
        return 1
    }
}
same_exec() { [ "$(grep '^Exec=' "$1")" = "$(grep '^Exec=' "$2")" ]; }
started_as() { # the stand-in program wrote the path it was started as
    local _
    for _ in $(seq 50); do
        [ -s "$work/started" ] && break
        sleep 0.1
    done
    [ "$(cat "$work/started" 2>/dev/null)" = "$1" ]
}
# A program folder as the install lays it out, as far as the launcher entry needs it; the
# program is a stand-in that notes the path it was started as.
make_folder() {
    local folder=$1
    mkdir -p "$folder"
    cp "$script" "$folder/install-desktop-entry.sh"
    cp -r "$source_dir/packaging/icons" "$folder/icons"
    printf '#!/bin/sh\nprintf %%s "$0" >"%s"\n' "$work/started" >"$folder/$name"
    chmod +x "$folder/$name"
    cp "$source_dir/packaging/$name.desktop.in" "$folder/$id.desktop"
}
# The entry cmake --install writes for the folder. It goes to a plain path here, since CMake
# takes a backslash in a path it writes to for a folder separator.
install_entry=$work/install.desktop
write_install_entry() {
    rm -f "$install_entry"
    cmake -DZZC_DESKTOP_TEMPLATE="$source_dir/packaging/$name.desktop.in" \
        -DZZC_DESKTOP_ENTRY="$install_entry" -DZZC_PROGRAM="$1/$name" \
        -P "$source_dir/packaging/DesktopEntry.cmake" >/dev/null 2>&1
}

for base in '100% "Zorp" Zorp'"'"'s $HOME' 'back\slash `tick` %u %% a;b&c' 'ゾープ (2)#~*?'; do
    folder=$work/$base
    make_folder "$folder"
    check "install entry written: $base" write_install_entry "$folder"
    check "install entry valid: $base" valid_entry "$install_entry"
    "$folder/install-desktop-entry.sh" >/dev/null
    check "user's entry valid: $base" valid_entry "$applications/$id.desktop"
    check "user's entry escapes as the install does: $base" \
        same_exec "$applications/$id.desktop" "$install_entry"
    rm -f "$work/started"
    gio launch "$applications/$id.desktop" >/dev/null 2>&1 || true
    check "launching starts the program in the folder: $base" started_as "$folder/$name"
    "$folder/install-desktop-entry.sh" --remove >/dev/null
done

for control in $'\n' $'\t' $'\r' $'\e' $'\x7f' $'\xc2\x85' $'\xc2\x9b'; do
    shown=$(printf '%q' "$control")
    folder="$work/line${control}Exec=evil"
    make_folder "$folder"
    check "install entry refused: $shown" eval '! write_install_entry "$folder"'
    check "no install entry: $shown" test ! -e "$install_entry"
    check "install-desktop-entry.sh refuses: $shown" \
        eval '! "$folder/install-desktop-entry.sh" >/dev/null 2>"$work/message"'
    check "it says why: $shown" grep -q 'control character' "$work/message"
    check "no user's entry: $shown" test ! -e "$applications/$id.desktop"
    check "run.sh refuses: $shown" \
        eval '! ZZC_HOME="$work/home$control/Zorp" timeout 60 "$source_dir/run.sh" >/dev/null 2>"$work/message"'
    check "run.sh says why: $shown" grep -q 'control character' "$work/message"
    check "run.sh creates nothing: $shown" test ! -e "$work/home$control"
    rm -rf "$folder"
done

# A folder whose name ends in line feeds, beside one of the same name without them: a command
# substitution drops them, which would make the entry start the neighbour's program, and
# run.sh build the neighbour's sources.
for ending in $'\n' $'\n\n'; do
    shown=$(printf '%q' "$ending")
    make_folder "$work/Zorp"
    make_folder "$work/Zorp$ending"
    check "install-desktop-entry.sh refuses a folder ending in $shown" \
        eval '! "$work/Zorp$ending/install-desktop-entry.sh" >/dev/null 2>"$work/message"'
    check "it says why: ending in $shown" grep -q 'control character' "$work/message"
    check "no entry for the neighbour: ending in $shown" test ! -e "$applications/$id.desktop"

    # Sources whose scripts only note that they ran.
    for sources in "$work/src" "$work/src$ending"; do
        mkdir -p "$sources/scripts"
        cp "$source_dir/run.sh" "$sources/"
        printf 'touch %q; exit 1\n' "$sources/ran" >"$sources/scripts/ensure-packages.sh"
    done
    check "run.sh refuses to lie in a folder ending in $shown" \
        eval '! ZZC_HOME="$work/installed" "$work/src$ending/run.sh" >/dev/null 2>"$work/message"'
    check "run.sh says why: ending in $shown" grep -q 'control character' "$work/message"
    check "run.sh builds neither sources: ending in $shown" \
        test ! -e "$work/src/ran" -a ! -e "$work/src$ending/ran"
    check "run.sh refuses ZZC_HOME ending in $shown" \
        eval '! ZZC_HOME="$work/home/Zorp$ending" timeout 60 "$source_dir/run.sh" >/dev/null 2>"$work/message"'
    check "run.sh says why: ZZC_HOME ending in $shown" grep -q 'control character' "$work/message"
    check "run.sh creates nothing: ZZC_HOME ending in $shown" test ! -e "$work/home/Zorp$ending"
    rm -rf "$work/Zorp" "$work/Zorp$ending" "$work/src" "$work/src$ending" "$work/installed"
done

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
