#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Qt for Windows (x86_64, MinGW-w64 with POSIX threads) once per machine from Debian's own
# qt6-base (and qt6-charts) source packages, into a cache outside the checkout. No Qt for Windows
# is packaged, and a cross build needs host tools of the same version as the target's Qt, which
# Debian's qt6-base-dev-tools are.
# Usage: scripts/build-qt-windows.sh          (prefix: $ZZC_QT_WINDOWS, default below)
#   ZZC_QTCHARTS_SOURCE  the Qt Charts 6.4.2 source tarball to build when Debian's source cannot
#                        be fetched (default: ../shared/third-party/, beside the project)
# Prints the prefix on its last line. Does nothing when the prefix is already complete; the
# base (.base-complete) and Qt Charts (.complete: everything) are finished separately, and the
# script fails when Qt Charts does not build.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/ensure-packages.sh
source scripts/debian-source.sh

cache=${XDG_CACHE_HOME:-$HOME/.cache}/zorpzorpcounter
prefix=${ZZC_QT_WINDOWS:-$cache/qt-6.4.2-mingw}
work=$cache/qt-src
stamp=$prefix/.complete

if [ -f "$stamp" ]; then
    echo "$prefix"
    exit 0
fi

ensure_packages "${ZZC_BUILD_PACKAGES[@]}" "${ZZC_QT_WINDOWS_PACKAGES[@]}"

# The sources come from Debian's source packages, through a private apt configuration.
debian_sources "$work"

# The toolchain file is copied into the cache once: the Qt build keeps referring to it, and Qt's
# own toolchain file chains it for every project built with this Qt. A copy already there is
# kept, as changing it would make the finished Qt build configure itself again.
toolchain=$work/mingw-w64-x86_64.cmake
[ -f "$toolchain" ] || cp cmake/mingw-w64-x86_64.cmake "$toolchain"

jobs=$(nproc)
if [ ! -f "$prefix/.base-complete" ]; then
    base_src=$(fetch_source "$work" qt6-base)
    echo "Building Qt for Windows from $base_src into $prefix"
    # CI builds this on every fresh machine, so what neither the program, its tests nor Qt Charts
    # use stays out: the image formats other than PNG (its icons are PNG; the .ico is a Windows
    # resource), Vulkan (the program draws with the raster engine), Qt XML, the rich-text
    # formats no window reads or writes, PDF, style sheets, undo stacks, and the dialogs and
    # widgets no window shows. Direct2D stays: without it Qt 6.4 leaves out the DirectWrite font
    # database that its Windows platform plugin still links against; only the Direct2D platform
    # plugin, which nothing loads, goes (direct2d1_1 decides whether it is built).
    unused_features=(-DFEATURE_jpeg=OFF -DFEATURE_gif=OFF -DFEATURE_ico=OFF
        -DFEATURE_vulkan=OFF -DFEATURE_xml=OFF
        -DFEATURE_textmarkdownreader=OFF -DFEATURE_textmarkdownwriter=OFF
        -DFEATURE_textodfwriter=OFF -DFEATURE_sessionmanager=OFF
        -DFEATURE_direct2d1_1=OFF -DFEATURE_pdf=OFF -DFEATURE_style_stylesheet=OFF
        -DFEATURE_undocommand=OFF -DFEATURE_filedialog=OFF -DFEATURE_filesystemmodel=OFF
        -DFEATURE_fontdialog=OFF -DFEATURE_colordialog=OFF -DFEATURE_wizard=OFF
        -DFEATURE_mdiarea=OFF -DFEATURE_calendarwidget=OFF -DFEATURE_datetimeedit=OFF
        -DFEATURE_lcdnumber=OFF -DFEATURE_dial=OFF -DFEATURE_keysequenceedit=OFF)
    # Qt Network is left out: on Windows a second start finds the running program's window from
    # the lock's process id instead of through a local socket. tabletevent: Debian's source
    # leaves out the tablet header the Windows platform plugin includes. dynamicgl: Qt 6.4.2's Windows window code does not compile with it when OpenGL
    # is off.
    cmake -S "$base_src" -B "$work/build-base" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
        -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_opengl=OFF -DFEATURE_dbus=OFF \
        -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_icu=OFF \
        -DFEATURE_tabletevent=OFF -DFEATURE_dynamicgl=OFF \
        "${unused_features[@]}" >"$work/configure-base.log"
    cmake --build "$work/build-base" -j"$jobs"
    cmake --install "$work/build-base" >/dev/null
    touch "$prefix/.base-complete"
fi

# Qt Charts draws the trends. Its Debian source is tried first, as for the base; the mirror
# here lists qt6-charts but serves no tarball, so the upstream tarball kept beside the project
# ($ZZC_QTCHARTS_SOURCE, or ../shared/third-party) stands in, checked against the sha256 in the
# README beside it.
charts_tarball=qtcharts-everywhere-src-6.4.2.tar.xz
tarball_source() { # -> prints the unpacked source folder of the checked upstream tarball
    local tarball=${ZZC_QTCHARTS_SOURCE:-$PWD/../shared/third-party/$charts_tarball} readme expected actual
    if [ ! -f "$tarball" ]; then
        echo "No Qt Charts source tarball at $tarball." >&2
        return 1
    fi
    readme=$(dirname "$tarball")/README.md
    expected=$([ -f "$readme" ] && grep -F "\`$(basename "$tarball")\`" "$readme" |
        grep -oE '\b[0-9a-f]{64}\b' | head -n 1)
    if [ -z "$expected" ]; then
        echo "No sha256 for $(basename "$tarball") in $readme; not building from it." >&2
        return 1
    fi
    actual=$(sha256sum "$tarball" | cut -d' ' -f1)
    if [ "$actual" != "$expected" ]; then
        echo "$tarball: sha256 $actual, but $readme says $expected; not building from it." >&2
        return 1
    fi
    rm -rf "$work/qtcharts-tarball" && mkdir -p "$work/qtcharts-tarball"
    tar -xJf "$tarball" -C "$work/qtcharts-tarball"
    find "$work/qtcharts-tarball" -mindepth 1 -maxdepth 1 -type d | head -n 1
}
build_charts() {
    local charts_src
    charts_src=$(fetch_source "$work" qt6-charts 2>/dev/null) || charts_src=
    if [ -n "$charts_src" ]; then
        echo "Building Qt Charts for Windows from Debian's qt6-charts source ($charts_src)"
    else
        echo "apt-get source qt6-charts found no source; trying the upstream tarball."
        charts_src=$(tarball_source) || return 1
        echo "Building Qt Charts for Windows from ${ZZC_QTCHARTS_SOURCE:-../shared/third-party/$charts_tarball} (sha256 checked)"
    fi
    "$prefix/bin/qt-cmake" -S "$charts_src" -B "$work/build-charts" -G Ninja \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        -DCMAKE_BUILD_TYPE=Release -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
        >"$work/configure-charts.log" &&
        cmake --build "$work/build-charts" -j"$jobs" &&
        cmake --install "$work/build-charts" >/dev/null
}
if ! build_charts; then
    echo "Qt Charts for Windows did not build (see $work/configure-charts.log and the output" \
        "above). The base in $prefix builds the program without its trends window; this script" \
        "tries Qt Charts again when run again." >&2
    exit 1
fi

touch "$stamp"
echo "$prefix"
