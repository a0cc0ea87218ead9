#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times zzc-report over a program folder of CHARACTERS x PLAYS, every play with a journal entry
# (bench/make-records.py --folder), each table as a whole process, the tables in turn in each
# run, and prints the median wall times and the ratio of items (which reads every journal) to
# levels (which reads only the record files); goal: at most 1.5. The three tables' digests tell
# that two builds print the same figures.
# Usage: bench/run-report.sh [BUILD_DIR] [RUNS] [CHARACTERSxPLAYS]
#        BUILD_DIR default build-release (built if missing), RUNS default 9, size 200x10000.
# Environment: ZZC_BENCH_CPUS (a CPU list for taskset, to keep the runs off busy cores).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-release}
runs=${2:-9}
size=${3:-200x10000}
characters=${size%x*} plays=${size#*x}
pin=()
[ -z "${ZZC_BENCH_CPUS:-}" ] || pin=(taskset -c "$ZZC_BENCH_CPUS")

if [ ! -x "$build/tools/zzc-report" ]; then
    generator=()
    [ -f "$build/CMakeCache.txt" ] || generator=(-G Ninja)
    cmake -S . -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$build" --target zzc-report >/dev/null
fi
tool=$(realpath "$build/tools/zzc-report")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
folder=$work/ZorpZorpCounter
python3 bench/make-records.py --folder "$folder" "$characters" "$plays" --journal

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
ms_of() { # TABLE: the wall time of one run, in milliseconds
    local start end
    start=$(date +%s%N)
    "${pin[@]}" "$tool" "$folder" "$1" >/dev/null
    end=$(date +%s%N)
    echo $(((end - start) / 1000))e-3
}

tables=(levels pivot items)
# One run of each first, so that every file is in the page cache for all of them alike.
for table in "${tables[@]}"; do "$tool" "$folder" "$table" >/dev/null; done
declare -A times
for _ in $(seq "$runs"); do
    for table in "${tables[@]}"; do
        times[$table]+="$(ms_of "$table") "
    done
done

printf 'zzc-report over %d characters x %d plays, each with a journal; %d runs, median:\n' \
    "$characters" "$plays" "$runs"
declare -A medians
for table in "${tables[@]}"; do
    medians[$table]=$(printf '%s\n' ${times[$table]} | awk '{printf "%.3f\n", $1}' | median)
    printf '  %-6s %8.1f ms  (digest %s)\n' "$table" "${medians[$table]}" \
        "$("$tool" "$folder" "$table" | sha256sum | cut -c1-16)"
done
ratio=$(echo "${medians[items]} / ${medians[levels]}" | bc -l)
printf 'items / levels: %.2f (goal <= 1.50)\n' "$ratio"
printf 'pivot / levels: %.2f\n' "$(echo "${medians[pivot]} / ${medians[levels]}" | bc -l)"
