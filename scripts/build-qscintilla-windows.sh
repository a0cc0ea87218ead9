#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds QScintilla for Windows (the record editor's text box) once per machine from Debian's own
# qscintilla2 source package, against the Qt for Windows of scripts/build-qt-windows.sh, into a
# cache outside the checkout, with the CMake project in cmake/qscintilla (the library's own
# qmake project does not cross-build). A few minutes.
# Usage: scripts/build-qscintilla-windows.sh   (prefix: $ZZC_QSCINTILLA, default below)
# Prints the prefix on its last line. Does nothing when the prefix is already complete.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/ensure-packages.sh
source scripts/debian-source.sh

cache=${XDG_CACHE_HOME:-$HOME/.cache}/zorpzorpcounter
qt=${ZZC_QT_WINDOWS:-$cache/qt-6.4.2-mingw}
prefix=${ZZC_QSCINTILLA:-$cache/qscintilla-2.13.3-mingw}
work=$cache/qscintilla-src
stamp=$prefix/.complete

if [ -f "$stamp" ]; then
    echo "$prefix"
    exit 0
fi
if [ ! -f "$qt/.base-complete" ]; then
    echo "No Qt for Windows in $qt; scripts/build-qt-windows.sh builds it." >&2
    exit 3
fi
ensure_packages "${ZZC_BUILD_PACKAGES[@]}" "${ZZC_QT_WINDOWS_PACKAGES[@]}"

# The source as build-qt-windows.sh fetches Qt's, from Debian's source package.
source_dir=$(unpacked_source "$work" qscintilla2)
if [ -z "$source_dir" ]; then
    debian_sources "$work"
    source_dir=$(fetch_source "$work" qscintilla2)
fi
[ -n "$source_dir" ] || { echo "No qscintilla2 source could be fetched." >&2; exit 1; }

echo "Building QScintilla for Windows from $source_dir into $prefix"
cmake -S cmake/qscintilla -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DQSCINTILLA_SOURCE="$source_dir" -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    >"$work/configure.log" || { cat "$work/configure.log"; exit 1; }
cmake --build "$work/build" -j"${ZZC_JOBS:-$(nproc)}"
cmake --install "$work/build" >/dev/null
touch "$stamp"
echo "$prefix"
