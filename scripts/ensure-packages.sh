# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages given as arguments that are not installed yet: with apt-get as
# root, through sudo otherwise. Sourced by run.sh and test.sh.
ensure_packages() {
    local missing=() package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' \
            || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# What building and running the program needs.
ZZC_BUILD_PACKAGES=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-base-dev-tools
    libgl-dev qt6-translations-l10n qt6-qpa-plugins fonts-ipafont-gothic fonts-noto-cjk
    qt6-charts-dev libqt6opengl6-dev `# Qt Charts' CMake package needs Qt OpenGL's, not pulled in` \
    libglib2.0-dev `# GIO, for the desktop's trash` \
    libfontconfig-dev `# the name a font is listed by` \
    libqscintilla2-qt6-dev) # the record editor's text box
# What ./test.sh adds for the packaging tests, for a FAT image as the data folder, and for two
# mounts of one folder whose locks stay with each (bindfs).
ZZC_TEST_PACKAGES=(python3 xvfb xauth desktop-file-utils binutils-mingw-w64-x86-64 xdotool
    x11-utils libglib2.0-bin dosfstools fusefat bindfs appstream)
# The fuzzing run (fuzz/run.sh): libFuzzer comes with clang.
ZZC_FUZZ_PACKAGES=(clang libclang-rt-14-dev)
# The static checks of scripts/ci-extra.sh (.clang-tidy), with run-clang-tidy.
ZZC_TIDY_PACKAGES=(clang-tidy)
# Building Qt for Windows from Debian's source (scripts/build-qt-windows.sh).
ZZC_QT_WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix dpkg-dev)
# Cross-building the program for Windows and running it and its tests under Wine
# (scripts/build-windows.sh).
ZZC_WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix wine wine64 fonts-wine locales icoutils unzip
    xvfb xauth xdotool x11-utils)
