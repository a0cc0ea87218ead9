#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times the record editor on record files of many plays against its yardstick, a bare QScintilla
# editor (bench/qscintilla-viewer.cpp) showing the same decoded text without wrapping. Both run in
# turn in the same run under Xvfb with a window manager: from 選択したファイルを開く (for the
# yardstick, from reading the file) until the editor's window is exposed and painted. Prints the
# medians, their ratio, the peak memory of both, and what typing a character, Ctrl+End and Up
# take once the text is open. The goals: at every size the editor opens within 1.0x the
# yardstick's time and in at most 2x its memory; a typed character and Ctrl+End within 16 ms.
# A size with a w after it (1000000w) is a file of that many plays whose middle line is wider
# than the box: the editor's rows then wrap, in the background once it is open, and its memory
# is taken with every row wrapped (what is left of wrapping is done at once, and timed, before).
# Usage: bench/run-editor-anchor.sh [BUILD_DIR] [RUNS] [LINES[w]...]
#        (default: build-release, 5 runs, 1000000 and 1000000w; 8000000 lines is 128 MB)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/ensure-packages.sh
ensure_packages "${ZZC_BUILD_PACKAGES[@]}" xvfb xauth openbox python3 bc

build=${1:-build-release}
runs=${2:-5}
shift $(($# < 2 ? $# : 2))
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1000000 1000000w)
if [ ! -x "$build/bench/zzc-bench-editor-open" ] || [ ! -x "$build/bench/zzc-bench-qscintilla-viewer" ]; then
    generator=()
    [ -f "$build/CMakeCache.txt" ] || generator=(-G Ninja)
    cmake -S . -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$build" --target zzc-bench-editor-open zzc-bench-qscintilla-viewer >/dev/null
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat >"$work/measure.sh" <<SH
#!/usr/bin/env bash
set -uo pipefail
export LANG=ja_JP.UTF-8
openbox >/dev/null 2>&1 &
sleep 1
for file in "$work"/*.csv; do
    for _ in \$(seq $runs); do
        echo "\$(basename "\$file") editor \$("$build/bench/zzc-bench-editor-open" "\$file" 2>/dev/null | tr '\n' ' ')"
        echo "\$(basename "\$file") anchor \$("$build/bench/zzc-bench-qscintilla-viewer" "\$file" 2>/dev/null | tr '\n' ' ')"
    done
done
kill %1 2>/dev/null
SH
chmod +x "$work/measure.sh"
name() { printf '%09d%s.csv' "${1%w}" "${1//[0-9]/}"; }
for size in "${sizes[@]}"; do
    wide=()
    [ "${size%w}" = "$size" ] || wide=(--wide)
    python3 bench/make-records.py "$work/$(name "$size")" "${size%w}" "${wide[@]}"
done
xvfb-run -a -s '-screen 0 1280x1024x24' "$work/measure.sh" >"$work/times"

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
field() { # file who column -> median
    awk -v f="$1" -v w="$2" -v c="$3" '$1==f && $2==w && NF>=9 {print $c}' "$work/times" | median
}
printf 'runs: %d each, in turn, under Xvfb with openbox\n' "$runs"
for size in "${sizes[@]}"; do
    f=$(name "$size")
    lines=${size%w}
    what=lines
    [ "$lines" = "$size" ] || what='lines, one wider than the box'
    bytes=$(stat -c %s "$work/$f")
    eo=$(field "$f" editor 3) ao=$(field "$f" anchor 3)
    em=$(field "$f" editor 7) am=$(field "$f" anchor 7)
    if [ -z "$eo" ] || [ -z "$ao" ]; then
        printf '%d %s: a run gave no figures\n' "$lines" "$what"
        continue
    fi
    printf '%d %s (%.1f MB):\n' "$lines" "$what" "$(echo "$bytes / 1048576" | bc -l)"
    printf '  open:   editor %8.1f ms, QScintilla %8.1f ms, ratio %.2f (goal <= 1.0)\n' \
        "$eo" "$ao" "$(echo "$eo / $ao" | bc -l)"
    printf '  memory: editor %8.1f MB, QScintilla %8.1f MB, ratio %.2f (goal <= 2.0)\n' \
        "$(echo "$em / 1024" | bc -l)" "$(echo "$am / 1024" | bc -l)" "$(echo "$em / $am" | bc -l)"
    for who in editor anchor; do
        label=editor goal=' (goal < 16)'
        [ $who = editor ] || label=QScintilla goal=
        printf '  %s: a typed character %.2f ms, Ctrl+End %.2f ms, a character typed at the end %.2f ms, Up there %.2f ms%s\n' \
            "$label" "$(field "$f" $who 4)" "$(field "$f" $who 5)" "$(field "$f" $who 6)" \
            "$(field "$f" $who 8)" "$goal"
    done
    printf '  the rest of wrapping, done at once after those keys: editor %.1f ms\n' "$(field "$f" editor 9)"
done
