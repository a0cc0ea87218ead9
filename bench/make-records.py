#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes a record file of N lines (code page 932 bytes, CR LF) for the benchmarks.

Usage: make-records.py PATH N [SEED]   (the same seed gives the same plays; default 1)"""
import random
import sys

path, count = sys.argv[1], int(sys.argv[2])
rng = random.Random(int(sys.argv[3]) if len(sys.argv) > 3 else 1)
with open(path, "wb") as out:
    lines = (
        f"{rng.randint(100000, 5000000)},{rng.randint(-4000, 6000)},{rng.randint(1, 6)}\r\n"
        for _ in range(count)
    )
    out.write("".join(lines).encode("cp932"))
