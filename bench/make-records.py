#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes a record file of N lines (code page 932 bytes, CR LF) for the benchmarks.

Usage: make-records.py PATH N [SEED] [--journal] [--wide]
       (the same seed gives the same plays; default 1). With --wide, the middle line holds ten
       plays' fields in a row, wider than the record editor's box, so that its rows wrap. With
       --journal, also the journal
       beside it (PATH with .plays for .csv): one entry per line, saved at a time in the 60 days
       up to now in Japan's offset, with items ticked at random.
       make-records.py --folder FOLDER CHARACTERS N [--journal]
       a program folder: List.ls naming キャラ001... in code page 932, and in FOLDER/data each
       character's record file of N lines (the seed is the character's number), with journals
       as above."""
import datetime
import os
import random
import sys


def write_records(path, count, seed, journal, wide=False):
    rng = random.Random(seed)
    lines = [
        f"{rng.randint(100000, 5000000)},{rng.randint(-4000, 6000)},{rng.randint(1, 6)}"
        for _ in range(count)
    ]
    if wide and lines:
        lines[count // 2] = ",".join(lines[count // 2 : count // 2 + 10])
    with open(path, "wb") as out:
        out.write("".join(line + "\r\n" for line in lines).encode("cp932"))
    if not journal:
        return
    zone = datetime.timezone(datetime.timedelta(hours=9))
    now = datetime.datetime.now(zone).replace(microsecond=0)
    start = now - datetime.timedelta(days=60)
    step = datetime.timedelta(days=60) / max(count, 1)
    entries = []
    for i, line in enumerate(lines):
        saved = (start + step * (i + 1)).replace(microsecond=0).isoformat()
        items = "".join(rng.choice("01") for _ in range(7))
        entries.append(f"{saved}\t{items}\t{line}\r\n")
    with open(path[: -len(".csv")] + ".plays", "wb") as out:
        out.write("".join(entries).encode("utf-8"))


flags = {"--journal", "--wide"}
args = [a for a in sys.argv[1:] if a not in flags]
journal = "--journal" in sys.argv[1:]
wide = "--wide" in sys.argv[1:]
if args and args[0] == "--folder":
    folder, characters, count = args[1], int(args[2]), int(args[3])
    os.makedirs(os.path.join(folder, "data"), exist_ok=True)
    width = len(str(characters))
    names = [f"キャラ{i:0{width}d}" for i in range(1, characters + 1)]
    for i, name in enumerate(names, 1):
        write_records(os.path.join(folder, "data", name + ".csv"), count, i, journal)
    with open(os.path.join(folder, "List.ls"), "wb") as out:
        out.write("".join(n + "\r\n" for n in names).encode("cp932"))
else:
    write_records(args[0], int(args[1]), int(args[2]) if len(args) > 2 else 1, journal, wide)
