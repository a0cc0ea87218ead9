#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times the start of the program, from exec until its main window is mapped, under Xvfb with a
# window manager (openbox) and a List.ls of 200 Japanese names, against the anchor: a minimal
# Qt Widgets program mapping one window with a Japanese label, an edit box and a list of the
# same 200 names (bench/minimal-window.cpp). The two are started in turn in the same run; the
# script prints their medians and the ratio, whose goal is 1.1 at most.
# Usage: bench/run-startup.sh [BUILD_DIR] [RUNS]   (default: build-release, 21 runs each)
#
# Both run inside a session bus, as on a desktop. Without one, Qt's accessibility bridge tries
# to start a bus the first time an item view (the list) is set up, which costs tens of
# milliseconds before the window is mapped; ZZC_BENCH_NO_BUS=1 measures that case.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/ensure-packages.sh
ensure_packages "${ZZC_BUILD_PACKAGES[@]}" xvfb xauth libx11-dev python3 dbus-daemon bc openbox

build=${1:-build-release}
runs=${2:-21}
if [ ! -x "$build/ZorpZorpCounter" ]; then
    generator=()
    [ -f "$build/CMakeCache.txt" ] || generator=(-G Ninja)
    cmake -S . -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$build" --target ZorpZorpCounter >/dev/null
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cc -O2 bench/map-watch.c -o "$work/map-watch" $(pkg-config --cflags --libs x11)
g++ -std=c++20 -O2 -fPIC bench/minimal-window.cpp -o "$work/minimal-window" \
    $(pkg-config --cflags --libs Qt6Widgets)

# The program folder as installed: the program, what it loads beside it, data/, and a
# character list of 200 names in code page 932; the anchor lists the same names.
mkdir -p "$work/program/data"
cp "$build/ZorpZorpCounter" "$work/program/"
for module in "$build"/zzc-*.so; do
    [ -e "$module" ] && cp "$module" "$work/program/"
done
python3 - "$work/program/List.ls" "$work/names.txt" <<'PY'
import random, sys
rng = random.Random(1)
kana = "アイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン"
names = set()
while len(names) < 200:
    names.add("".join(rng.choice(kana) for _ in range(rng.randint(2, 6))))
names = sorted(names)
rng.shuffle(names)
open(sys.argv[1], "wb").write("".join(n + "\r\n" for n in names).encode("cp932"))
open(sys.argv[2], "wb").write("".join(n + "\n" for n in names).encode("utf-8"))
PY

# map-watch takes the first window mapped onto the root after the start: with a window manager,
# the frame it maps around the program's window once that window asked to be mapped.
cat > "$work/measure.sh" <<SH
#!/usr/bin/env bash
set -euo pipefail
export LANG=ja_JP.UTF-8
openbox --sm-disable &
wm=\$!
# The window manager is ready once it owns the screen's selection.
for _ in \$(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.05
done
# One start of each first, not counted: the files both read come from the disk cache after.
"$work/map-watch" "$work/program/ZorpZorpCounter" >/dev/null
"$work/map-watch" "$work/minimal-window" "$work/names.txt" >/dev/null
for _ in \$(seq $runs); do
    echo "program \$("$work/map-watch" "$work/program/ZorpZorpCounter")"
    echo "minimal \$("$work/map-watch" "$work/minimal-window" "$work/names.txt")"
done
kill \$wm
SH
chmod +x "$work/measure.sh"
bus=(dbus-run-session --)
[ -z "${ZZC_BENCH_NO_BUS:-}" ] || bus=()
xvfb-run -a -s '-screen 0 1024x768x24' "${bus[@]}" "$work/measure.sh" 2>/dev/null >"$work/times"

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
program=$(awk '$1=="program"{print $2}' "$work/times" | median)
minimal=$(awk '$1=="minimal"{print $2}' "$work/times" | median)
printf 'runs: %d each, in turn, under openbox, %s\n' "$runs" \
    "$([ ${#bus[@]} -gt 0 ] && echo 'with a session bus' || echo 'without a session bus')"
printf 'ZorpZorpCounter, 200 names:          median %.1f ms until mapped\n' "$program"
printf 'minimal window, label, edit and list: median %.1f ms until mapped\n' "$minimal"
printf 'why: the main window, with its character list, should appear about as soon as the least\n'
printf '     window the toolkit can show, so starting the program to record a play never feels slow\n'
printf 'ratio program / minimal window: %.2f (goal <= 1.1)\n' "$(echo "$program / $minimal" | bc -l)"
