#!/usr/bin/env python3
"""Writes a seed corpus for the archive reader's fuzz target: small archives, stored and
deflated, with and without ZIP64 records, with folders, comments and an empty entry.

Usage: tests/fuzz/make_zip_seeds.py OUTPUT_FOLDER
"""
import io
import os
import sys
import zipfile

out = sys.argv[1]
os.makedirs(out, exist_ok=True)
files = {"1.in": b"1 2\n", "1.out": b"3\n", "d/2.in": b"0\n" * 300, "empty.ans": b""}
for k, (method, zip64) in enumerate([(zipfile.ZIP_STORED, False), (zipfile.ZIP_DEFLATED, False),
                                     (zipfile.ZIP_DEFLATED, True), (zipfile.ZIP_STORED, True)]):
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", method) as z:
        if k % 2:
            z.comment = b"a comment"
        for name, data in files.items():
            info = zipfile.ZipInfo(name)
            info.compress_type = method
            with z.open(info, "w", force_zip64=zip64) as f:
                f.write(data)
    with open(os.path.join(out, f"seed-{k}.zip"), "wb") as f:
        f.write(buffer.getvalue())
