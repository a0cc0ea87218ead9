#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the program folder from the build tree as run.sh does, into a folder whose name needs
# quoting, and checks: the folder's layout; a reinstall over a folder in use replaces the
# program and leaves List.ls and data/ alone; install-desktop-entry.sh puts a valid entry and the
# icons into the user's data folder, and a launcher starting that entry starts the program in
# the installed folder; --remove takes them out again. The AppStream metainfo is valid and
# names the entry the folder holds.
#   install-layout.sh BUILD_DIR DESKTOP_ID
set -euo pipefail
build=$1
id=$2
name=ZorpZorpCounter

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
folder="$work/My Games/Zorp's Counter"
export HOME=$work/home XDG_DATA_HOME=
mkdir -p "$HOME"

source "$(dirname "${BASH_SOURCE[0]}")/check.sh"
require desktop-file-validate=desktop-file-utils gio=libglib2.0-bin appstreamcli=appstream
valid_entry() { # desktop-file-validate says nothing at all, not even a hint
    local report
    report=$(desktop-file-validate "$1" 2>&1) && [ -z "$report" ] || {
        echo "$report"
        return 1
    }
}
same_file() { cmp -s "$1" "$2"; }
exec_line() { grep '^Exec=' "$1"; }

cmake --install "$build" --prefix "$folder" >"$work/install.log"

check "program installed" test -x "$folder/$name"
check "program is the one built" same_file "$folder/$name" "$build/$name"
check "zzc-report beside the program" same_file "$folder/zzc-report" "$build/tools/zzc-report"
# The modules the program loads from its own folder on first use.
for module in zzc-editor.so zzc-trends.so; do
    check "$module beside the program" test -f "$folder/$module"
done
check "zzc-report runs from the folder" "$folder/zzc-report" "$folder" levels
check "empty data folder" test -d "$folder/data"
check "data folder is empty" test -z "$(ls -A "$folder/data")"
check "no character list shipped" test ! -e "$folder/List.ls"
check "README" grep -q 'apt-get install' "$folder/README"
check "licence" grep -q 'GNU GENERAL PUBLIC LICENSE' "$folder/LICENSE"
check "launcher script" test -x "$folder/install-desktop-entry.sh"
for size in 16 32 48 64 128 256; do
    check "icon ${size}x$size" test -s "$folder/icons/hicolor/${size}x$size/apps/$name.png"
done
check "scalable icon" test -s "$folder/icons/hicolor/scalable/apps/$name.svg"
check "desktop entry valid" valid_entry "$folder/$id.desktop"
check "desktop entry starts the installed program" \
    test "$(exec_line "$folder/$id.desktop")" = "Exec=\"$work/My Games/Zorp's Counter/$name\""
# Not even a hint from the validator, pedantic ones aside; it reads no URL from the network.
metainfo=$folder/$id.metainfo.xml
check "metainfo valid" appstreamcli validate --no-net --strict "$metainfo"
check "metainfo is about the id" grep -qF "<id>$id</id>" "$metainfo"
check "metainfo launches the folder's entry" \
    grep -qF "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo"

# The user has recorded plays; an update installs over the folder.
printf 'Alpha\r\nベータ\r\n' >"$folder/List.ls"
printf '120000,3000,4\r\n' >"$folder/data/Alpha.csv"
chmod 700 "$folder/data"
cp "$folder/List.ls" "$work/List.ls.before"
cp "$folder/data/Alpha.csv" "$work/Alpha.csv.before"
printf 'an older program\n' >"$folder/$name"
cmake --install "$build" --prefix "$folder" >>"$work/install.log"

check "reinstall replaces the program" same_file "$folder/$name" "$build/$name"
check "reinstall keeps List.ls" same_file "$folder/List.ls" "$work/List.ls.before"
check "reinstall keeps the record files" same_file "$folder/data/Alpha.csv" "$work/Alpha.csv.before"
check "reinstall adds nothing to data" test "$(ls -A "$folder/data")" = Alpha.csv
check "reinstall keeps the data folder's rights" test "$(stat -c %a "$folder/data")" = 700

# The launcher entry for the user, over the one an earlier build named for the program.
applications=$HOME/.local/share/applications
mkdir -p "$applications"
cp "$folder/$id.desktop" "$applications/$name.desktop"
"$folder/install-desktop-entry.sh" >/dev/null
check "the entry named for the program is gone" test ! -e "$applications/$name.desktop"
icons=$HOME/.local/share/icons/hicolor
check "user's desktop entry valid" valid_entry "$applications/$id.desktop"
check "user's entry is the folder's entry" same_file "$applications/$id.desktop" "$folder/$id.desktop"
for size in 16x16 32x32 48x48 64x64 128x128 256x256; do
    check "user's icon $size" same_file "$icons/$size/apps/$name.png" \
        "$folder/icons/hicolor/$size/apps/$name.png"
done
check "user's scalable icon" test -s "$icons/scalable/apps/$name.svg"

# What a launcher does with the entry: a stand-in program in the installed folder notes that
# it was started.
mv "$folder/$name" "$work/program"
printf '#!/bin/sh\ntouch "%s"\n' "$work/started" >"$folder/$name"
chmod +x "$folder/$name"
gio launch "$applications/$id.desktop" >/dev/null 2>&1 || true
for _ in $(seq 50); do
    [ -e "$work/started" ] && break
    sleep 0.1
done
check "launching the entry starts the installed program" test -e "$work/started"
mv -f "$work/program" "$folder/$name"

# A folder moved elsewhere: running the script again points the entry at the new place.
mv "$work/My Games" "$work/Moved"
"$work/Moved/Zorp's Counter/install-desktop-entry.sh" >/dev/null
check "entry follows a moved folder" \
    test "$(exec_line "$applications/$id.desktop")" = "Exec=\"$work/Moved/Zorp's Counter/$name\""

"$work/Moved/Zorp's Counter/install-desktop-entry.sh" --remove >/dev/null
check "--remove takes the entry out" test ! -e "$applications/$id.desktop"
check "--remove takes the icons out" \
    test -z "$(find "$icons" -name "$name.*" 2>/dev/null)"
check "--remove leaves the program folder" test -x "$work/Moved/Zorp's Counter/$name"

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
