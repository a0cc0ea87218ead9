#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times the record editor on record files with one very long line: from 選択したファイルを開く
# until the editor has laid out and painted the text, and 保存 until the file is written back and
# the summary updated. Each save must give back the file byte for byte. The line holds no blank,
# so no line break opportunity helps the layout. The goals: a 2 MB line within 1 s and a 10 MB
# line within 2 s, whatever else the file holds (a zero width space in another line once
# switched the pieces off, and a 1 MB line then took half a minute).
# Usage: bench/run-editor.sh [BUILD_DIR] [RUNS]   (default: build-release, 5 runs each)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-release}
runs=${2:-5}
if [ ! -x "$build/bench/zzc-bench-editor" ]; then
    generator=()
    [ -f "$build/CMakeCache.txt" ] || generator=(-G Ninja)
    cmake -S . -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$build" --target zzc-bench-editor >/dev/null
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

# One play whose level field is garbage digits (the summary refuses it, as it would), of SIZE
# bytes, after a short line holding EXTRA (UTF-8) when given.
make_file() { # FILE SIZE [EXTRA]
    python3 - "$@" <<'PY'
import sys
path, size = sys.argv[1], int(sys.argv[2])
extra = sys.argv[3].encode() if len(sys.argv) > 3 else b""
head = b"1,1,1" + extra + b"\r\n" if extra else b""
open(path, "wb").write(head + b"1000,500," + b"7" * (size - 11) + b"\r\n")
PY
}

zwsp=$'\xe2\x80\x8b' # U+200B in UTF-8
# name, line size, goal in ms, what else the file holds
cases=(
    "100 KB line|102400|1000|"
    "1 MB line|1048576|1000|"
    "1 MB line, U+200B elsewhere|1048576|1000|$zwsp"
    "2 MB line|2097152|1000|"
    "2 MB line, U+200B elsewhere|2097152|1000|$zwsp"
    "10 MB line|10485760|2000|"
)
for entry in "${cases[@]}"; do
    IFS='|' read -r name size goal extra <<<"$entry"
    file="$work/case.csv"
    make_file "$file" "$size" ${extra:+"$extra"}
    shown=(); saved=(); same=yes; longest=
    for _ in $(seq "$runs"); do
        out=$(LANG=ja_JP.UTF-8 "$build/bench/zzc-bench-editor" "$file" 2>/dev/null) || same=NO
        shown+=("$(sed -n 1p <<<"$out")")
        saved+=("$(sed -n 2p <<<"$out")")
        [ "$(sed -n 3p <<<"$out")" = same ] || same=NO
        longest=$(sed -n 4p <<<"$out")
    done
    printf '%-28s shown median %7.1f ms (goal <= %d), saved median %7.1f ms; longest paragraph %s characters; saved byte for byte: %s\n' \
        "$name:" "$(printf '%s\n' "${shown[@]}" | median)" "$goal" \
        "$(printf '%s\n' "${saved[@]}" | median)" "$longest" "$same"
done
