#!/usr/bin/env python3
"""Speed and memory of the file modes, each against a plain baseline run side by side.

  fill:    fill mode, one case whose input is LINES lines (~100 bytes each) piped in (and,
           for the tool's own cost, redirected from a file), against
           `cat input > file` (and, for the record, `cat input | cat > file`, the same pipe shape);
           elapsed time, and the peak resident memory of the program (GNU time, Debian `time`).
  uniform: uniform fill of CASES cases (2 * CASES files), then clear, then delete of the same
           range, against a plain C++ loop of open/write/close (or unlink) over the same names.

Rounds alternate which side runs first; the table gives medians and the ratio of the medians.
The machine is shared and has few cores: only the ratios measured in one run mean anything.

Usage: bench/fill_bench.py [path/to/ovelan] [--lines N] [--cases N] [--rounds N] [--only fill|uniform]
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

BASELINE_CPP = r"""
// Plain loop over the same files: what the tool's file work costs without the tool.
#include <fcntl.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
int main(int argc, char** argv) {
    const char* what = argv[1];
    int cases = std::atoi(argv[2]);
    std::string text = argc > 3 ? argv[3] : "";
    for (const char* ext : {".in", ".out"}) {
        for (int n = 1; n <= cases; ++n) {
            std::string name = "_" + std::to_string(n) + ext;
            if (std::strcmp(what, "delete") == 0) {
                if (unlink(name.c_str()) != 0) { perror(name.c_str()); return 1; }
                continue;
            }
            int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
            if (fd < 0) { perror(name.c_str()); return 1; }
            if (!text.empty() && write(fd, text.data(), text.size()) != (ssize_t)text.size()) return 1;
            if (close(fd) != 0) return 1;
        }
    }
    return 0;
}
"""


def timed(argv, cwd, stdin_path=None, through_cat=False):
    """Runs argv with stdin from `cat stdin_path` through a pipe (or a file, or nothing) and stdout
    to /dev/null; returns (seconds, exit status)."""
    with open(os.devnull, "wb") as out:
        start = time.perf_counter()
        if stdin_path and through_cat:
            feeder = subprocess.Popen(["cat", stdin_path], stdout=subprocess.PIPE)
            status = subprocess.call(argv, cwd=cwd, stdin=feeder.stdout, stdout=out)
            feeder.stdout.close()
            feeder.wait()
        elif stdin_path:
            with open(stdin_path, "rb") as source:
                status = subprocess.call(argv, cwd=cwd, stdin=source, stdout=out)
        else:
            status = subprocess.call(argv, cwd=cwd, stdin=subprocess.DEVNULL, stdout=out)
        return time.perf_counter() - start, status


def peak_memory_kib(argv, cwd, stdin_path):
    """Peak resident memory of argv, measured by GNU time (a small parent, so the figure is the
    program's own and not inherited from this Python process)."""
    report = os.path.join(cwd, ".peak")
    with open(stdin_path, "rb") as source, open(os.devnull, "wb") as out:
        subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report] + argv, cwd=cwd, stdin=source,
                       stdout=out, check=True)
    with open(report) as f:
        value = int(f.read().split()[-1])
    os.remove(report)
    return value


def shell_timed(command, cwd):
    start = time.perf_counter()
    subprocess.run(["/bin/sh", "-c", command], cwd=cwd, check=True)
    return time.perf_counter() - start


def fresh(path):
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)
    return path


def bench_fill(binary, root, lines, rounds):
    data = os.path.join(root, "input.txt")
    session = os.path.join(root, "session.txt")
    line = ("1234567890 " * 9)[:99]  # 99 bytes and a line end
    with open(data, "w") as f:
        for i in range(lines):
            f.write(f"{i:08d}{line[8:]}\n")
    with open(data, "rb") as src, open(session, "wb") as f:
        f.write(f"shi\n1\n1\n0\n0\n确认开始\n{lines}\n".encode())
        shutil.copyfileobj(src, f, 1 << 20)
        f.write(b"0\n")
    size_mb = os.path.getsize(data) / 1e6
    tool, redirected, cat, cat_pipe = [], [], [], []
    for r in range(rounds):
        order = ["tool", "redirected", "cat", "pipe"]
        for side in order if r % 2 == 0 else reversed(order):
            work = fresh(os.path.join(root, "work"))
            if side in ("tool", "redirected"):
                seconds, status = timed([binary], work, session, through_cat=side == "tool")
                if status != 0:
                    sys.exit(f"ovelan ended with status {status}")
                if os.path.getsize(os.path.join(work, "_1.in")) != os.path.getsize(data):
                    sys.exit("_1.in does not hold the input")
                (tool if side == "tool" else redirected).append(seconds)
            elif side == "cat":
                cat.append(shell_timed(f"cat '{data}' > file", work))
            else:
                cat_pipe.append(shell_timed(f"cat '{data}' | cat > file", work))
    memory = peak_memory_kib([binary], fresh(os.path.join(root, "work")), session)
    t, c, p = statistics.median(tool), statistics.median(cat), statistics.median(cat_pipe)
    d = statistics.median(redirected)
    print(f"fill mode, one case of {lines} lines ({size_mb:.0f} MB) piped in, median of {rounds} rounds:")
    print(f"  cat input | ovelan      {t:7.3f} s   peak memory {memory / 1024:.1f} MiB")
    print(f"  ovelan < input          {d:7.3f} s")
    print(f"  cat input > file        {c:7.3f} s   ratios to it: piped {t / c:.2f}, redirected {d / c:.2f}")
    print(f"  cat input | cat > file  {p:7.3f} s   ratio of piped ovelan to it {t / p:.2f}")


def bench_uniform(binary, root, cases, rounds):
    source = os.path.join(root, "baseline.cpp")
    baseline = os.path.join(root, "baseline")
    with open(source, "w") as f:
        f.write(BASELINE_CPP)
    subprocess.run(["g++", "-O2", "-std=c++17", "-o", baseline, source], check=True)
    text_in, text_out = "1 2 3", "6"
    sessions = {
        "uniform": f"shi\n3\n{cases}\n确认开始\n1\n{text_in}\n1\n{text_out}\n",
        "clear": f"shi\n2\n{cases}\n确认开始\n",
        "delete": f"shi\n4\n{cases}\n确认开始\n",
    }
    # Each session ends with the input at the menu (status 0), so no shell is started for mode 10.
    for name, text in sessions.items():
        with open(os.path.join(root, name + ".session"), "w") as f:
            f.write(text)
    results = {name: ([], []) for name in sessions}
    for r in range(rounds):
        tool_dir, base_dir = fresh(os.path.join(root, "tool")), fresh(os.path.join(root, "base"))
        sides = ["tool", "base"] if r % 2 == 0 else ["base", "tool"]
        for name in sessions:
            for side in sides:
                if side == "tool":
                    seconds, status = timed([binary], tool_dir, os.path.join(root, name + ".session"))
                    if status != 0:
                        sys.exit(f"ovelan {name} ended with status {status}")
                    results[name][0].append(seconds)
                else:
                    argv = [baseline, "delete" if name == "delete" else "write", str(cases)]
                    if name == "uniform":
                        argv.append(text_in + "\n")  # the baseline writes one text into all files
                    seconds, status = timed(argv, base_dir)
                    if status != 0:
                        sys.exit(f"baseline {name} failed")
                    results[name][1].append(seconds)
        if os.listdir(tool_dir) or os.listdir(base_dir):
            sys.exit("the delete runs left files behind")
    print(f"{cases} cases ({2 * cases} files), median of {rounds} rounds:")
    for name, (tool, base) in results.items():
        t, b = statistics.median(tool), statistics.median(base)
        print(f"  {name:8s} ovelan {t:7.3f} s   plain loop {b:7.3f} s   ratio {t / b:.2f}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary", nargs="?", default="build/ovelan")
    parser.add_argument("--lines", type=int, default=1_000_000)
    parser.add_argument("--cases", type=int, default=20_000)
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--only", choices=["fill", "uniform"])
    args = parser.parse_args()
    binary = os.path.abspath(args.binary)
    root = tempfile.mkdtemp(prefix="ovelan-fill-bench-", dir=os.environ.get("OVELAN_BENCH_DIR"))
    try:
        if args.only in (None, "fill"):
            bench_fill(binary, root, args.lines, args.rounds)
        if args.only in (None, "uniform"):
            bench_uniform(binary, root, args.cases, args.rounds)
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main()
