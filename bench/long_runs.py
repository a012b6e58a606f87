#!/usr/bin/env python3
"""Long runs stay flat: peak memory after many menu passes and a 20,000-case fill, against the
same run cut at 1,000, and both under a 256 KiB stack limit (a stack that grew with every
transition or case would overflow it).

Usage: bench/long_runs.py [path/to/ovelan]
"""
import os
import resource
import subprocess
import sys
import tempfile

binary = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/ovelan")


def small_stack():
    resource.setrlimit(resource.RLIMIT_STACK, (256 * 1024, 256 * 1024))


def peak_kib(stdin):
    with tempfile.TemporaryDirectory() as folder:
        report = os.path.join(folder, ".time")
        proc = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report, binary], input=stdin,
                              stdout=subprocess.DEVNULL, cwd=folder, preexec_fn=small_stack)
        if proc.returncode != 0:
            sys.exit(f"the run failed with status {proc.returncode}")
        with open(report) as f:
            return int(f.read().split()[-1])


def menu(passes):
    return b"shi\n" + b"11\n" * passes + b"10\n"


def fill(cases):
    # Single-line inputs and outputs: two typed lines per case.
    body = b"".join(b"input %d\noutput %d\n" % (i, i) for i in range(cases))
    return b"shi\n1\n%d\n1\n1\nquerenkaishi\n" % cases + body + b"\n10\n"


for name, make, short, long in (("menu passes", menu, 1000, 100000), ("fill cases", fill, 1000, 20000)):
    a, b = peak_kib(make(short)), peak_kib(make(long))
    print(f"{name}: peak {a} KiB after {short}, {b} KiB after {long} ({(b - a) / a * 100:+.1f} %), "
          f"stack limited to 256 KiB")
