#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds a Release, installs the program into its own folder and
# starts it.
#
#   ZZC_HOME   the program folder (default: ~/ZorpZorpCounter)
#
# The program keeps its data beside itself: List.ls and data/. The install creates data/ when
# it is missing and never touches an existing data/ or List.ls.
set -euo pipefail

# A control character (C0, DEL or C1) in a path.
has_control() (
    LC_ALL=C
    [[ $1 == *[$'\001'-$'\037\177']* || $1 == *$'\302'[$'\200'-$'\237']* ]]
)

# The folder this script lies in, exactly: a command substitution would drop the line feeds at
# the end of its name and build the sources of the neighbouring folder named without them.
here=.
[[ $0 == */* ]] && here=${0%/*}
CDPATH='' cd -- "${here:-/}"
if has_control "$PWD"; then
    printf 'run.sh: its folder %q holds a control character; move the sources to another folder.\n' "$PWD" >&2
    exit 1
fi

home=${ZZC_HOME:-$HOME/ZorpZorpCounter}
# The program's desktop entry names the folder, and that format has no escape for a control
# character (a line break would start an Exec line of its own): refuse such a folder before
# anything is built or written. The entry is UTF-8, so the path must be too.
if has_control "$home" || ! iconv -f UTF-8 -t UTF-8 <<<"$home" >/dev/null 2>&1; then
    printf 'run.sh: the program folder %q (ZZC_HOME) holds a control character or is not UTF-8; choose another folder.\n' "$home" >&2
    exit 1
fi

source scripts/ensure-packages.sh
ensure_packages "${ZZC_BUILD_PACKAGES[@]}"

# An existing build folder keeps the generator it was made with.
generator=()
[ -f build-release/CMakeCache.txt ] || generator=(-G Ninja)
cmake -S . -B build-release "${generator[@]}" -DCMAKE_BUILD_TYPE=Release
cmake --build build-release -j"$(nproc)" --target ZorpZorpCounter
cmake --install build-release --prefix "$home"
mkdir -p "$home/data"
echo "Installed into $home"
"$home/install-desktop-entry.sh" # the desktop's launcher entry and icons, for this user

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display (neither DISPLAY nor WAYLAND_DISPLAY is set): cannot start the program." >&2
    echo "Start it later from a desktop session: $home/ZorpZorpCounter" >&2
    exit 1
fi
exec "$home/ZorpZorpCounter"
