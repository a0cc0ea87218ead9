#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzz targets with clang in build-fuzz and runs each one for SECONDS, starting from
# the seed corpus in fuzz/corpus/<target>. New inputs go to a scratch corpus, so the seeds in
# the repository stay small. A crash leaves its input in build-fuzz/findings/<target>/ and
# makes the script fail.
# Usage: fuzz/run.sh SECONDS [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:?usage: fuzz/run.sh SECONDS [TARGET...]}
shift
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(trimcsv convert summary roundtrip records journal)

source scripts/ensure-packages.sh
ensure_packages clang libclang-rt-14-dev "${ZZC_BUILD_PACKAGES[@]}"

build=build-fuzz
if [ ! -f "$build/CMakeCache.txt" ]; then
    CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DZZC_BUILD_GUI=OFF >/dev/null
fi
cmake --build "$build" --target zzc_fuzz -j2

status=0
for target in "${targets[@]}"; do
    scratch="$build/corpus/$target"
    findings="$build/findings/$target"
    mkdir -p "$scratch" "$findings"
    log="$build/fuzz_$target.log"
    echo "== fuzz_$target for ${seconds}s"
    if ! ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
        "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -max_len=4096 -timeout=20 \
        -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/" \
        "$scratch" "fuzz/corpus/$target" >"$log" 2>&1; then
        status=1
        echo "fuzz_$target FAILED; input in $findings, log in $log"
        grep -E 'ERROR|SUMMARY|deadly signal|Test unit written' "$log" | head -20 || true
    fi
    grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb' "$log" || true
done
exit $status
