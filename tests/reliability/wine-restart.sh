#!/usr/bin/env bash
# The Windows program under Wine on a virtual X display (Xvfb), after a crash: killed with no
# chance to clean up (SIGKILL to its Wine process, as Task Manager ends a program) and started
# again in its folder, once with the same Wine server and once after a fresh one
# (wineserver -k), which hands out the same process ids in the same order, so that the new
# program gets the very id its lock file names. Each time the program must start, and a second
# start while it runs must be refused: a box captioned with the application title, status 0
# after OK, no file changed.
#   wine-restart.sh PROGRAM.exe PREFIX
# PREFIX is a Wine prefix of this test's own (wineserver -k ends every program running in it).
# Ends with 77 (skipped) where Wine, Xvfb or xdotool is missing.
set -euo pipefail
program=$1
name=ZorpZorpCounter
source "$(dirname "${BASH_SOURCE[0]}")/../packaging/check.sh"
require wine=wine wineserver=wine Xvfb=xvfb xdotool=xdotool

export WINEPREFIX=$2 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
work=$(mktemp -d)
pids=()
cleanup() {
    # Only what this script started, by process id, and the programs of its own Wine prefix.
    set +e
    for pid in "${pids[@]}"; do { kill -9 "$pid" && wait "$pid"; } 2>/dev/null; done
    wineserver -k 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# The program folder: a copy of the program, links to the DLLs and plugins it loads, a list and
# a record file.
folder=$work/one
mkdir -p "$folder/data"
cp "$program" "$folder/$name.exe"
for entry in "$(dirname "$program")"/*; do
    case $entry in *.exe) ;; *) ln -s "$entry" "$folder/" ;; esac
done
printf 'Alpha\r\nBeta\r\n' >"$folder/List.ls"
printf '1000,500,1\r\n' >"$folder/data/Alpha.csv"
lock=$folder/.List.ls.lock
state() { # every file of the folder, hidden ones too, with its bytes and time
    (cd "$folder" && find . -type f ! -name "$name.exe" -printf '%p %T@ ' -exec sha256sum {} \; |
        sort)
}

start_xvfb "$work"
pids+=("$xvfb_pid")
mkdir -p "$WINEPREFIX"
[ -f "$WINEPREFIX/system.reg" ] || wine wineboot --init >/dev/null 2>&1
# The first start meets a fresh Wine server, as the last one will.
wineserver -k 2>/dev/null || true

start() { # the program in its folder; its process id in $started
    (cd "$folder" && LANG=ja_JP.UTF-8 LC_ALL='' exec wine "$folder/$name.exe") \
        >>"$work/program.log" 2>&1 &
    started=$!
    pids+=("$started")
}
# Wine names the X class of every window after the program file.
window_named() { # window_named NAME: a visible window of the program so named, once it shows
    for _ in $(seq 300); do
        local found
        found=$(xdotool search --all --onlyvisible --class "$name.exe" --name "^$1\$" \
            2>/dev/null | tail -1 || true)
        [ -n "$found" ] && { echo "$found"; return 0; }
        sleep 0.1
    done
    return 1
}
ended() { # ended PID: waits for the process to end; its status in $status
    status=''
    for _ in $(seq 200); do
        if ! kill -0 "$1" 2>/dev/null; then
            wait "$1" && status=0 || status=$?
            return 0
        fi
        sleep 0.1
    done
    return 1
}
runs() { # runs WHAT: the program just started shows its main window, not a box
    local box
    if main=$(window_named "Zorp Zorp Counter"); then
        check "$1: the main window shows" true
    else
        box=$(window_named Zorpzorpcounter || true)
        check "$1: the main window shows ${box:+(a box instead)}" false
        give_up "$1: the program did not start: $(tail -5 "$work/program.log")"
    fi
}
refused() { # refused WHAT: a second start while the program runs
    local before second box
    before=$(state)
    start
    second=$started
    box=$(window_named Zorpzorpcounter) || give_up "$1: the second start showed no box"
    check "$1: the second start shows a box captioned with the application title" true
    xdotool windowactivate --sync "$box" 2>/dev/null || xdotool windowfocus --sync "$box"
    xdotool key Return
    ended "$second" || give_up "$1: the second start did not end after OK"
    check "$1: the second start ends with status 0 (status $status)" test "$status" = 0
    check "$1: the second start changed no file" test "$(state)" = "$before"
    check "$1: the running program still runs" kill -0 "$running"
}

start
running=$started
runs "first start"
first_id=$(head -c 24 "$lock" | tr -dc 0-9)
refused "first start"

kill -9 "$running"
ended "$running" || give_up "the killed program did not end"
check "a killed program leaves its lock" test -s "$lock"
start
running=$started
runs "killed, started again"
refused "killed, started again"

kill -9 "$running"
ended "$running" || give_up "the killed program did not end"
wineserver -k 2>/dev/null || true
start
running=$started
runs "killed, a fresh Wine server, started again"
again_id=$(head -c 24 "$lock" | tr -dc 0-9)
echo "process id in the lock file: $first_id at the first start, $again_id after a fresh server"
refused "killed, a fresh Wine server, started again"

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
