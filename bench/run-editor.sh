#!/usr/bin/env bash
# Times the record editor on record files whose one line is 100 KB, 1 MB and 10 MB long: from
# 選択したファイルを開く until the editor has laid out and painted the text, and 保存 until the
# file is written back and the summary updated. Each save must give back the file byte for
# byte. The line holds no blank, so no line break opportunity helps the layout; the goal is
# that even 10 MB show within 2 s.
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

for size in 102400 1048576 10485760; do
    file="$work/line-$size.csv"
    # One play whose level field is garbage digits: the summary refuses it, as it would.
    python3 -c 'import sys; n = int(sys.argv[2]); open(sys.argv[1], "wb").write(b"1000,500," + b"7" * (n - 11) + b"\r\n")' \
        "$file" "$size"
    shown=(); saved=(); same=yes
    for _ in $(seq "$runs"); do
        out=$(LANG=ja_JP.UTF-8 "$build/bench/zzc-bench-editor" "$file" 2>/dev/null) || same=NO
        shown+=("$(sed -n 1p <<<"$out")")
        saved+=("$(sed -n 2p <<<"$out")")
        [ "$(sed -n 3p <<<"$out")" = same ] || same=NO
    done
    printf '%8d-byte line: shown median %7.1f ms (goal <= 2000), saved median %7.1f ms; saved byte for byte: %s\n' \
        "$size" "$(printf '%s\n' "${shown[@]}" | median)" "$(printf '%s\n' "${saved[@]}" | median)" "$same"
done
