#!/usr/bin/env python3
"""Memory and time of `ovelan fix` on files far larger than its memory: a generated text file
(lines of digits ending in CR LF, so every line is repaired) and a sparse file of NUL bytes of
the same size (binary: fix must stop reading it at once). Peak RSS comes from GNU time (%M);
the goal is under 64 MiB whatever the size. For scale, `wc -l` reads the same text file.

Usage: fix_bench.py PATH/TO/ovelan [--size GIB] [--data DIR]
"""
import argparse
import os
import shutil
import subprocess
import sys
import time


def measured(cmd, cwd):
    """(seconds, peak RSS in KiB, exit status) of one run under GNU time."""
    t0 = time.perf_counter()
    p = subprocess.run(["/usr/bin/time", "-f", "%M", *cmd], cwd=cwd, stdout=subprocess.DEVNULL,
                       stderr=subprocess.PIPE)
    elapsed = time.perf_counter() - t0
    rss = int(p.stderr.decode().strip().splitlines()[-1])
    return elapsed, rss, p.returncode


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("ovelan", help="path of the ovelan program")
    ap.add_argument("--size", type=float, default=3.0, help="size of each file in GiB")
    ap.add_argument("--data", default="/tmp/ovelan-fix-bench")
    args = ap.parse_args()
    program = os.path.abspath(args.ovelan)
    size = int(args.size * (1 << 30))
    shutil.rmtree(args.data, ignore_errors=True)
    text_dir, binary_dir = os.path.join(args.data, "text"), os.path.join(args.data, "binary")
    os.makedirs(text_dir)
    os.makedirs(binary_dir)
    print(f"load average at start: {os.getloadavg()[0]:.2f}", flush=True)
    block = b"1234567 89\r\n" * ((1 << 20) // 12)
    with open(os.path.join(text_dir, "1.in"), "wb") as f:
        for _ in range(size // len(block)):
            f.write(block)
    text_size = os.path.getsize(os.path.join(text_dir, "1.in"))
    with open(os.path.join(binary_dir, "1.in"), "wb") as f:
        f.truncate(size)
    try:
        wc = measured(["wc", "-l", "1.in"], text_dir)
        binary = measured([program, "fix"], binary_dir)
        text = measured([program, "fix"], text_dir)
        fixed_size = os.path.getsize(os.path.join(text_dir, "1.in"))
        if text[2] != 0 or fixed_size != text_size // 12 * 11:
            sys.exit(f"fix failed: status {text[2]}, {fixed_size} bytes")
        if binary[2] != 1:
            sys.exit(f"fix of the binary file: status {binary[2]}")
    finally:
        shutil.rmtree(args.data, ignore_errors=True)
    print(f"\n{'run':<34}{'time s':>9}{'peak RSS MiB':>14}")
    for label, (seconds, rss, _) in (("wc -l, text", wc), ("ovelan fix, binary (sparse)", binary),
                                     ("ovelan fix, text (CR LF to LF)", text)):
        print(f"{label:<34}{seconds:>9.2f}{rss / 1024:>14.1f}")
    print(f"\ntext file {text_size / (1 << 30):.2f} GiB; goal: peak RSS under 64 MiB")


if __name__ == "__main__":
    main()
