#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders the application icon from ZorpZorpCounter.svg into the PNG sizes the desktop uses and
# the .ico that Windows builds embed. The results are checked in, so building needs neither
# rsvg-convert nor Python; run this again after changing the SVG (a test compares the stamp).
# Needs: rsvg-convert (Debian's librsvg2-bin) and python3.
set -euo pipefail
cd "$(dirname "$0")"

sizes=(16 32 48 64 128 256)
pngs=()
for size in "${sizes[@]}"; do
    dir=hicolor/${size}x${size}/apps
    mkdir -p "$dir"
    rsvg-convert --width "$size" --height "$size" ZorpZorpCounter.svg -o "$dir/ZorpZorpCounter.png"
    pngs+=("$dir/ZorpZorpCounter.png")
done
python3 make-ico.py ../windows/ZorpZorpCounter.ico "${pngs[@]}"
sha256sum ZorpZorpCounter.svg > ZorpZorpCounter.svg.sha256
