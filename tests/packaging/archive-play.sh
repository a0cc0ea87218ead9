#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the archive with CPack and checks its layout; unpacks it over a program folder in use
# and checks that the records stay, the README's package list against what the program links,
# and the desktop entry. Then starts the unpacked program on a virtual X display (Xvfb), records
# one play through the real windows with the keyboard and mouse (xdotool), as a user would, and
# finds the record file in the unpacked data folder. Ends the program with its exit button.
#   archive-play.sh BUILD_DIR DESKTOP_ID
set -euo pipefail
build=$1
id=$2
name=ZorpZorpCounter

work=$(mktemp -d)
xvfb_pid='' program_pid=''
cleanup() {
    # Only what this script started, by process id; one that has ended already is no error.
    set +e
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

source "$(dirname "${BASH_SOURCE[0]}")/check.sh"
require cpack=cmake desktop-file-validate=desktop-file-utils readelf=binutils dpkg=dpkg \
    Xvfb=xvfb xdotool=xdotool xprop=x11-utils
same_text() { [ "$(od -An -c "$1")" = "$(od -An -c <(printf "$2"))" ]; }

# The archive: one folder, ZorpZorpCounter, with an empty data folder and no character list.
cpack --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" ||
    { cat "$work/cpack.log"; give_up "cpack"; }
archives=("$work"/package/"$name"-*.tar.gz)
[ -f "${archives[0]}" ] || give_up "no $name-*.tar.gz made"
tar -tzf "${archives[0]}" >"$work/contents"
check "everything in one folder $name/" test -z "$(grep -v "^$name/" "$work/contents")"
check "an empty data folder" test "$(grep "^$name/data/" "$work/contents")" = "$name/data/"
check "no character list" test -z "$(grep -i 'List\.ls' "$work/contents")"

# Unpacked where an older copy is in use: the program is replaced, the records are kept.
folder=$work/home/$name
mkdir -p "$folder/data"
printf 'Old\r\n' >"$folder/List.ls"
printf '1000,100,1\r\n' >"$folder/data/Old.csv"
printf 'an older program\n' >"$folder/$name"
tar -xzf "${archives[0]}" -C "$work/home"
check "program replaced" cmp -s "$folder/$name" <(tar -xzOf "${archives[0]}" "$name/$name")
check "program can run" test -x "$folder/$name"
check "List.ls kept" same_text "$folder/List.ls" 'Old\r\n'
check "record file kept" same_text "$folder/data/Old.csv" '1000,100,1\r\n'
check "launcher script" test -x "$folder/install-desktop-entry.sh"
check "icon" test -s "$folder/icons/hicolor/256x256/apps/$name.png"
check "desktop entry valid" test -z "$(desktop-file-validate "$folder/$id.desktop" 2>&1)"
check "desktop entry names no build folder" \
    bash -c '! grep -q "_CPack_Packages\|$1" "$2"' _ "$build" "$folder/$id.desktop"

# Every library package the program and its modules link, beyond the C and C++ runtime, is in
# the README.
readme_packages=$(sed -n 's/^ *sudo apt-get install //p' "$folder/README")
check "README names the packages" test -n "$readme_packages"
for module in zzc-editor.so zzc-trends.so; do
    check "$module in the archive" test -f "$folder/$module"
done
for binary in "$folder/$name" "$folder"/zzc-*.so; do
    for library in $(readelf -d "$binary" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
        # The dynamic loader itself (needed by name where the program uses thread-local
        # storage of a shared library) comes with the C runtime.
        case $library in ld-linux*) continue ;; esac
        # The library as the loader finds it, looked up in this machine's architecture folder.
        path=$(ldd "$binary" | sed -n "s|^[[:space:]]*$library => \(/[^ ]*\) .*|\1|p")
        folder_name=$(basename "$(dirname "$path")")
        package=$(dpkg -S "*/$library" 2>/dev/null | grep -m1 "/$folder_name/$library\$" |
            cut -d: -f1)
        case $package in
        libc6 | libstdc++6 | libgcc-s1) continue ;;
        esac
        check "README lists ${package:-the package of $library} ($(basename "$binary"))" \
            grep -qw -- "${package:-$library}" <<<"$readme_packages"
    done
done

# A play, recorded in the unpacked program.
start_xvfb "$work"

(cd "$work" && QT_QPA_PLATFORM=xcb LANG=ja_JP.UTF-8 exec "$folder/$name") >"$work/program.log" 2>&1 &
program_pid=$!

windows() { xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null || true; }
wait_for_windows() { # wait_for_windows COUNT WHAT: until the program shows COUNT windows
    for _ in $(seq 200); do
        [ "$(windows | wc -l)" -eq "$1" ] && return 0
        kill -0 "$program_pid" 2>/dev/null || give_up "the program ended while waiting for $2"
        sleep 0.05
    done
    give_up "$2 did not show; program output: $(cat "$work/program.log")"
}
newest_window() { windows | tail -1; }
keys() { # keys WINDOW KEY...: give WINDOW the keyboard, then press the keys
    xdotool windowfocus --sync "$1"
    shift
    xdotool key --delay 30 "$@"
}
typed() { xdotool type --delay 30 "$1"; }

wait_for_windows 1 "the main window"
main=$(newest_window)
check "main window caption" test "$(xdotool getwindowname "$main")" = "Zorp Zorp Counter"
check "main window matched to the desktop entry" \
    grep -q "WM_CLASS(STRING) = \"$name\", \"$name\"" <(xprop -id "$main" WM_CLASS)
# The icon property lists each size as "Icon (W x H):"; xprop cuts long properties short
# unless told otherwise.
icons=$(xprop -len 100000000 -id "$main" _NET_WM_ICON | sed -n 's/.*Icon (\([0-9]*\) x \1).*/\1/p' |
    sort -n | tr '\n' ' ' || true)
check "main window has the icon in every size: ${icons:-none}" test "$icons" = "16 32 48 64 128 256 "

# The list has the focus at start; the focus order runs name, score, coins, record, exit and
# then the skill chooser, where typing 4 completes to the item "4".
keys "$main" Tab
typed Alpha
keys "$main" Tab
typed 120000
keys "$main" Tab
typed 5000
keys "$main" Tab Tab Tab
typed 4
keys "$main" shift+Tab shift+Tab space # back to "記録"
wait_for_windows 2 "the item form"
items=$(newest_window)
check "List.ls written before the items are chosen" same_text "$folder/List.ls" 'Alpha\r\nOld\r\n'
# Tick "タイム" (fourth) and "5→4" (sixth), then move on to "記録".
keys "$items" Tab Tab Tab space Tab Tab space Tab Tab space
wait_for_windows 3 "the saved message"
keys "$(newest_window)" Return
wait_for_windows 1 "the main window alone again"
check "record file in the unpacked data folder" same_text "$folder/data/Alpha.csv" '120000,2200,4\r\n'

# The record editor opens in the unpacked program, its text box from the module beside the
# program, which the start did not load: 選択したファイルを開く, the second entry of the list's
# menu, on the name in the name box.
check "no QScintilla before the editor opens" \
    bash -c '! grep -q libqscintilla "/proc/$1/maps"' _ "$program_pid"
xdotool mousemove --window "$main" 500 200 click 3
wait_for_windows 2 "the list's menu"
xdotool key --delay 30 Down Down Return
editor=''
for _ in $(seq 200); do
    for window in $(windows); do
        [ "$(xdotool getwindowname "$window" 2>/dev/null)" = データ編集 ] && editor=$window
    done
    [ -n "$editor" ] && break
    sleep 0.05
done
check "the record editor opens" test -n "$editor"
check "its text box from $folder/zzc-editor.so" grep -qF "$folder/zzc-editor.so" "/proc/$program_pid/maps"
# "閉じる" at its place in the editor (left 391, top 342, 160 x 25).
[ -z "$editor" ] || xdotool mousemove --window "$editor" 470 354 click 1
wait_for_windows 1 "the main window alone again"

# zzc-report beside the program reads the same folder: Alpha's play with its journal entry
# (タイム and 5→4), and Old's play, which has none.
check "zzc-report beside the program" test -x "$folder/zzc-report"
check "zzc-report levels" same_text <("$folder/zzc-report" "$folder" levels) \
    'キャラクター\tスキル\tプレイ回数\t平均スコア\t最高スコア\t直近10回の平均\t平均コイン\tコイン合計\n'\
'Alpha\t4\t1\t120000\t120000\t120000\t2200\t2200\nOld\t1\t1\t1000\t1000\t1000\t100\t100\n'
check "zzc-report items" same_text <("$folder/zzc-report" "$folder" items) \
    'キャラクター\tスキル\tアイテム\t使用回数\t不使用回数\t使用時の平均コイン\t不使用時の平均コイン\t差\n'\
'Alpha\t4\tスコア\t0\t1\t\t2200\t\nAlpha\t4\tコイン\t0\t1\t\t2200\t\n'\
'Alpha\t4\t経験値\t0\t1\t\t2200\t\nAlpha\t4\tタイム\t1\t0\t2200\t\t\n'\
'Alpha\t4\tボム\t0\t1\t\t2200\t\nAlpha\t4\t5→4\t1\t0\t2200\t\t\n'\
'Alpha\t4\tコンボ\t0\t1\t\t2200\t\n'

# "終了" at its place in the main window (left 496, top 288, 97 x 25), then Yes.
xdotool mousemove --window "$main" 544 300 click 1
wait_for_windows 2 "the exit question"
keys "$(newest_window)" Return
status=''
for _ in $(seq 100); do
    if ! kill -0 "$program_pid" 2>/dev/null; then
        wait "$program_pid" && status=0 || status=$?
        program_pid=''
        break
    fi
    sleep 0.05
done
check "the program ends normally after Yes (status ${status:-still running})" test "$status" = 0

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
