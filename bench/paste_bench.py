#!/usr/bin/env python3
"""Pasting a long line into a terminal: the tool's fill mode against a raw `cat`, side by side.

Both run in a pseudo-terminal fed in 4 KiB writes while their echo is read, as a terminal
emulator does. The tool reads the terminal in non-canonical mode, whatever is there (up to 64 KiB
a read), and edits and echoes it; the baseline is
`stty raw -echo; cat > file`, which reads what is there in one go and echoes nothing. The time is
from the first byte sent to the file holding the whole line.

Usage: bench/paste_bench.py [path/to/ovelan] [--bytes N] [--rounds N] [--against OTHER_OVELAN]
With --against, another build (the one before a change) runs in the same rounds, in turn.
Needs python3-pexpect (run with /usr/bin/python3).
"""
import argparse
import os
import select
import shutil
import statistics
import sys
import tempfile
import time

import pexpect


def feed(child, data, done):
    """Writes data in 4 KiB pieces while draining the child's output; then waits for done()."""
    fd = child.child_fd
    os.set_blocking(fd, False)
    try:
        while data:
            readable, writable, _ = select.select([fd], [fd], [], 1)
            if readable:
                try:
                    os.read(fd, 1 << 16)
                except (BlockingIOError, OSError):
                    pass
            if writable:
                try:
                    data = data[os.write(fd, data[:4096]):]
                except BlockingIOError:
                    pass
        while not done():
            readable, _, _ = select.select([fd], [], [], 0.01)
            if readable:
                try:
                    os.read(fd, 1 << 16)
                except (BlockingIOError, OSError):
                    pass
    finally:
        os.set_blocking(fd, True)


def file_is(path, size):
    return os.path.exists(path) and os.path.getsize(path) >= size


def timed_paste(child, line, path):
    """Seconds from the first byte of the paste to `path` holding all of it; ends the child."""
    start = time.perf_counter()
    feed(child, line, lambda: file_is(path, len(line)))
    elapsed = time.perf_counter() - start
    child.kill(9)
    child.close(force=True)
    return elapsed


def run_tool(binary, line):
    folder = tempfile.mkdtemp(prefix="ovelan-paste-")
    try:
        child = pexpect.spawn(binary, cwd=folder, env={"LANG": "C.UTF-8", "TERM": "xterm"}, dimensions=(40, 120),
                              encoding="utf-8")
        child.delaybeforesend = None
        child.expect("否则请输入")
        child.send("shi\r")
        child.expect("10.退出")
        child.send("1\r1\r1\r1\r")
        child.expect("querenkaishi”")
        child.send("querenkaishi\r")
        child.expect("验证成功")
        child.expect("继续")
        child.send(" ")
        child.expect("请输入1.in")
        return timed_paste(child, line, os.path.join(folder, "_1.in"))
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def run_cat(line):
    folder = tempfile.mkdtemp(prefix="ovelan-paste-")
    try:
        path = os.path.join(folder, "out")
        child = pexpect.spawn("/bin/sh", ["-c", f"stty raw -echo; echo ready; exec cat > '{path}'"],
                              dimensions=(40, 120))
        child.expect("ready")
        return timed_paste(child, line, path)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary", nargs="?", default="build/ovelan")
    parser.add_argument("--bytes", type=int, default=1 << 20)
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--against", help="another ovelan build, timed in the same rounds")
    args = parser.parse_args()
    numbers = " ".join(str(n) for n in range(args.bytes // 6 + 1)).encode()[: args.bytes - 1]
    line = numbers + b"\r"
    tool, cat, other = [], [], []
    for round_number in range(args.rounds):
        runs = [lambda: tool.append(run_tool(os.path.abspath(args.binary), line)),
                lambda: cat.append(run_cat(line))]
        if args.against:
            runs.append(lambda: other.append(run_tool(os.path.abspath(args.against), line)))
        # Each round starts with another of them, so that none always runs first.
        shift = round_number % len(runs)
        for run in runs[shift:] + runs[:shift]:
            run()
    t, c = statistics.median(tool), statistics.median(cat)
    mb = len(line) / 1e6
    print(f"paste of one {len(line):,}-byte line, median of {args.rounds}:")
    print(f"  ovelan fill mode   {t:.3f} s  ({mb / t:.1f} MB/s)")
    if other:
        o = statistics.median(other)
        print(f"  --against build    {o:.3f} s  ({mb / o:.1f} MB/s)  this build / it: {t / o:.2f}")
    print(f"  stty raw; cat      {c:.3f} s  ({mb / c:.1f} MB/s)")
    print(f"  ratio              {t / c:.2f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
