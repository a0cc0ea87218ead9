#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times opening the all-characters window from the list menu of the real main window
# (offscreen) for 200 characters of 10,000 plays each (2,000,000 record lines): from the menu
# choice until the full table is painted. The files are read in a worker thread; the script
# also reports the longest the window's event loop went without turning meanwhile.
# Usage: bench/run-all-characters.sh [BUILD_DIR] [RUNS] [CHARACTERS] [PLAYS]
#        (default: build-release, 9 runs, 200 characters, 10000 plays)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-release}
runs=${2:-9}
characters=${3:-200}
plays=${4:-10000}
if [ ! -x "$build/bench/zzc-bench-all-characters" ]; then
    generator=()
    [ -f "$build/CMakeCache.txt" ] || generator=(-G Ninja)
    cmake -S . -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$build" --target zzc-bench-all-characters >/dev/null
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/data"
# Names in code page 932, as a Japanese Windows writes List.ls; each character its own plays.
for i in $(seq -w 1 "$characters"); do
    printf 'キャラ%s\r\n' "$i"
    python3 bench/make-records.py "$work/data/キャラ$i.csv" "$plays" "$i"
done | iconv -f UTF-8 -t CP932 >"$work/List.ls"

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
times=(); gaps=()
for _ in $(seq "$runs"); do
    LANG=ja_JP.UTF-8 "$build/bench/zzc-bench-all-characters" "$work" 2>/dev/null >"$work/out"
    times+=("$(sed -n 1p "$work/out")")
    gaps+=("$(sed -n 2p "$work/out")")
    rows=$(sed -n 3p "$work/out")
done

printf '%d characters, %d lines, %d bytes of records; %d runs\n' "$characters" \
    "$((characters * plays))" "$(du -cb "$work"/data/*.csv | tail -1 | cut -f1)" "$runs"
printf 'menu choice to the full table painted: median %.1f ms (goal <= 1000), all runs: %s\n' \
    "$(printf '%s\n' "${times[@]}" | median)" "${times[*]}"
printf 'longest the event loop stood still meanwhile: median %.1f ms, all runs: %s\n' \
    "$(printf '%s\n' "${gaps[@]}" | median)" "${gaps[*]}"
printf 'table rows: %d\n' "$rows"
