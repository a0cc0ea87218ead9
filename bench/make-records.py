#!/usr/bin/env python3
"""Writes a record file of N lines (code page 932 bytes, CR LF) for the benchmarks."""
import random
import sys

path, count = sys.argv[1], int(sys.argv[2])
rng = random.Random(1)
with open(path, "wb") as out:
    lines = (
        f"{rng.randint(100000, 5000000)},{rng.randint(-4000, 6000)},{rng.randint(1, 6)}\r\n"
        for _ in range(count)
    )
    out.write("".join(lines).encode("cp932"))
