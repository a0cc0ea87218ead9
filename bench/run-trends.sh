#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times opening the trends window of a character whose record file has 1,000,000 lines in the
# real main window (offscreen): from the menu choice until both charts are painted, which takes
# reading the file, the figures, the reduction to the chart's pixel columns and the first
# drawing, against zzc-summary on the same file (the whole process), in turn in the same run.
# Also a 100-line file, which is drawn whole, and the 1,000,000 lines with a journal entry for
# each, which the window reads for its item rows (what each paid item earns), as a ratio to the
# time without.
# Usage: bench/run-trends.sh [BUILD_DIR] [RUNS]   (default: build-release, 9 runs)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-release}
runs=${2:-9}
if [ ! -x "$build/bench/zzc-bench-trends" ] || [ ! -x "$build/tools/zzc-summary" ]; then
    generator=()
    [ -f "$build/CMakeCache.txt" ] || generator=(-G Ninja)
    cmake -S . -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$build" --target zzc-bench-trends zzc-summary >/dev/null
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 bench/make-records.py "$work/large.csv" 1000000
python3 bench/make-records.py "$work/small.csv" 100
mkdir "$work/journaled"
python3 bench/make-records.py "$work/journaled/large.csv" 1000000 1 --journal

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
wall_ms() {
    local start end
    start=$(date +%s%N); "$@" >/dev/null; end=$(date +%s%N)
    echo "($end - $start) / 1000000" | bc -l
}
large=(); small=(); summary=(); journaled=(); reading=()
for _ in $(seq "$runs"); do
    summary+=("$(wall_ms "$build/tools/zzc-summary" "$work/large.csv")")
    LANG=ja_JP.UTF-8 "$build/bench/zzc-bench-trends" "$work/large.csv" 2>/dev/null >"$work/out"
    large+=("$(head -1 "$work/out")")
    large_points=$(sed -n 2p "$work/out")
    reading+=("$(sed -n 3p "$work/out")")
    LANG=ja_JP.UTF-8 "$build/bench/zzc-bench-trends" "$work/small.csv" 2>/dev/null >"$work/out"
    small+=("$(head -1 "$work/out")")
    small_points=$(sed -n 2p "$work/out")
    LANG=ja_JP.UTF-8 "$build/bench/zzc-bench-trends" "$work/journaled/large.csv" 2>/dev/null >"$work/out"
    journaled+=("$(head -1 "$work/out")")
done

large_median=$(printf '%s\n' "${large[@]}" | median)
summary_median=$(printf '%s\n' "${summary[@]}" | median)
printf 'file: 1000000 lines, %d bytes; %d runs each, in turn\n' "$(stat -c %s "$work/large.csv")" "$runs"
printf 'menu choice to both charts painted, 1,000,000 lines: median %.1f ms (goal <= 1000)\n' \
    "$large_median"
printf '  of which reading the file into the trends:       median %.1f ms\n' \
    "$(printf '%s\n' "${reading[@]}" | median)"
printf 'zzc-summary, whole process, 1,000,000 lines:         median %.1f ms\n' "$summary_median"
printf 'why: the trends of a character read the same lines as its summary; charting them should\n'
printf '     cost no more than reading them once again\n'
printf 'ratio trends/zzc-summary: %.2f (goal <= 2.00)\n' "$(echo "$large_median / $summary_median" | bc -l)"
printf '  points in the charts: %d\n' "$large_points"
printf 'menu choice to both charts painted, 100 lines:       median %.1f ms\n' \
    "$(printf '%s\n' "${small[@]}" | median)"
printf '  points in the charts: %d\n' "$small_points"
journaled_median=$(printf '%s\n' "${journaled[@]}" | median)
printf 'the 1,000,000 lines with a journal entry each, read for the item rows: median %.1f ms,\n' \
    "$journaled_median"
printf '  %.2fx the time without a journal\n' "$(echo "$journaled_median / $large_median" | bc -l)"
