# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the packaging test scripts: check DESCRIPTION COMMAND... runs the command and
# counts it as passed or failed; give_up REASON ends the script at a failure the later checks
# cannot go on from, with the tally.
passes=0 failures=0

give_up() {
    echo "FAIL: $*"
    echo "$passes passed, $((failures + 1)) failed"
    exit 1
}

# require TOOL=PACKAGE...: ends the script as skipped (77, as CTest is told) when a tool the
# checks need is missing, naming the Debian packages that bring the missing ones, so a plain
# build without them shows a skipped test rather than false failures.
require() {
    local missing=() packages=() pair
    for pair in "$@"; do
        command -v "${pair%%=*}" >/dev/null 2>&1 && continue
        missing+=("${pair%%=*}")
        packages+=("${pair#*=}")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "SKIP: ${missing[*]} not found (Debian packages: $(printf '%s\n' "${packages[@]}" | sort -u | tr '\n' ' '))"
    exit 77
}
check() {
    local description=$1
    shift
    if "$@"; then
        echo "PASS: $description"
        passes=$((passes + 1))
    else
        echo "FAIL: $description"
        failures=$((failures + 1))
    fi
}

# start_xvfb FOLDER: starts Xvfb on a free display, exports DISPLAY and sets xvfb_pid; the server's
# log is FOLDER/xvfb.log. Ends the script through give_up when it does not start.
start_xvfb() {
    local folder=$1
    exec 3>"$folder/display"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$folder/xvfb.log" 2>&1 &
    xvfb_pid=$!
    exec 3>&-
    for _ in $(seq 100); do
        [ -s "$folder/display" ] && break
        sleep 0.1
    done
    [ -s "$folder/display" ] || give_up "Xvfb did not start: $(cat "$folder/xvfb.log")"
    export DISPLAY=:$(head -1 "$folder/display")
}
