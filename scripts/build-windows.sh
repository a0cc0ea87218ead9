#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the portable Windows zip of the program on Debian: installs what is missing (MinGW-w64,
# Wine, the locales), builds Qt for Windows once into a cache (about half an hour, see
# build-qt-windows.sh) or reuses it, cross-builds the program and its tests, and packs the zip.
# With --test it also runs the whole test suite under Wine, once with code page 932
# (LANG=ja_JP.UTF-8) and once with code page 1252 (LANG=en_US.UTF-8).
# Usage: scripts/build-windows.sh [--test] [--no-qt-build]
#   --no-qt-build  fail (status 3) instead of building Qt when it is not in the cache
# Build folder: $ZZC_WINDOWS_BUILD, default build-windows. Prints the zip's path at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/ensure-packages.sh

run_tests=0 build_qt=1
for argument in "$@"; do
    case $argument in
    --test) run_tests=1 ;;
    --no-qt-build) build_qt=0 ;;
    *)
        echo "unknown option $argument" >&2
        exit 2
        ;;
    esac
done

build=${ZZC_WINDOWS_BUILD:-build-windows}
cache=${XDG_CACHE_HOME:-$HOME/.cache}/zorpzorpcounter
qt=${ZZC_QT_WINDOWS:-$cache/qt-6.4.2-mingw}
export ZZC_QT_WINDOWS=$qt

ensure_packages "${ZZC_BUILD_PACKAGES[@]}" "${ZZC_WINDOWS_PACKAGES[@]}"

# Wine takes its ANSI code page from the locale: ja_JP.UTF-8 gives 932, en_US.UTF-8 1252.
ensure_locale() { # ensure_locale ja_JP.UTF-8
    local name=${1%.UTF-8}
    locale -a | grep -qix "$name.utf8" && return 0
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" sed -i "s/^# *\($1 UTF-8\)/\1/" /etc/locale.gen
    "${sudo[@]}" locale-gen >/dev/null
}
ensure_locale ja_JP.UTF-8
ensure_locale en_US.UTF-8

# Qt for Windows with Qt Charts (the trends window). Without --no-qt-build it is built, or
# finished, first. A base without Qt Charts still builds the program, without its trends
# window: said plainly, as that zip is not the one players get.
if [ ! -f "$qt/.complete" ] && [ "$build_qt" = 1 ]; then
    nice scripts/build-qt-windows.sh
fi
if [ ! -f "$qt/.base-complete" ]; then
    echo "No Qt for Windows in $qt; scripts/build-qt-windows.sh builds it (about half an hour)."
    exit 3
fi
[ -f "$qt/.complete" ] ||
    echo "WARNING: no Qt Charts for Windows in $qt: building without the trends window." >&2

# QScintilla for Windows, the record editor's text box: built once against that Qt (a few
# minutes), then taken from the cache.
qscintilla=$(nice scripts/build-qscintilla-windows.sh | tail -n 1)
export ZZC_QSCINTILLA=$qscintilla

jobs=$(nproc)
mkdir -p "$build"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCMAKE_CROSSCOMPILING_EMULATOR=wine -DZZC_QSCINTILLA="$qscintilla" >"$build/configure.log" ||
    { cat "$build/configure.log"; exit 1; }
cmake --build "$build" -j"$jobs"
# A zip of an earlier version would stay beside the new one.
rm -f "$build"/ZorpZorpCounter-*-Windows-*.zip
(cd "$build" && cpack -G ZIP >cpack.log) || { cat "$build/cpack.log"; exit 1; }
zip=$(ls "$PWD/$build"/ZorpZorpCounter-*-Windows-*.zip)

if [ "$run_tests" = 1 ]; then
    # The test programs run in a Wine prefix of the build folder's (the wine_prefix test makes
    # it), the unpacked program in one of its own.
    status=0
    for lang in ja_JP.UTF-8 en_US.UTF-8; do
        echo "== The test suite under Wine, LANG=$lang"
        # The zip and its play are the same whatever the code page: run them once.
        exclude=()
        [ "$lang" = ja_JP.UTF-8 ] || exclude=(-E '^packaging_')
        LANG=$lang LC_ALL='' ctest --test-dir "$build" --output-on-failure -j"$jobs" \
            --timeout 1200 "${exclude[@]}" || status=1
    done
    [ "$status" = 0 ] || exit 1
fi

echo "$zip ($(du -k "$zip" | cut -f1) KiB)"
