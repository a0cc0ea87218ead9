#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through CTest, headless.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/ensure-packages.sh
ensure_packages "${ZZC_BUILD_PACKAGES[@]}" python3 xvfb xauth \
    desktop-file-utils binutils-mingw-w64-x86-64 xdotool x11-utils libglib2.0-bin `# packaging tests` \
    dosfstools fusefat # a FAT image as the data folder

build=${ZZC_TEST_BUILD:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j"$(nproc)"
QT_QPA_PLATFORM=offscreen ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
