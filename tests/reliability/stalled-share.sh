#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The end of the program while 全キャラクター reads a record file on a share that has stopped
# answering. The real program runs on a virtual X display (Xvfb), driven with xdotool as a user
# would; its data folder is a FUSE share (zzc-stalling-share) that answers nothing once a record
# file is opened. After 終了 and Yes, every window goes and the process ends within seconds,
# however long the share keeps the reading waiting, and the next start on the folder runs
# instead of saying "はすでに起動しています".
#   stalled-share.sh PROGRAM STALLING_SHARE ENTRY
# ENTRY is the place of 全キャラクター in the list's pop-up menu, counted from 1 at the top.
# Ends with 77 (skipped) where Xvfb or xdotool is missing, or FUSE cannot be mounted here.
set -euo pipefail
program=$1 share=$2 entry=$3
name=ZorpZorpCounter
source "$(dirname "${BASH_SOURCE[0]}")/../packaging/check.sh"
require Xvfb=xvfb xdotool=xdotool
[ "$(id -u)" -eq 0 ] || { echo "SKIP: mounting the FUSE share needs root"; exit 77; }
[ -c /dev/fuse ] || { echo "SKIP: no /dev/fuse here"; exit 77; }

source "$(dirname "${BASH_SOURCE[0]}")/x11-program.sh"
folder=$work/$name
share_pid=''
at_end() {
    # Ending the share ends every request still waiting on it.
    [ -z "$share_pid" ] || { kill "$share_pid" && wait "$share_pid"; } 2>/dev/null
    umount -l "$folder/data" 2>/dev/null
}

mkdir -p "$folder/data"
cp "$program" "$folder/$name"
printf 'a\r\nb\r\n' >"$folder/List.ls"
"$share" "$folder/data" a.csv b.csv >"$work/share.log" 2>&1 &
share_pid=$!
for _ in $(seq 100); do
    grep -q '^mounted$' "$work/share.log" && break
    kill -0 "$share_pid" 2>/dev/null || break
    sleep 0.05
done
grep -q '^mounted$' "$work/share.log" || {
    echo "SKIP: FUSE cannot be mounted here: $(cat "$work/share.log")"
    exit 77
}

start_xvfb "$work"
pids+=("$xvfb_pid")

start() { # the program in its folder; its process id in $started
    (cd "$work" && QT_QPA_PLATFORM=xcb LANG=ja_JP.UTF-8 exec "$folder/$name") \
        >>"$work/program.log" 2>&1 &
    started=$!
    pids+=("$started")
}
newest_window() { windows "$1" | tail -1; }
keys() { # keys WINDOW KEY...: give WINDOW the keyboard, then press the keys
    xdotool windowfocus --sync "$1"
    shift
    xdotool key --delay 30 "$@"
}
ended_within() { # ended_within PID SECONDS: the process ends by then; its status in $status
    status=''
    for _ in $(seq $(($2 * 20))); do
        if ! kill -0 "$1" 2>/dev/null; then
            wait "$1" && status=0 || status=$?
            return 0
        fi
        sleep 0.05
    done
    return 1
}

start
running=$started
wait_for_windows "$running" 1 "the main window" "$work/program.log"
main=$(newest_window "$running")

# 全キャラクター in the list's pop-up menu.
xdotool mousemove --window "$main" 500 100 click 3
wait_for_windows "$running" 2 "the list's pop-up menu" "$work/program.log"
keys "$(newest_window "$running")" $(printf 'Down %.0s' $(seq "$entry")) Return
for _ in $(seq 200); do
    grep -q '^stalled ' "$work/share.log" && break
    sleep 0.05
done
check "the reading waits on the share ($(grep '^stalled ' "$work/share.log" || echo 'not yet'))" \
    grep -q '^stalled ' "$work/share.log"
check "the all-characters window shows beside the main window" \
    test -n "$(xdotool search --onlyvisible --pid "$running" --name '^全キャラクター$' || true)"

# "終了" at its place in the main window (left 496, top 288, 97 x 25), then Yes. The main window
# first comes in front of the all-characters window, which opened over it.
xdotool windowraise "$main"
xdotool mousemove --window "$main" 544 300 click 1
wait_for_windows "$running" 3 "the exit question" "$work/program.log"
keys "$(newest_window "$running")" Return
ended_within "$running" 10 || {
    # What each of its threads waits in, to tell why.
    for task in /proc/"$running"/task/*; do
        echo "still running: thread $(cat "$task/comm") in $(cat "$task/wchan")"
    done
}
check "the program ends after Yes, the share still waiting (status ${status:-still running})" \
    test "$status" = 0
check "no window is left" test -z "$(windows "$running")"
check "the share still has not answered" kill -0 "$share_pid"

start
next=$started
wait_for_windows "$next" 1 "the next start's window" "$work/program.log"
check "the next start runs: its main window, not はすでに起動しています" \
    test "$(xdotool getwindowname "$(newest_window "$next")")" = "Zorp Zorp Counter"

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
