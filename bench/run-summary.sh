#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times zzc-summary against summary-anchor.c, a hand-written parser over the mapped file, on
# the same 1,000,000-line record file, in turn in one run, and reports the median wall times of
# the whole processes, their ratio, the peak memory of both and whether they give the same
# figures.
# Usage: bench/run-summary.sh [BUILD_DIR] [RUNS]   (default: build-release, 15 runs each)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-release}
runs=${2:-15}
if [ ! -x "$build/tools/zzc-summary" ]; then
    generator=()
    [ -f "$build/CMakeCache.txt" ] || generator=(-G Ninja)
    cmake -S . -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$build" --target zzc-summary >/dev/null
fi
tool="$build/tools/zzc-summary"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
records="$work/records.csv"
python3 bench/make-records.py "$records" 1000000
size=$(stat -c %s "$records")
cc -O2 bench/summary-anchor.c -o "$work/anchor" -lm
anchor="$work/anchor"

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
wall_ms() {
    local start end
    start=$(date +%s%N); "$@" >/dev/null; end=$(date +%s%N)
    echo "($end - $start) / 1000000" | bc -l
}
peak_kb() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; }

# Once each first, so both read the file from the page cache.
"$tool" "$records" >"$work/tool"
"$anchor" "$records" >"$work/anchor.out"
tool_times=(); anchor_times=()
for _ in $(seq "$runs"); do
    tool_times+=("$(wall_ms "$tool" "$records")")
    anchor_times+=("$(wall_ms "$anchor" "$records")")
done
tool_median=$(printf '%s\n' "${tool_times[@]}" | median)
anchor_median=$(printf '%s\n' "${anchor_times[@]}" | median)
tool_peak=$(peak_kb "$tool" "$records")
anchor_peak=$(peak_kb "$anchor" "$records")

# The same figures: the anchor's "level score coins plays" from zzc-summary's labels.
sed -n 's/^skil0\([1-6]\)\t\(-\?[0-9]*\)点 \/ \([0-9]*\)回$/\1 \2 \3/p' "$work/tool" >"$work/scores"
sed -n 's/^coin0\([1-6]\)\t\(-\?[0-9]*\)コイン \/ \([0-9]*\)回$/\2/p' "$work/tool" >"$work/coins"
paste -d' ' "$work/scores" "$work/coins" | awk '{print $1, $2, $4, $3}' >"$work/tool.figures"
same=$(cmp -s "$work/tool.figures" "$work/anchor.out" && echo yes || echo NO)

printf 'file: 1000000 lines, %d bytes; %d runs each, in turn\n' "$size" "$runs"
printf 'zzc-summary, whole process:    median %.1f ms, peak %d KiB\n' "$tool_median" "$tool_peak"
printf 'summary-anchor, whole process: median %.1f ms, peak %d KiB\n' "$anchor_median" "$anchor_peak"
printf 'why: the summary of a character with a million plays should cost little more than the\n'
printf '     plainest parser of the mapped file, and hold little beyond the file itself\n'
printf 'ratio zzc-summary/anchor: %.2f (goal <= 1.50); same figures: %s\n' \
    "$(echo "$tool_median / $anchor_median" | bc -l)" "$same"
printf 'zzc-summary peak - file size: %.1f MiB (goal <= 30.0)\n' \
    "$(echo "($tool_peak * 1024 - $size) / 1048576" | bc -l)"
