#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows zip as a user gets it. Builds it with CPack and checks its layout and the
# resources linked into ZorpZorpCounter.exe (wrestool, from icoutils); unpacks it over a
# program folder in use and checks that the records stay. Then starts the unpacked program under
# Wine on a virtual X display (Xvfb), records one play through the real windows with the
# keyboard (xdotool), checks the record file's bytes in the unpacked data folder, and ends the
# program with its exit button. ZZC_SCREENSHOTS=FOLDER keeps a screenshot of each window there.
#   windows-zip-play.sh BUILD_DIR FILE_VERSION PRODUCT_VERSION
set -euo pipefail
build=$1 file_version=$2 product_version=$3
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
same_bytes() { [ "$(od -An -tx1 "$1")" = "$(od -An -tx1 <(printf "$2"))" ]; }
for tool in wine wrestool unzip Xvfb xdotool; do
    command -v "$tool" >/dev/null || give_up "$tool is missing (scripts/build-windows.sh installs it)"
done

# The zip: one folder, ZorpZorpCounter, with the program, its DLLs and plugins, Qt's Japanese
# texts, an empty data folder and the README; no character list.
cpack --config "$build/CPackConfig.cmake" -G ZIP -B "$work/package" >"$work/cpack.log" ||
    { cat "$work/cpack.log"; give_up "cpack"; }
zips=("$work"/package/"$name"-*-Windows-*.zip)
[ -f "${zips[0]}" ] || give_up "no $name-*-Windows-*.zip made"
unzip -Z1 "${zips[0]}" | sort >"$work/contents"
check "everything in one folder $name/" test -z "$(grep -v "^$name/" "$work/contents")"
for file in "$name.exe" zzc-report.exe README.txt Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll Qt6Charts.dll \
    libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll platforms/qwindows.dll \
    styles/qwindowsvistastyle.dll translations/qtbase_ja.qm qscintilla2_qt6.dll; do
    check "$file in the zip" grep -qx "$name/$file" "$work/contents"
done
check "an empty data folder" test "$(grep "^$name/data/" "$work/contents")" = "$name/data/"
check "no character list" test -z "$(grep -i 'List\.ls' "$work/contents")"
check "no test program or test library" test -z "$(grep -i 'tst_\|Qt6Test' "$work/contents")"

# Unpacked where an older copy is in use: the program is replaced, the records are kept.
folder=$work/home/$name
mkdir -p "$folder/data"
# A Japanese name in code page 932, as a Japanese Windows system writes it: ユキ.
printf 'Old\r\n\x83\x86\x83\x4c\r\n' >"$folder/List.ls"
printf '1000,100,1\r\n' >"$folder/data/Old.csv"
printf 'an older program\n' >"$folder/$name.exe"
unzip -qo "${zips[0]}" -d "$work/home"
check "program replaced" cmp -s "$folder/$name.exe" <(unzip -p "${zips[0]}" "$name/$name.exe")
check "List.ls kept" same_bytes "$folder/List.ls" 'Old\r\n\x83\x86\x83\x4c\r\n'
check "record file kept" same_bytes "$folder/data/Old.csv" '1000,100,1\r\n'
check "README in Japanese and English, with Windows line breaks" \
    bash -c 'grep -q "ダブルクリック" "$1" && grep -q "Double-click" "$1" &&
        test "$(grep -c $'"'"'\r$'"'"' "$1")" = "$(wc -l <"$1")"' _ "$folder/README.txt"

# The resources in the executable: icon, version record and manifest.
exe=$folder/$name.exe
wrestool -l "$exe" >"$work/resources"
cat "$work/resources"
check "icon group" grep -q -- '--type=14 ' "$work/resources"
check "icons" grep -q -- '--type=3 ' "$work/resources"
check "version record" grep -q -- '--type=16 ' "$work/resources"
check "manifest" grep -q -- '--type=24 --name=1 ' "$work/resources"
# The version strings are UTF-16 with ASCII text: without the zero bytes each key runs into
# its value.
wrestool -x --raw --type=16 "$exe" | tr -d '\0' >"$work/version"
check "file version $file_version" grep -aq "FileVersion$file_version" "$work/version"
check "product version $product_version" grep -aq "ProductVersion$product_version" "$work/version"
check "manifest asks for the common controls 6 and per-monitor DPI" bash -c \
    'wrestool -x --raw --type=24 "$1" | grep -q "Common-Controls" &&
     wrestool -x --raw --type=24 "$1" | grep -q PerMonitorV2' _ "$exe"

# A play, recorded in the unpacked program under Wine, with code page 932.
start_xvfb "$work"
# A Wine prefix of the play's own: the test programs' prefix runs everything offscreen.
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export WINEPREFIX=${ZZC_PLAY_WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/zorpzorpcounter/wine}
[ -f "$WINEPREFIX/system.reg" ] || wine wineboot --init >/dev/null 2>&1

(cd "$folder" && LANG=ja_JP.UTF-8 LC_ALL='' exec wine "$folder/$name.exe") \
    >"$work/program.log" 2>&1 &
program_pid=$!

# Wine names the X class of every window after the program file.
windows() { xdotool search --onlyvisible --class "$name.exe" 2>/dev/null || true; }
wait_for_windows() { # wait_for_windows COUNT WHAT: until the program shows COUNT windows
    for _ in $(seq 600); do
        [ "$(windows | wc -l)" -eq "$1" ] && return 0
        kill -0 "$program_pid" 2>/dev/null || give_up "the program ended while waiting for $2"
        sleep 0.1
    done
    give_up "$2 did not show; program output: $(cat "$work/program.log")"
}
newest_window() { windows | tail -1; }
shot() { # shot NAME: the screen as it is, when screenshots are asked for
    [ -n "${ZZC_SCREENSHOTS:-}" ] || return 0
    mkdir -p "$ZZC_SCREENSHOTS"
    # Wine paints the main window a moment after mapping it. (Windows opened later stay black
    # in the picture under Xvfb, a minimal Qt 6.4 program's dialog too; the keys still work.)
    sleep 2
    xwd -root -silent -out "$ZZC_SCREENSHOTS/$1.xwd" || return 0
    # PNG where ImageMagick is there to convert it.
    convert "$ZZC_SCREENSHOTS/$1.xwd" "$ZZC_SCREENSHOTS/$1.png" 2>/dev/null &&
        rm "$ZZC_SCREENSHOTS/$1.xwd" || true
}
keys() { # keys WINDOW KEY...: give WINDOW the keyboard, then press the keys
    xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1"
    shift
    xdotool key --delay 60 "$@"
}
typed() { xdotool type --delay 60 "$1"; }

wait_for_windows 1 "the main window"
main=$(newest_window)
check "main window caption" test "$(xdotool getwindowname "$main")" = "Zorp Zorp Counter"
shot main-window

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
# Sorted, and the Japanese name written back in code page 932 byte for byte.
check "List.ls written before the items are chosen" same_bytes "$folder/List.ls" \
    'Alpha\r\nOld\r\n\x83\x86\x83\x4c\r\n'
shot item-form
# Tick "タイム" (fourth) and "5→4" (sixth), then move on to "記録".
keys "$items" Tab Tab Tab space Tab Tab space Tab Tab space
wait_for_windows 3 "the saved message"
shot saved-message
keys "$(newest_window)" Return
wait_for_windows 1 "the main window alone again"
check "record file in the unpacked data folder" same_bytes "$folder/data/Alpha.csv" \
    '120000,2200,4\r\n'
shot summary

# zzc-report beside the program reads the same folder: Alpha's play and Old's; ユキ is listed
# without a record file, which standard error names, and the status is 1. Standard output is a
# text stream there.
report_status=0
(cd "$folder" && exec wine "$folder/zzc-report.exe" . levels) >"$work/report.out" \
    2>"$work/report.err" || report_status=$?
check "zzc-report levels" same_bytes "$work/report.out" \
    'キャラクター\tスキル\tプレイ回数\t平均スコア\t最高スコア\t直近10回の平均\t平均コイン\tコイン合計\r\n'\
'Alpha\t4\t1\t120000\t120000\t120000\t2200\t2200\r\nOld\t1\t1\t1000\t1000\t1000\t100\t100\r\n'
check "zzc-report names the listed character without a record file (status $report_status)" \
    bash -c '[ "$1" = 1 ] && grep -q "ユキ: 記録ファイルがありません" "$2"' _ "$report_status" \
    "$work/report.err"

# Back in the main window the focus is on "記録" again; "終了" comes next, then Yes. (Without a
# window manager Wine draws the frames itself, so the keyboard is surer than a click here.)
keys "$main" Tab space
wait_for_windows 2 "the exit question"
shot exit-question
keys "$(newest_window)" Return
status=''
for _ in $(seq 200); do
    if ! kill -0 "$program_pid" 2>/dev/null; then
        wait "$program_pid" && status=0 || status=$?
        program_pid=''
        break
    fi
    sleep 0.1
done
check "the program ends normally after Yes (status ${status:-still running})" test "$status" = 0

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
