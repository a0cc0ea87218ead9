# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the scripts that run the real program on a virtual X display: a work folder, the
# processes the script starts (their ids go into pids) killed when it ends, and a wait for a
# program's windows. Sourced after packaging/check.sh. A script with more to undo at the end
# (a mount) defines at_end, which runs after the processes are gone and before the folder goes.
work=$(mktemp -d)
pids=()
at_end() { :; }
cleanup() {
    # Only what this script started, by process id; one that has ended already is no error.
    set +e
    for pid in "${pids[@]}"; do { kill -9 "$pid" && wait "$pid"; } 2>/dev/null; done
    at_end
    rm -rf "$work"
}
trap cleanup EXIT

windows() { xdotool search --onlyvisible --pid "$1" 2>/dev/null || true; }
wait_for_windows() { # wait_for_windows PID COUNT WHAT LOG: until the program shows COUNT windows
    for _ in $(seq 200); do
        [ "$(windows "$1" | wc -l)" -eq "$2" ] && return 0
        kill -0 "$1" 2>/dev/null || give_up "the program ended while waiting for $3"
        sleep 0.05
    done
    give_up "$3 did not show (windows: $(for w in $(windows "$1"); do printf "%s; " "$(xdotool getwindowname "$w")"; done)); program output: $(cat "$4")"
}
