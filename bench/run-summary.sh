#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times zzc-summary against a plain awk summary of the same 1,000,000-line record file, in
# the same run, and reports median wall times and peak memory.
# Usage: bench/run-summary.sh [BUILD_DIR]   (default: build-release, built if missing)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-release}
if [ ! -x "$build/tools/zzc-summary" ]; then
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$build" --target zzc-summary >/dev/null
fi
tool="$build/tools/zzc-summary"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
records="$work/records.csv"
python3 bench/make-records.py "$records" 1000000
size=$(stat -c %s "$records")

awk_prog='{s[$3]+=$1; c[$3]+=$2; n[$3]++} END {for (k in n) printf "%s %.0f %.0f %d\n", k, s[k]/n[k], c[k]/n[k], n[k]}'

# A trivial Qt Core program, for the memory baseline.
cat > "$work/trivial.cpp" <<'CPP'
#include <QCoreApplication>
int main(int argc, char **argv) { QCoreApplication app(argc, argv); return 0; }
CPP
g++ -std=c++20 -O2 -fPIC "$work/trivial.cpp" $(pkg-config --cflags --libs Qt6Core) -o "$work/trivial"

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
wall() { # seconds of one run
    local start end
    start=$(date +%s.%N); "$@" >/dev/null; end=$(date +%s.%N)
    echo "$end - $start" | bc -l
}
peak_kb() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; }

runs=9
tool_times=(); awk_times=()
for _ in $(seq $runs); do
    tool_times+=("$(wall "$tool" "$records")")
    awk_times+=("$(wall awk -F, "$awk_prog" "$records")")
done
tool_median=$(printf '%s\n' "${tool_times[@]}" | median)
awk_median=$(printf '%s\n' "${awk_times[@]}" | median)
tool_peak=$(peak_kb "$tool" "$records")
trivial_peak=$(peak_kb "$work/trivial")

printf 'file: %d lines, %d bytes\n' 1000000 "$size"
printf 'zzc-summary median: %.3f s\n' "$tool_median"
printf 'awk median:         %.3f s\n' "$awk_median"
printf 'why: the summary of a character with a million plays must come quicker than the\n'
printf '     plainest script could add them up, and hold little beyond the file itself\n'
printf 'ratio tool/awk:     %.2f (goal <= 0.50)\n' "$(echo "$tool_median / $awk_median" | bc -l)"
printf 'peak memory: zzc-summary %d KiB, trivial Qt program %d KiB\n' "$tool_peak" "$trivial_peak"
printf 'memory above trivial / file size: %.2f (goal <= 4.00)\n' \
    "$(echo "($tool_peak - $trivial_peak) * 1024 / $size" | bc -l)"
"$tool" "$records"
