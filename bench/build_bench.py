#!/usr/bin/env python3
"""Benchmark of `ovelan build` against a shell script doing the same steps one after another.

The problem: 3 subtasks of 20 cases each (60), a C++ generator, validator and main solution,
and 3 other C++ solutions (two accepted, one wrong on the last subtask), time limit 1 s.
Each trial, in a fresh copy of the problem and a fresh compile cache:
- script: compile the 6 programs, then for each case generate, validate (--group NAME),
  answer with main, run each solution and compare its output with cmp;
- build -j 1 and build -j 2: the first build;
- rebuild: build -j 2 again with nothing changed (and whether any program ran).
Goals: first build <= 0.8x the script; rebuild <= 2 % of the first build, starting no program;
-j 2 >= 1.7x -j 1 on 2 idle cores. The load average is printed beside the figures.

Usage: build_bench.py PATH/TO/ovelan [--trials N]
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

GEN = r"""
#include <cstdio>
#include <cstdlib>
int main(int argc, char** argv) {
    long n = std::atol(argv[1]);
    unsigned long long most = std::strtoull(argv[2], nullptr, 10);
    unsigned long long x = std::strtoull(argv[3], nullptr, 10) * 6364136223846793005ULL + 1;
    std::printf("%ld\n", n);
    for (long i = 0; i < n; ++i) {
        x = x * 6364136223846793005ULL + 1442695040888963407ULL;
        std::printf("%llu%c", (x >> 33) % most, i + 1 == n ? '\n' : ' ');
    }
}
"""
VAL = r"""
#include <cstdio>
#include <cstring>
int main(int argc, char** argv) {
    long most = argc > 2 && !std::strcmp(argv[2], "small") ? 10 : 100000, n, v;
    if (std::scanf("%ld", &n) != 1 || n < 1 || n > most) return 1;
    for (long i = 0; i < n; ++i) if (std::scanf("%ld", &v) != 1 || v < 0) return 1;
    return 0;
}
"""
SUM = r"""
#include <cstdio>
int main() {
    long n; %s s = 0, v;
    if (std::scanf("%%ld", &n) != 1) return 1;
    for (long i = 0; i < n; ++i) { std::scanf("%s", &v); s += v; }
    std::printf("%s\n", s);
}
"""
PROGRAMS = {
    "gen.cpp": GEN,
    "val.cpp": VAL,
    "std.cpp": SUM % ("long long", "%lld", "%lld"),
    "same.cpp": SUM % ("long long", "%lld", "%lld") + "// another accepted one\n",
    "double.cpp": SUM % ("double", "%lf", "%.0f"),
    "overflow.cpp": SUM % ("int", "%d", "%d"),
}
# Name, n and the largest value: only the last subtask's sums overflow an int.
SUBTASKS = [("small", 10, 1000), ("medium", 1000, 1000), ("large", 100000, 1000000000)]
TOML = """name = "bench"
time_limit = 1
validator = "val.cpp"
main = "std.cpp"
""" + "".join(f"""
[[subtasks]]
name = "{name}"
score = {score}
tests = ["repeat 20 gen {n} {most} {{seed}}"]
""" for (name, n, most), score in zip(SUBTASKS, (20, 30, 50))) + """
[[solutions]]
file = "same.cpp"
expect = "accepted"

[[solutions]]
file = "double.cpp"
expect = "accepted"

[[solutions]]
file = "overflow.cpp"
expect = "wrong_answer"
subtasks = { small = "accepted", medium = "accepted" }
"""
SCRIPT = r"""set -e
for p in gen val std same double overflow; do g++ -O2 -std=c++17 -o $p $p.cpp; done
case=0
for group in small:10:1000 medium:1000:1000 large:100000:1000000000; do
  name=${group%%:*}; rest=${group#*:}; n=${rest%%:*}; most=${rest#*:}
  for r in $(seq 1 20); do
    case=$((case+1))
    ./gen $n $most $case$r > $case.in
    ./val --group $name < $case.in
    ./std < $case.in > $case.out
    for s in same double overflow; do ./$s < $case.in > got; cmp -s got $case.out || true; done
  done
done
"""


def load():
    return " ".join(f"{x:.2f}" for x in os.getloadavg())


def fresh(root, name):
    folder = os.path.join(root, name)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    for file, source in PROGRAMS.items():
        with open(os.path.join(folder, file), "w") as f:
            f.write(source)
    with open(os.path.join(folder, "ovelan.toml"), "w") as f:
        f.write(TOML)
    return folder


def timed(cmd, folder, cache):
    env = dict(os.environ, XDG_CACHE_HOME=cache)
    t0 = time.perf_counter()
    p = subprocess.run(cmd, cwd=folder, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    elapsed = time.perf_counter() - t0
    if p.returncode != 0:
        sys.exit(f"{cmd} failed ({p.returncode}):\n{p.stdout.decode()}\n{p.stderr.decode()}")
    return elapsed, p.stdout.decode()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("ovelan")
    ap.add_argument("--trials", type=int, default=3)
    args = ap.parse_args()
    ovelan = os.path.abspath(args.ovelan)
    figures = {"script": [], "build -j 1": [], "build -j 2": [], "rebuild": []}
    quiet = True
    with tempfile.TemporaryDirectory(prefix="ovelan-build-bench-") as root:
        print(f"load average before: {load()}")
        for trial in range(args.trials):
            cache = os.path.join(root, "cache")
            folder = fresh(root, "script")
            figures["script"].append(timed(["sh", "-c", SCRIPT], folder, cache)[0])
            for jobs in ("1", "2"):
                shutil.rmtree(cache, ignore_errors=True)
                folder = fresh(root, "build" + jobs)
                figures["build -j " + jobs].append(timed([ovelan, "build", "-j", jobs], folder, cache)[0])
            elapsed, report = timed([ovelan, "build", "-j", "2"], folder, cache)
            figures["rebuild"].append(elapsed)
            # A rebuild that ran anything says so in its step lines ("运行 N / M" with N > 0).
            quiet = quiet and "运行 0 /" in report and "通过 0 /" in report and "写出 0 /" in report
            print(f"trial {trial + 1}/{args.trials}: " +
                  ", ".join(f"{k} {v[-1]:.2f} s" for k, v in figures.items()) + f"  (load {load()})")
    med = {k: statistics.median(v) for k, v in figures.items()}
    print(f"\n60 cases, 6 programs, {args.trials} trials (medians); load average after: {load()}")
    for k, v in med.items():
        print(f"{k:12} {v:7.2f} s")
    print(f"first build -j 1 / script:  {med['build -j 1'] / med['script']:.2f}x (goal <= 0.8x)")
    print(f"first build -j 2 / script:  {med['build -j 2'] / med['script']:.2f}x")
    print(f"rebuild / first build -j 2: {100 * med['rebuild'] / med['build -j 2']:.1f} % "
          f"(goal <= 2 %), programs started: {'none' if quiet else 'SOME'}")
    print(f"-j 2 speed-up:              {med['build -j 1'] / med['build -j 2']:.2f}x (goal >= 1.7x on 2 idle cores)")


if __name__ == "__main__":
    main()
