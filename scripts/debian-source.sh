# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the scripts that build a library for Windows from Debian's own source package.
#
# apt-get source needs deb-src entries. They are derived from this machine's own sources (the
# same addresses, Types: deb-src) in a private apt configuration inside the work folder, so the
# system's apt setup stays as it was and no address is written into the project.

# debian_sources WORK: makes that configuration in WORK/apt and reads its package lists. Sets
# apt_options, the options that make apt-get use it.
debian_sources() {
    local apt_dir=$1/apt f
    mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial"
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        sed -e 's/^Types:.*/Types: deb-src/' "$f" >"$apt_dir/sources.list.d/$(basename "$f")"
    done
    if [ -f /etc/apt/sources.list ]; then
        sed -n -e 's/^deb \(.*\)$/deb-src \1/p' /etc/apt/sources.list >"$apt_dir/sources.list"
    else
        : >"$apt_dir/sources.list"
    fi
    apt_options=(-o "Dir::Etc::sourcelist=$apt_dir/sources.list"
        -o "Dir::Etc::sourceparts=$apt_dir/sources.list.d"
        -o "Dir::State::Lists=$apt_dir/lists")
    apt-get "${apt_options[@]}" update -qq
}

# unpacked_source WORK PACKAGE: prints the folder of PACKAGE's source unpacked in WORK, if any.
unpacked_source() {
    [ -d "$1" ] || return 0
    find "$1" -maxdepth 1 -type d -name "$2-*" | head -n 1
}

# fetch_source WORK PACKAGE, after debian_sources WORK: prints the folder of PACKAGE's source in
# WORK, fetched unless it is there already; nothing when it cannot be fetched.
fetch_source() {
    local folder
    folder=$(unpacked_source "$1" "$2")
    if [ -z "$folder" ]; then
        (cd "$1" && apt-get "${apt_options[@]}" source -qq "$2" >/dev/null)
        folder=$(unpacked_source "$1" "$2")
    fi
    echo "$folder"
}
