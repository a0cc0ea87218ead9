# Shared by the packaging test scripts: check DESCRIPTION COMMAND... runs the command and
# counts it as passed or failed; report ends the script with the tally.
passes=0 failures=0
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
