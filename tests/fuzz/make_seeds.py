#!/usr/bin/env python3
"""Writes a seed corpus for the session fuzz target from the end-to-end case tables.

Usage: tests/fuzz/make_seeds.py OUTPUT_FOLDER
Every string of every CASES table becomes a seed, alone and after the verification answer and
each mode number, since the tables of the mode tests leave those out.
"""
import hashlib
import importlib
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))

out = sys.argv[1]
os.makedirs(out, exist_ok=True)
seeds = {"shi\n0\n10\n", "是 3\n", "shi\nabc\n10\n", "shi\n9\n10\n", "shi\n8\necho x\nexit\n10\n"}
for name in sorted(os.listdir(os.path.join(HERE, "..", "e2e"))):
    if not (name.startswith("test_piped_") and name.endswith(".py")):
        continue
    module = importlib.import_module(name[:-3])
    for value in vars(module).values():
        for case in getattr(value, "CASES", []):
            for item in case:
                if isinstance(item, str) and item:
                    seeds.add(item)
                    seeds.update(f"shi\n{mode}\n{item}" for mode in range(0, 10))
for seed in seeds:
    data = seed.encode("utf-8")
    with open(os.path.join(out, hashlib.sha1(data).hexdigest()), "wb") as f:
        f.write(data)
print(f"{len(seeds)} seeds in {out}")
