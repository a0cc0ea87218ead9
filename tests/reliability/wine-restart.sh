#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows program under Wine after a crash: killed with no chance to clean up (SIGKILL to
# its Wine process, as Task Manager ends a program) and started again in its folder, once with
# the same Wine server and once after a fresh one (wineserver -k), which hands out the same
# process ids in the same order, so that the new program can get the very id its lock file
# names. Each time the program must start and hold its folder's lock, which a second start then
# finds held: asked through zzc-lock-probe, since the id in the file cannot tell.
#   wine-restart.sh PROGRAM.exe PROBE.exe PREFIX
# PREFIX is a Wine prefix of this test's own: wineserver -k ends every program running in it.
# Ends with 77 (skipped) where Wine is missing.
set -euo pipefail
program=$1 probe=$2 prefix=$3
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/../packaging/check.sh"
require wine=wine wineserver=wine winepath=wine

"$here/../wine-prefix.sh" "$prefix" >/dev/null
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset LC_ALL
work=$(mktemp -d)
running=''
cleanup() {
    set +e
    [ -z "$running" ] || { kill -9 "$running" && wait "$running"; } 2>/dev/null
    wineserver -k 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# The program folder: a copy of the program (it finds its folder from its own file), links to
# the DLLs and plugins it loads, a list and a record file.
folder=$work/one
mkdir -p "$folder/data"
cp "$program" "$folder/"
for entry in "$(dirname "$program")"/*; do
    case $entry in *.exe) ;; *) ln -s "$entry" "$folder/" ;; esac
done
printf 'Alpha\r\n' >"$folder/List.ls"
printf '1000,500,1\r\n' >"$folder/data/Alpha.csv"
lock=$folder/.List.ls.lock
windows_folder=$(winepath -w "$folder")

lock_state() { wine "$probe" "$windows_folder" 2>/dev/null | tr -d '\r'; }
start() { # the program in its folder, in the background; its Wine process in $running
    (cd "$folder" && exec wine "$folder/$(basename "$program")") >>"$work/program.log" 2>&1 &
    running=$!
}
holds_lock() { # holds_lock WHAT: the program just started comes to hold the folder's lock
    local state=''
    for _ in $(seq 120); do
        kill -0 "$running" 2>/dev/null || break
        state=$(lock_state)
        [ "$state" = "held by another" ] && break
        sleep 1
    done
    check "$1: the program runs and holds the lock (probe: ${state:-nothing})" \
        test "$state" = "held by another"
    [ "$state" = "held by another" ] || give_up "$1: $(tail -5 "$work/program.log")"
}
crash() { # kills the program as Task Manager would; the lock file stays as it was left
    kill -9 "$running"
    wait "$running" 2>/dev/null || true
    running=''
}

wineserver -k 2>/dev/null || true
start
holds_lock "first start"
left=$(cat "$lock")

crash
check "killed: the lock file keeps what it held" test "$(cat "$lock")" = "$left"
start
holds_lock "started again under the same Wine server"

left=$(cat "$lock")
crash
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true
start
holds_lock "started again under a fresh Wine server"
if [ "$(cat "$lock")" = "$left" ]; then
    echo "note: the fresh Wine server gave the new program the id its lock file named"
fi
check "List.ls is unchanged" test "$(cat "$folder/List.ls")" = $'Alpha\r'
check "the record file is unchanged" test "$(cat "$folder/data/Alpha.csv")" = $'1000,500,1\r'

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
