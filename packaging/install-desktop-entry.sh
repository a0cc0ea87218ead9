#!/usr/bin/env bash
# Adds this program folder to the desktop's launcher for the current user: the desktop entry
# goes to ~/.local/share/applications and the icons to ~/.local/share/icons/hicolor. The entry
# starts the program in the folder this script lies in, so run it again after moving the folder.
#   install-desktop-entry.sh           add (or update) the launcher entry
#   install-desktop-entry.sh --remove  take it out again
# Nothing outside the user's own data folder is touched, and no root rights are needed.
set -euo pipefail

name=ZorpZorpCounter
# The folder this script lies in, exactly. A command substitution drops the line feeds at the
# end of its output, which would turn a folder whose name ends in one into its neighbour of
# the same name without them: the "." behind the path keeps them, and is then taken off.
script=${BASH_SOURCE[0]}
here=.
[[ $script == */* ]] && here=${script%/*}
folder=$(CDPATH='' cd -- "${here:-/}" && pwd && echo .)
folder=${folder%$'\n.'}

# A desktop entry is UTF-8 text, one key per line, and its format has no escape for a control
# character: a line break in the folder's path would start a line of its own (a second Exec=,
# which a launcher runs). Such a path, or one that is not UTF-8, is refused.
unsafe_path() {
    local path=$1 LC_ALL=C
    [[ $path == *[$'\001'-$'\037\177']* || $path == *$'\302'[$'\200'-$'\237']* ]] ||
        ! iconv -f UTF-8 -t UTF-8 <<<"$path" >/dev/null 2>&1
}
data_home=${XDG_DATA_HOME:-$HOME/.local/share}
applications=$data_home/applications
icons=$data_home/icons/hicolor

# A desktop entry's Exec line quotes an argument as a shell would, escapes the quoting
# backslashes once more, and doubles a literal percent sign (it would start a field code).
exec_argument() {
    local value=$1 bs='\'
    if [[ ! $value =~ ^[A-Za-z0-9_./+-]+$ ]]; then
        value=${value//"$bs"/"$bs$bs$bs$bs"}
        value=${value//'"'/"$bs$bs"'"'}
        value=${value//'`'/"$bs$bs"'`'}
        value=${value//'$'/"$bs$bs"'$'}
        value=\"$value\"
    fi
    printf '%s' "${value//%/%%}"
}

# GLib's launchers look the program up before they turn %% back into %, so they would not find
# a program whose path holds a percent sign; such a path is handed to a shell started by name.
exec_value() {
    if [[ $1 == *%* ]]; then
        printf 'sh -c %s %s' "$(exec_argument 'exec "$0"')" "$(exec_argument "$1")"
    else
        exec_argument "$1"
    fi
}

refresh_caches() {
    # Launchers notice new files by themselves; these only make it quicker where they exist.
    touch "$icons" 2>/dev/null || true
    if command -v update-desktop-database >/dev/null; then
        update-desktop-database -q "$applications" 2>/dev/null || true
    fi
}

remove() {
    rm -f "$applications/$name.desktop" "$icons/scalable/apps/$name.svg"
    local png
    for png in "$icons"/*/apps/"$name.png"; do
        [ -e "$png" ] && rm -f "$png"
    done
    refresh_caches
    echo "Removed $name from the launcher."
}

install() {
    local template=$folder/$name.desktop
    if [ ! -f "$template" ]; then
        echo "install-desktop-entry.sh: $template is missing; is this the program folder?" >&2
        exit 1
    fi

    if unsafe_path "$folder"; then
        printf 'install-desktop-entry.sh: the folder path %q holds a control character or is not UTF-8; a desktop entry cannot name it. Move the folder and run this again.\n' "$folder" >&2
        exit 1
    fi

    mkdir -p "$applications"
    local exec line entry=$applications/$name.desktop
    exec=$(exec_value "$folder/$name")
    {
        while IFS= read -r line || [ -n "$line" ]; do
            case $line in
            Exec=*) printf 'Exec=%s\n' "$exec" ;;
            *) printf '%s\n' "$line" ;;
            esac
        done <"$template"
    } >"$entry.tmp"
    mv -f "$entry.tmp" "$entry"

    local size_dir
    for size_dir in "$folder"/icons/hicolor/*/; do
        size_dir=${size_dir%/}
        mkdir -p "$icons/${size_dir##*/}/apps"
        cp -f "$size_dir/apps/"$name.* "$icons/${size_dir##*/}/apps/"
    done
    refresh_caches
    echo "Added $name to the launcher: $entry"
}

case ${1:-} in
"") install ;;
--remove) remove ;;
*)
    echo "usage: install-desktop-entry.sh [--remove]" >&2
    exit 2
    ;;
esac
