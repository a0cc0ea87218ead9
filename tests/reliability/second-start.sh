#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Two copies of the real program on one program folder, on a virtual X display (Xvfb), driven
# with xdotool as a user would: the second start shows "はすでに起動しています", brings the
# running program's main window to the front, ends with status 0 and changes no file; the
# first one goes on working. A lock left by a killed program does not block the next start,
# and a program on another folder runs beside them. Whatever sits at the lock file's path, a
# start never hangs: it shows an error box, and after OK its main window.
#   second-start.sh PROGRAM
# Ends with 77 (skipped) where Xvfb or xdotool is missing.
set -euo pipefail
program=$1
name=ZorpZorpCounter
for tool in Xvfb xdotool xwininfo; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done


source "$(dirname "${BASH_SOURCE[0]}")/../packaging/check.sh"
source "$(dirname "${BASH_SOURCE[0]}")/x11-program.sh"

# Three program folders, each with the program, a list and a record file. The user nobody may
# enter the one for odd lock files (for the case the program runs as nobody).
chmod 755 "$work"
for folder in one other odd; do
    mkdir -p "$work/$folder/data"
    cp "$program" "$work/$folder/$name"
    printf 'Alpha\r\nBeta\r\n' >"$work/$folder/List.ls"
    printf '1000,500,1\r\n' >"$work/$folder/data/Alpha.csv"
done
state() { # every file of the folder, hidden ones too, with its bytes and time
    (cd "$1" && find . -type f ! -name "$name" -printf '%p %T@ ' -exec sha256sum {} \; | sort)
}

start_xvfb "$work"
pids+=("$xvfb_pid")

start() { # start FOLDER [WRAPPER...]: the program in that folder; its process id in $started
    local folder=$1
    shift
    # A start that read without end must not take the machine's memory with it.
    (cd "$work" && ulimit -v 4000000 && QT_QPA_PLATFORM=xcb LANG=ja_JP.UTF-8 \
        exec "$@" "$work/$folder/$name") >>"$work/$folder.log" 2>&1 &
    started=$!
    pids+=("$started")
}
window_of() { # window_of PID [NAME]: its visible window (the one named so), once it shows
    local name=()
    [ $# -lt 2 ] || name=(--all --name "^$2\$")
    for _ in $(seq 200); do
        local found
        found=$(xdotool search --onlyvisible --pid "$1" "${name[@]}" 2>/dev/null | tail -1 || true)
        [ -n "$found" ] && { echo "$found"; return 0; }
        kill -0 "$1" 2>/dev/null || return 1
        sleep 0.05
    done
    return 1
}
shows() { window_of "$@" >/dev/null; }
# The top-level windows from the top of the stack down (there is no window manager).
stacking() { xwininfo -root -children | sed -n 's/^ *\(0x[0-9a-f]*\) .*/\1/p'; }
above() { # above LOWER UPPER: UPPER stands higher in the stack than LOWER
    local order
    order=" $(stacking | tr '\n' ' ')"
    local lower_at=${order%%" $(printf '0x%x' "$1") "*} upper_at=${order%%" $(printf '0x%x' "$2") "*}
    [ "$lower_at" != "$order" ] && [ "$upper_at" != "$order" ] && [ ${#upper_at} -lt ${#lower_at} ]
}

start one
first=$started
first_window=$(window_of "$first") || give_up "the first program's window did not show"
start other
beside=$started
beside_window=$(window_of "$beside") || give_up "the program on another folder did not show"
check "a program on another folder runs beside it" kill -0 "$beside"
check "the later window stands on top" above "$first_window" "$beside_window"

before=$(state "$work/one")
start one
second=$started
box=$(window_of "$second") || give_up "the second start showed nothing: $(cat "$work/one.log")"
check "the second start shows a box captioned with the application title" \
    test "$(xdotool getwindowname "$box")" = "Zorpzorpcounter"
check "the running program's window was brought to the front" \
    above "$beside_window" "$first_window"
xdotool windowfocus --sync "$box" key Return
status=''
for _ in $(seq 100); do
    if ! kill -0 "$second" 2>/dev/null; then
        wait "$second" && status=0 || status=$?
        break
    fi
    sleep 0.05
done
check "the second start ends with status 0 (status ${status:-still running})" test "$status" = 0
check "the second start changed no file" test "$(state "$work/one")" = "$before"
check "the first program still runs" kill -0 "$first"

# Killed, the first program leaves its lock behind; the next start takes it over.
kill -9 "$first"
wait "$first" 2>/dev/null || true
check "a killed program leaves its lock" test -f "$work/one/.List.ls.lock"
start one
again=$started
again_window=$(window_of "$again") || give_up "the start after the kill showed nothing"
check "the start after the kill shows the main window" \
    test "$(xdotool getwindowname "$again_window")" = "Zorp Zorp Counter"

# Odd entries at the lock file's path. Root opens any file, so the program meets the file no
# one may open as the user nobody.
lock=$work/odd/.List.ls.lock
for kind in fifo link-to-device link-to-nowhere folder no-access; do
    rm -rf "$lock"
    as=()
    case $kind in
    fifo) mkfifo "$lock" ;;
    link-to-device) ln -s /dev/zero "$lock" ;;
    link-to-nowhere) ln -s "$work/odd/nowhere" "$lock" ;;
    folder) mkdir "$lock" ;;
    no-access)
        printf '1\n' >"$lock"
        chmod 000 "$lock"
        [ "$(id -u)" -ne 0 ] || as=(setpriv --reuid=65534 --regid=65534 --clear-groups)
        ;;
    esac
    entry_before=$(stat -c '%F %a %s %Y' "$lock")
    start odd "${as[@]}"
    odd=$started
    if box=$(window_of "$odd" Zorpzorpcounter); then
        check "$kind: an error box, not a hang" true
        xdotool windowfocus --sync "$box" key Return
        check "$kind: after OK the main window shows" shows "$odd" "Zorp Zorp Counter"
    else
        check "$kind: an error box, not a hang" false
    fi
    check "$kind: left as it was" test "$(stat -c '%F %a %s %Y' "$lock")" = "$entry_before"
    check "$kind: nothing made where a link points" test ! -e "$work/odd/nowhere"
    kill -9 "$odd" 2>/dev/null || true
    wait "$odd" 2>/dev/null || true
done

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
