#!/usr/bin/env python3
"""Prints which folder of src/ includes which (a count of #include lines per edge).

Usage: scripts/include-matrix.py [SRC_DIR]
The suite's IncludeRules test checks the same edges against src/include-rules.txt.
"""
import os
import re
import sys

src = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "src")
inc = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/')
edges = {}
folders = sorted(d for d in os.listdir(src) if os.path.isdir(os.path.join(src, d)))
for top in folders:
    for root, _, files in os.walk(os.path.join(src, top)):
        for f in files:
            if not f.endswith((".h", ".cpp", ".def")):
                continue
            with open(os.path.join(root, f), encoding="utf-8") as fh:
                for line in fh:
                    m = inc.match(line)
                    if m and m.group(1) != top and m.group(1) in folders:
                        edges[(top, m.group(1))] = edges.get((top, m.group(1)), 0) + 1
w = max(len(f) for f in folders)
print(" " * (w + 2) + " ".join(f[:4].rjust(4) for f in folders))
for a in folders:
    row = " ".join((str(edges[(a, b)]) if (a, b) in edges else ".").rjust(4) for b in folders)
    print(a.ljust(w + 2) + row)
print("edges:", len(edges))
