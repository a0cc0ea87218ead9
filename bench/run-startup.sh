#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times the start of the program, until its main window is mapped under Xvfb, with a List.ls
# of 200 names, against a minimal Qt Widgets program showing one empty window of the same
# size; the two are started in turn in the same run. Reports the medians and their ratio.
# Usage: bench/run-startup.sh [BUILD_DIR] [RUNS]   (default: build-release, 21 runs each)
#
# Both run inside a session bus, as on a desktop. Without one, Qt's accessibility bridge tries
# to start a bus the first time an item view (our list box) is set up, which costs tens of
# milliseconds before the window is mapped; ZZC_BENCH_NO_BUS=1 measures that case.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/ensure-packages.sh
ensure_packages "${ZZC_BUILD_PACKAGES[@]}" xvfb xauth libx11-dev python3 dbus-daemon bc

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
g++ -std=c++20 -O2 -fPIC -DWITH_TEXT bench/minimal-window.cpp -o "$work/text-window" \
    $(pkg-config --cflags --libs Qt6Widgets)

# The program folder: the program, data/, and a character list of 200 names in code page 932.
mkdir -p "$work/program/data"
cp "$build/ZorpZorpCounter" "$work/program/"
python3 - "$work/program/List.ls" <<'PY'
import random, sys
rng = random.Random(1)
kana = "アイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン"
names = ["".join(rng.choice(kana) for _ in range(rng.randint(2, 6))) for _ in range(150)]
names += [f"Player{n:03d}" for n in range(50)]
rng.shuffle(names)
open(sys.argv[1], "wb").write("".join(n + "\r\n" for n in names).encode("cp932"))
PY

cat > "$work/measure.sh" <<SH
#!/usr/bin/env bash
set -euo pipefail
export LANG=ja_JP.UTF-8
for _ in \$(seq $runs); do
    echo "program \$("$work/map-watch" "$work/program/ZorpZorpCounter")"
    echo "minimal \$("$work/map-watch" "$work/minimal-window")"
    echo "text \$("$work/map-watch" "$work/text-window")"
done
SH
chmod +x "$work/measure.sh"
bus=(dbus-run-session --)
[ -z "${ZZC_BENCH_NO_BUS:-}" ] || bus=()
xvfb-run -a -s '-screen 0 1024x768x24' "${bus[@]}" "$work/measure.sh" 2>/dev/null >"$work/times"

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
program=$(awk '$1=="program"{print $2}' "$work/times" | median)
minimal=$(awk '$1=="minimal"{print $2}' "$work/times" | median)
printf 'runs: %d each, in turn, %s\n' "$runs" "$([ ${#bus[@]} -gt 0 ] && echo 'with a session bus' || echo 'without a session bus')"
printf 'ZorpZorpCounter, 200 names: median %.1f ms until mapped\n' "$program"
printf 'minimal Qt Widgets window:  median %.1f ms until mapped\n' "$minimal"
text=$(awk '$1=="text"{print $2}' "$work/times" | median)
printf 'same window, one edit box and label: median %.1f ms until mapped\n' "$text"
printf 'why: the main window, with its character list, should appear about as soon as an empty\n'
printf '     window would, so starting the program to record a play never feels slow\n'
printf 'ratio program / empty window: %.2f (goal <= 1.25)\n' "$(echo "$program / $minimal" | bc -l)"
printf 'ratio program / window with text: %.2f\n' "$(echo "$program / $text" | bc -l)"
