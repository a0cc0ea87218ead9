#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times opening the all-characters window from the list menu of the real main window
# (offscreen), with the program folder on the local disk and on a FAT image, for each size
# asked (characters x plays each):
#   - from the menu choice until the window is on screen (first painted);
#   - the longest the window's thread stood still from the menu choice until the full table;
#   - from the menu choice until the table is painted with every row;
#   - that last time as a ratio to zzc-summary (a whole process, as a player would run it) over
#     the same record lines concatenated in one file in the same place, run in turn with it;
#   - the time the file system alone takes to hand over the record files, read whole with
#     nothing done (by Python, on one thread and on eight): the floor of any reading of them.
# The FAT image is mounted through the kernel's vfat where it has one, else through FUSE
# (fusefat); both need root. Without either, the FAT rows are left out and the reason told.
# Every run's table is digested: the digest tells that two builds show the same rows and figures.
# On the local disk the window is also timed turned at once to its characters × levels view,
# until that view shows every row, as a ratio to the table's time (goal: within it; 1.05, as
# runs of the same build differ by a few per cent).
# On the local disk, every character then gets a journal (bench/make-records.py: one entry per
# play, over the last 60 days) and the window is timed again in 全期間 and in 直近30日, each as a
# ratio to the time to every row without journals (goals: 1.2 and 1.5 for 200 x 10,000).
#
# Usage: bench/run-all-characters.sh [BUILD_DIR] [RUNS] [SIZE...]
#        BUILD_DIR default build-release (built if missing), RUNS default 5,
#        SIZE as CHARACTERSxPLAYS, default: 1000x100 200x10000.
# Environment: ZZC_BENCH_PLACES ("local fat" by default), ZZC_BENCH_TIMEOUT (seconds a run may
# take before it is given up, default 600), ZZC_BENCH_CPUS (a CPU list for taskset, to keep the
# runs off cores other work is using).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-release}
runs=${2:-5}
shift $(($# < 2 ? $# : 2))
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1000x100 200x10000)
places=${ZZC_BENCH_PLACES:-local fat}
timeout=${ZZC_BENCH_TIMEOUT:-600}
pin=()
[ -z "${ZZC_BENCH_CPUS:-}" ] || pin=(taskset -c "$ZZC_BENCH_CPUS")

if [ ! -x "$build/bench/zzc-bench-all-characters" ] || [ ! -x "$build/tools/zzc-summary" ]; then
    generator=()
    [ -f "$build/CMakeCache.txt" ] || generator=(-G Ninja)
    cmake -S . -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$build" --target zzc-bench-all-characters zzc-summary >/dev/null
fi
if [[ " $places " == *" fat "* ]]; then
    source scripts/ensure-packages.sh
    ensure_packages dosfstools fusefat mtools
fi
bench=$(realpath "$build/bench/zzc-bench-all-characters")
summary=$(realpath "$build/tools/zzc-summary")

work=$(mktemp -d)
mounts=()
cleanup() {
    for m in "${mounts[@]}"; do umount "$m" 2>/dev/null || umount -l "$m" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

# A program folder: List.ls with the names in code page 932, as a Japanese Windows writes it,
# each character's plays in data/ (the plays bench/make-records.py writes for the seed that is
# the character's number), and all.csv beside them holding every character's lines in one file.
make_folder() { # FOLDER CHARACTERS PLAYS
    python3 - "$@" <<'PY'
import os, random, sys
folder, characters, plays = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
os.makedirs(os.path.join(folder, "data"))
width = len(str(characters))
names = []
with open(os.path.join(folder, "all.csv"), "wb") as everything:
    for i in range(1, characters + 1):
        name = f"キャラ{i:0{width}d}"
        names.append(name)
        rng = random.Random(i)
        lines = "".join(
            f"{rng.randint(100000, 5000000)},{rng.randint(-4000, 6000)},{rng.randint(1, 6)}\r\n"
            for _ in range(plays)).encode("cp932")
        with open(os.path.join(folder, "data", name + ".csv"), "wb") as out:
            out.write(lines)
        everything.write(lines)
with open(os.path.join(folder, "List.ls"), "wb") as out:
    out.write("".join(n + "\r\n" for n in names).encode("cp932"))
PY
}

# Mounts a fresh FAT image, room enough for the folder, at the mount point, and copies the
# folder onto it; sets fat_type, or why when it cannot. FUSE's fusefat cannot make a file of a
# name beyond ASCII, so under it the record files are put in by mtools while it is unmounted.
mount_fat() { # SOURCE_FOLDER MOUNT_POINT
    local bytes image kernel fuse
    if [ "$(id -u)" != 0 ]; then why="mounting a FAT image needs root"; return 1; fi
    bytes=$(du -sb "$1" | cut -f1)
    image="$work/$(basename "$2").img"
    truncate -s $((bytes * 3 / 2 + (64 << 20))) "$image"
    mkfs.vfat "$image" >/dev/null 2>&1 || { why="mkfs.vfat failed"; return 1; }
    mkdir -p "$2"
    if kernel=$(mount -t vfat -o loop,utf8 "$image" "$2" 2>&1); then
        fat_type=vfat
        mounts+=("$2")
        cp -r "$1"/. "$2"/
        return 0
    fi
    if ! fuse=$(fusefat -o rw+ "$image" "$2" 2>&1 >/dev/null) || ! mountpoint -q "$2"; then
        why="neither the kernel's vfat ($kernel) nor fusefat (${fuse:-not mounted}) mounts it"
        return 1
    fi
    fat_type=fusefat
    mkdir "$2/data"
    cp "$1/List.ls" "$1/all.csv" "$2"/
    umount "$2"
    # fusefat leaves a first FAT byte mtools would refuse the image for.
    MTOOLS_SKIP_CHECK=1 LANG=C.UTF-8 mcopy -i "$image" "$1"/data/* ::data/
    fusefat -o rw+ "$image" "$2" >/dev/null 2>&1
    mounts+=("$2")
}

# The milliseconds the file system itself takes to hand over the files' bytes, with nothing done
# with them: read whole by Python on THREADS threads at once. A floor for the window's reading.
plain_read_ms() { # THREADS FILE...
    python3 - "$@" <<'PY'
import sys, time
from concurrent.futures import ThreadPoolExecutor
threads, paths = int(sys.argv[1]), sys.argv[2:]
def read(path):
    with open(path, "rb") as f:
        while f.read(1 << 20):
            pass
start = time.perf_counter()
with ThreadPoolExecutor(threads) as pool:
    list(pool.map(read, paths))
print(f"{(time.perf_counter() - start) * 1000:.1f}")
PY
}

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
seconds_of() { # COMMAND...: the wall time of one run, in seconds
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null 2>&1 || true
    end=$(date +%s.%N)
    echo "$end - $start" | bc -l
}
goal() { # APPLIES VALUE LIMIT: whether the value is within the goal, where the goal applies
    [ "$1" = yes ] || return 0
    if [ "$(echo "$2 >= 0 && $2 <= $3" | bc -l)" = 1 ]; then
        printf ' (goal <= %s: met)' "$3"
    else
        printf ' (goal <= %s: NOT met)' "$3"
    fi
}

printf 'build %s, %d runs a place%s\n' "$build" "$runs" "${ZZC_BENCH_CPUS:+, on CPUs $ZZC_BENCH_CPUS}"
for size in "${sizes[@]}"; do
    characters=${size%x*}
    plays=${size#*x}
    origin="$work/local-$size"
    make_folder "$origin" "$characters" "$plays"
    for place in $places; do
        folder=$origin
        where="local disk"
        if [ "$place" = fat ]; then
            folder="$work/fat-$size"
            if ! mount_fat "$origin" "$folder"; then
                printf '\n%d characters x %d plays on a FAT image: left out (%s)\n' \
                    "$characters" "$plays" "$why"
                continue
            fi
            where="a FAT image ($fat_type)"
        fi
        shown=(); filled=(); still=(); sums=(); digests=(); plain1=(); plain8=(); pivot=()
        for _ in $(seq "$runs"); do
            # On the local disk, the characters × levels view from the same reading, turned to
            # at once, in turn with the table, so that both see the same load of the machine.
            if [ "$place" = local ]; then
                out=$(LANG=ja_JP.UTF-8 "${pin[@]}" "$bench" "$folder" "$timeout" 0 1 2>/dev/null) ||
                    true
                pivot+=("$(sed -n 2p <<<"${out:--1}")")
            fi
            out=$(LANG=ja_JP.UTF-8 "${pin[@]}" "$bench" "$folder" "$timeout" 2>/dev/null) || true
            # A run that printed nothing (it failed to start) counts as one that gave up.
            [ -n "$out" ] || out=$'-1\n-1\n-1\n0\n-'
            shown+=("$(sed -n 1p <<<"$out")")
            filled+=("$(sed -n 2p <<<"$out")")
            still+=("$(sed -n 3p <<<"$out")")
            rows=$(sed -n 4p <<<"$out")
            digests+=("$(sed -n 5p <<<"$out")")
            plain1+=("$(plain_read_ms 1 "$folder"/data/*.csv)")
            plain8+=("$(plain_read_ms 8 "$folder"/data/*.csv)")
            sums+=("$(printf '%.1f' "$(echo "$(seconds_of "${pin[@]}" "$summary" "$folder/all.csv") * 1000" | bc -l)")")
        done
        shown_ms=$(printf '%s\n' "${shown[@]}" | median)
        filled_ms=$(printf '%s\n' "${filled[@]}" | median)
        still_ms=$(printf '%s\n' "${still[@]}" | median)
        sum_ms=$(printf '%s\n' "${sums[@]}" | median)
        ratio=$(echo "$filled_ms / $sum_ms" | bc -l)
        distinct=$(printf '%s\n' "${digests[@]}" | sort -u | tr '\n' ' ')

        printf '\n%d characters x %d plays (%d bytes of records) on %s\n' "$characters" "$plays" \
            "$(du -cb "$folder"/data/*.csv | tail -1 | cut -f1)" "$where"
        thousand=no; [ "$characters" = 1000 ] && thousand=yes
        anchored=no; [ "$size" = 200x10000 ] && anchored=yes
        printf '  menu choice to the window on screen:   median %8.1f ms%s; runs: %s\n' \
            "$shown_ms" "$(goal $thousand "$shown_ms" 150)" "${shown[*]}"
        printf '  longest the window thread stood still: median %8.1f ms%s; runs: %s\n' \
            "$still_ms" "$(goal $thousand "$still_ms" 50)" "${still[*]}"
        printf '  menu choice to every row shown:        median %8.1f ms%s; runs: %s\n' \
            "$filled_ms" "$(goal $thousand "$filled_ms" 2000)" "${filled[*]}"
        printf '  zzc-summary over the same lines in one file: median %.1f ms; runs: %s\n' \
            "$sum_ms" "${sums[*]}"
        printf '  every row shown / zzc-summary: %.2fx%s\n' "$ratio" "$(goal $anchored "$ratio" 1.2)"
        printf '  the record files read with nothing done (the file system alone): median %.1f ms on 1 thread, %.1f ms on 8\n' \
            "$(printf '%s\n' "${plain1[@]}" | median)" "$(printf '%s\n' "${plain8[@]}" | median)"
        given_up=$(printf '%s\n' "${filled[@]}" | grep -c '^-1' || true)
        [ "$given_up" = 0 ] ||
            printf '  %d runs gave up after %d s (their figures are -1)\n' "$given_up" "$timeout"
        printf '  table rows: %s; digest of the table: %s\n' "$rows" "$distinct"
        [ "$place" = local ] || continue

        pivot_ms=$(printf '%s\n' "${pivot[@]}" | median)
        printf '  characters x levels view, every row shown: median %.1f ms, %.2fx the table%s; runs: %s\n' \
            "$pivot_ms" "$(echo "$pivot_ms / $filled_ms" | bc -l)" \
            "$(goal yes "$(echo "$pivot_ms / $filled_ms" | bc -l)" 1.05)" "${pivot[*]}"

        # The same plays, each with its journal entry: bench/make-records.py writes the same
        # record file for the character's number, and its journal beside it.
        for record in "$folder"/data/*.csv; do
            number=$(basename "$record" .csv)
            python3 bench/make-records.py "$record" "$plays" "$((10#${number#キャラ}))" --journal
        done
        printf '  with a journal for every character (%d bytes of journals):\n' \
            "$(du -cb "$folder"/data/*.plays | tail -1 | cut -f1)"
        for period in "0 全期間 1.2" "3 直近30日 1.5"; do
            set -- $period
            with=()
            for _ in $(seq "$runs"); do
                out=$(LANG=ja_JP.UTF-8 "${pin[@]}" "$bench" "$folder" "$timeout" "$1" 2>/dev/null) ||
                    true
                with+=("$(sed -n 2p <<<"${out:--1}")")
            done
            with_ms=$(printf '%s\n' "${with[@]}" | median)
            ratio=$(echo "$with_ms / $filled_ms" | bc -l)
            printf '    %s: every row shown median %.1f ms, %.2fx the time without journals%s; runs: %s\n' \
                "$2" "$with_ms" "$ratio" "$(goal $anchored "$ratio" "$3")" "${with[*]}"
        done
    done
done
printf '\n(the goals: for 1,000 characters on screen in 150 ms, never standing still over 50 ms,\n'
printf ' every row in 2 s; for 200 x 10,000 every row within 1.2x zzc-summary, and with journals\n'
printf ' within 1.2x the time without them in 全期間, 1.5x in 直近30日; the characters x levels\n'
printf ' view within the table'"'"'s time, 1.05x for the runs'"'"' own spread)\n'
