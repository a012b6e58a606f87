#!/usr/bin/env python3
"""Start-up time to the first prompt, cost of one menu pass, and peak memory, piped.

Usage: bench/menu_bench.py [path/to/ovelan] [passes]
Each figure is the best of several runs; memory is the peak resident set of the run.
"""
import os
import subprocess
import sys
import tempfile
import time

binary = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/ovelan")
passes = int(sys.argv[2]) if len(sys.argv) > 2 else 10000


def run(stdin, repeat=7):
    best = float("inf")
    for _ in range(repeat):
        with tempfile.TemporaryDirectory() as folder:
            t0 = time.perf_counter()
            subprocess.run([binary], input=stdin, stdout=subprocess.DEVNULL, cwd=folder, check=True)
            best = min(best, time.perf_counter() - t0)
    return best


def peak_kib(stdin):
    """Peak resident set of the program alone, as /usr/bin/time reports it."""
    with tempfile.TemporaryDirectory() as folder:
        report = os.path.join(folder, ".time")
        subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report, binary], input=stdin,
                       stdout=subprocess.DEVNULL, cwd=folder, check=True)
        with open(report) as f:
            return int(f.read().split()[-1])


def first_prompt_time(repeat=7):
    """Time from the start of the process to the verification question on its output."""
    best = float("inf")
    for _ in range(repeat):
        with tempfile.TemporaryDirectory() as folder:
            t0 = time.perf_counter()
            proc = subprocess.Popen([binary], stdin=subprocess.PIPE, stdout=subprocess.PIPE, cwd=folder)
            seen = b""
            while "否则请输入“否”".encode() not in seen:
                chunk = proc.stdout.read1(65536)
                if not chunk:
                    break
                seen += chunk
            best = min(best, time.perf_counter() - t0)
            proc.communicate(b"shi\n10\n")
    return best


start = first_prompt_time()
short = run(b"shi\n10\n")
long_input = b"shi\n" + b"11\n" * passes + b"10\n"
long = run(long_input, repeat=3)
print(f"first prompt after start: {start * 1000:.2f} ms (best of 7)")
print(f"whole short session (start, verify, quit): {short * 1000:.2f} ms")
print(f"{passes} menu passes: {long * 1000:.1f} ms, one pass {(long - short) / passes * 1e6:.2f} us")
one_pass_peak, long_peak = peak_kib(b"shi\n10\n"), peak_kib(long_input)
print(f"peak resident memory: {one_pass_peak} KiB for one pass, {long_peak} KiB for {passes}")
