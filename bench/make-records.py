#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes a record file of N lines (code page 932 bytes, CR LF) for the benchmarks.

Usage: make-records.py PATH N [SEED] [--journal]
       (the same seed gives the same plays; default 1). With --journal, also the journal
       beside it (PATH with .plays for .csv): one entry per line, saved at a time in the 60 days
       up to now in Japan's offset, with items ticked at random."""
import datetime
import random
import sys

args = [a for a in sys.argv[1:] if a != "--journal"]
journal = len(args) != len(sys.argv) - 1
path, count = args[0], int(args[1])
rng = random.Random(int(args[2]) if len(args) > 2 else 1)
lines = [
    f"{rng.randint(100000, 5000000)},{rng.randint(-4000, 6000)},{rng.randint(1, 6)}"
    for _ in range(count)
]
with open(path, "wb") as out:
    out.write("".join(line + "\r\n" for line in lines).encode("cp932"))
if journal:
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
