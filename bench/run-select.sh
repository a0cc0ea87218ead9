#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times selecting a character whose record file has 1,000,000 lines in the real main window
# (from the click until ListBox1Click has loaded the file and set the summary) against
# zzc-summary on the same file (the whole process), in turn in the same run, and checks that
# both show the same summary.
# Usage: bench/run-select.sh [BUILD_DIR] [RUNS]   (default: build-release, 9 runs each)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-release}
runs=${2:-9}
if [ ! -x "$build/bench/zzc-bench-select" ] || [ ! -x "$build/tools/zzc-summary" ]; then
    generator=()
    [ -f "$build/CMakeCache.txt" ] || generator=(-G Ninja)
    cmake -S . -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$build" --target zzc-bench-select zzc-summary >/dev/null
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
records="$work/records.csv"
python3 bench/make-records.py "$records" 1000000

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
wall_ms() {
    local start end
    start=$(date +%s%N); "$@" >/dev/null; end=$(date +%s%N)
    echo "($end - $start) / 1000000" | bc -l
}

select_times=(); summary_times=()
for _ in $(seq "$runs"); do
    select_times+=("$(LANG=ja_JP.UTF-8 "$build/bench/zzc-bench-select" "$records" 2>/dev/null | head -1)")
    summary_times+=("$(wall_ms "$build/tools/zzc-summary" "$records")")
done
select_median=$(printf '%s\n' "${select_times[@]}" | median)
summary_median=$(printf '%s\n' "${summary_times[@]}" | median)

LANG=ja_JP.UTF-8 "$build/bench/zzc-bench-select" "$records" 2>/dev/null | tail -n +2 >"$work/window"
"$build/tools/zzc-summary" "$records" >"$work/tool"
same=$(cmp -s "$work/window" "$work/tool" && echo yes || echo NO)

printf 'file: 1000000 lines, %d bytes; %d runs each, in turn\n' "$(stat -c %s "$records")" "$runs"
printf 'ListBox1Click, click to summary: median %.1f ms\n' "$select_median"
printf 'zzc-summary, whole process:       median %.1f ms\n' "$summary_median"
printf 'why: selecting a character should show its summary about as fast as reading the record\n'
printf '     file takes on its own, so a long history never makes the main window wait\n'
printf 'ratio: %.2f (goal <= 1.00); same summary: %s\n' \
    "$(echo "$select_median / $summary_median" | bc -l)" "$same"
