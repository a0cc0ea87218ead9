#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program folder renamed while the program runs, on a virtual X display (Xvfb), driven with
# xdotool as a user would. After `mv Zorp Zorp.old` a play recorded in the running program goes
# to Zorp.old, where the program now is. After `cp -a Zorp.old Zorp` the running program still
# writes into Zorp.old only, a start in Zorp runs as a program of its own, and a start in
# Zorp.old is refused with "はすでに起動しています".
#   renamed-folder.sh PROGRAM
# Ends with 77 (skipped) where Xvfb or xdotool is missing.
set -euo pipefail
program=$1
name=ZorpZorpCounter
source "$(dirname "${BASH_SOURCE[0]}")/../packaging/check.sh"
require Xvfb=xvfb xdotool=xdotool

source "$(dirname "${BASH_SOURCE[0]}")/x11-program.sh"
same_text() { [ "$(od -An -c "$1")" = "$(od -An -c <(printf "$2"))" ]; }

folder=$work/Zorp old=$work/Zorp.old
mkdir -p "$folder/data"
cp "$program" "$folder/$name"
printf 'Alpha\r\n' >"$folder/List.ls"
printf '1000,500,1\r\n' >"$folder/data/Alpha.csv"

start_xvfb "$work"
pids+=("$xvfb_pid")

start() { # start FOLDER: the program in that folder; its process id in $started
    (cd "$work" && QT_QPA_PLATFORM=xcb LANG=ja_JP.UTF-8 exec "$1/$name") \
        >>"$work/program.log" 2>&1 &
    started=$!
    pids+=("$started")
}
box_of() { # box_of PID TEXT: the box captioned with the application title, once it shows
    for _ in $(seq 200); do
        local found
        found=$(xdotool search --onlyvisible --pid "$1" --name '^Zorpzorpcounter$' 2>/dev/null |
            tail -1 || true)
        [ -n "$found" ] && { echo "$found"; return 0; }
        kill -0 "$1" 2>/dev/null || return 1
        sleep 0.05
    done
    give_up "$2 did not show; program output: $(cat "$work/program.log")"
}
newest_window() { windows "$1" | tail -1; }
keys() { # keys WINDOW KEY...: give WINDOW the keyboard, then press the keys
    xdotool windowfocus --sync "$1"
    shift
    xdotool key --delay 30 "$@"
}
typed() { xdotool type --delay 30 "$1"; }
click() { xdotool mousemove --window "$1" "$2" "$3" click 1; }
# record_play PID MAIN: a play of Alpha, 120000 points and 5000 coins with no item, at the level
# already chosen, after the box asking to add to the record file.
record_play() {
    click "$2" 80 76 # the score box (left 40, top 66, 89 x 21)
    typed 120000
    click "$2" 270 76 # the coin box (left 225, top 66, 89 x 21)
    typed 5000
    click "$2" 56 300 # "記録" (left 8, top 288, 97 x 25)
    keys "$(box_of "$1" "上書きしますか？")" Return
    wait_for_windows "$1" 2 "the item form" "$work/program.log"
    click "$(newest_window "$1")" 172 132 # its "記録" (left 16, top 120, 313 x 25)
    keys "$(box_of "$1" "the saved message")" Return
    wait_for_windows "$1" 1 "the main window alone again" "$work/program.log"
}

start "$folder"
running=$started
wait_for_windows "$running" 1 "the main window" "$work/program.log"
main=$(newest_window "$running")
# The character and the level, typed once: the boxes keep them after each play.
click "$main" 100 42 # the name box (left 8, top 32, 221 x 21)
typed Alpha
# The skill chooser comes last in the focus order, after the exit button; typing 4 there
# completes to the item "4".
keys "$main" Tab Tab Tab Tab Tab
typed 4

mv "$folder" "$old"
record_play "$running" "$main"
check "after the rename, the play is in the renamed folder" \
    same_text "$old/data/Alpha.csv" '1000,500,1\r\n120000,5000,4\r\n'
check "nothing was made where the folder was" test ! -e "$folder"

cp -a "$old" "$folder"
record_play "$running" "$main"
check "with a copy put back, the play is in the renamed folder again" \
    same_text "$old/data/Alpha.csv" '1000,500,1\r\n120000,5000,4\r\n120000,5000,4\r\n'
check "the copy keeps what it was copied with" \
    same_text "$folder/data/Alpha.csv" '1000,500,1\r\n120000,5000,4\r\n'

start "$folder"
beside=$started
wait_for_windows "$beside" 1 "the main window of the start in the copy" "$work/program.log"
check "a start in the copy runs as a program of its own" \
    test "$(xdotool getwindowname "$(newest_window "$beside")")" = "Zorp Zorp Counter"

start "$old"
second=$started
keys "$(box_of "$second" "はすでに起動しています")" Return
status=''
for _ in $(seq 100); do
    if ! kill -0 "$second" 2>/dev/null; then
        wait "$second" && status=0 || status=$?
        break
    fi
    sleep 0.05
done
check "a start in the renamed folder is refused and ends (status ${status:-still running})" \
    test "$status" = 0
check "the running program still runs" kill -0 "$running"

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
