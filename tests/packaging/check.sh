# Shared by the packaging test scripts: check DESCRIPTION COMMAND... runs the command and
# counts it as passed or failed; report ends the script with the tally.
passes=0 failures=0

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
