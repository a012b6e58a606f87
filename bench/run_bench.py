#!/usr/bin/env python3
"""Benchmark of `ovelan run` (the runner), side by side in one run:

1. Overhead: 1,000 cases of a compiled a+b with -j 1, against a bare `for` loop in sh doing the
   same redirections (goal: at most 0.8x its time) and a minimal posix_spawn + wait4 loop in C,
   the floor (goal: at most 1.15x its time); and `run` and `test` with -j 2 against -j 1 (goal:
   1.8x faster on 2 idle cores) beside the floor's own gain from a second worker process.
   Medians of --rounds rounds, interleaved.
2. Parallel: 8 cases of about 0.5 s of CPU time each, -j 1 against -j 2 by wall time (goal:
   1.8x faster on 2 idle cores), and each case's CPU time against its serial figure (goal: within
   5 %). The load average is printed beside it: the figure means something on idle cores only.
3. Kill: the spinner under a 0.5 s limit and the sleeper (its wall deadline 1.5 s), 20 runs
   each: how far past the deadline the run ended, 95th percentile (goal: 50 ms); and for each
   tree fixture, the processes of its program alive 100 ms after ovelan ended (goal: 0).
4. Memory figure: `int main(){}` (goal: within 512 KiB) and the memory eater at 50, 200 and
   800 MiB (goal: within max(1 MiB, 2 %)), ovelan's figure against GNU time's %M, under each
   measure: the system's (a control group per run where Ovelan may make one) and the watchdog's
   (OVELAN_MEMORY_MEASURE=watchdog).
5. All TLE: 8 endless loops under -t 1, -j 1 against -j 2 by wall time (goal: -j 2 no slower),
   with the load average.

Usage: run_bench.py BUILD_DIR [--rounds N] [--skip overhead,parallel,kill,memory,tle]
(BUILD_DIR holds ovelan and tests/run/fixtures, a build with tests; needs gcc and /usr/bin/time.)
"""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

A_PLUS_B = r"""#include <stdio.h>
int main(void) { long long a, b; if (scanf("%lld %lld", &a, &b) != 2) return 1; printf("%lld\n", a + b); return 0; }
"""

# The floor: what any runner must do per case, and nothing else.
SPAWN_LOOP = r"""#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
// Runs cases k, k + workers, k + 2 workers... up to `cases`.
static int run_cases(const char* program, int cases, int first, int step) {
    for (int i = first; i <= cases; i += step) {
        char in[64], out[64];
        snprintf(in, sizeof in, "_%d.in", i);
        snprintf(out, sizeof out, "_%d.out", i);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 0, in, O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 1, out, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        char* args[] = {(char*)program, NULL};
        pid_t pid;
        if (posix_spawn(&pid, program, &fa, NULL, args, environ) != 0) return 1;
        int status;
        struct rusage ru;
        wait4(pid, &status, 0, &ru);
        posix_spawn_file_actions_destroy(&fa);
    }
    return 0;
}
// spawn_loop PROGRAM CASES [WORKERS]: the cases shared among WORKERS processes (1 by default).
int main(int argc, char** argv) {
    int cases = atoi(argv[2]);
    int workers = argc > 3 ? atoi(argv[3]) : 1;
    if (workers <= 1) return run_cases(argv[1], cases, 1, 1);
    for (int k = 0; k < workers; ++k) {
        pid_t pid = fork();
        if (pid < 0) return 1;
        if (pid == 0) _exit(run_cases(argv[1], cases, k + 1, workers));
    }
    int failed = 0, status;
    while (wait(&status) > 0) failed |= !WIFEXITED(status) || WEXITSTATUS(status) != 0;
    return failed;
}
"""

# About 0.5 s of CPU time on this kind of machine; the loop count is calibrated below.
BURNER = r"""#include <stdio.h>
#include <stdlib.h>
int main(void) { unsigned long n = 0; if (scanf("%lu", &n) != 1) return 1;
  volatile unsigned long x = 0; for (unsigned long i = 0; i < n; ++i) x += i; printf("%lu\n", (unsigned long)x); return 0; }
"""


def compile_c(source, path):
    with open(path + ".c", "w") as f:
        f.write(source)
    subprocess.run(["gcc", "-O2", "-o", path, path + ".c"], check=True)
    return path


def timed(cmd, cwd, **kw):
    t0 = time.perf_counter()
    p = subprocess.run(cmd, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, **kw)
    return time.perf_counter() - t0, p


def ovelan_json(ovelan, args, cwd, env=None):
    p = subprocess.run([ovelan, "run", "--json", *args], cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                       env=env)
    return json.loads(p.stdout)


def load():
    return " ".join(open("/proc/loadavg").read().split()[:3])


def percentile(values, p):
    s = sorted(values)
    return s[min(len(s) - 1, int(round(p / 100 * (len(s) - 1))))]


def overhead(ovelan, work, rounds):
    d = os.path.join(work, "overhead")
    os.makedirs(d)
    aplusb = compile_c(A_PLUS_B, os.path.join(work, "aplusb"))
    floor = compile_c(SPAWN_LOOP, os.path.join(work, "spawn_loop"))
    for i in range(1, 1001):
        with open(os.path.join(d, f"_{i}.in"), "w") as f:
            f.write(f"{i} {i * 7}\n")
    commands = {
        "ovelan run -j 1": [ovelan, "run", "-j", "1", aplusb],
        "ovelan run -j 2": [ovelan, "run", "-j", "2", aplusb],
        "ovelan test -j 1": [ovelan, "test", "-j", "1", aplusb],
        "ovelan test -j 2": [ovelan, "test", "-j", "2", aplusb],
        "sh for loop": ["sh", "-c", f"i=1; while [ $i -le 1000 ]; do {aplusb} < _$i.in > _$i.out; i=$((i+1)); done"],
        "posix_spawn+wait4 (C)": [floor, aplusb, "1000"],
        "the same, 2 workers": [floor, aplusb, "1000", "2"],
    }
    times = {k: [] for k in commands}
    for _ in range(rounds):
        for k, cmd in commands.items():
            elapsed, p = timed(cmd, d)
            if p.returncode != 0:
                sys.exit(f"{k} failed: {p.returncode}")
            times[k].append(elapsed)
    print(f"\n1. Overhead: 1,000 cases of a+b, medians of {rounds} rounds (load {load()})")
    med = {k: statistics.median(v) for k, v in times.items()}
    for k, v in med.items():
        print(f"   {k:24} {v:7.2f} s   {v * 1000 / 1000:6.2f} ms/case")
    print(f"   ovelan / sh loop: {med['ovelan run -j 1'] / med['sh for loop']:.2f}x (goal <= 0.80)")
    print(f"   ovelan / C floor: {med['ovelan run -j 1'] / med['posix_spawn+wait4 (C)']:.2f}x (goal <= 1.15)")
    for command in ("run", "test"):
        speed_up = med[f"ovelan {command} -j 1"] / med[f"ovelan {command} -j 2"]
        print(f"   {command} -j 2 against -j 1: {speed_up:.2f}x (goal >= 1.8 on 2 idle cores; load {load()})")
    floor_gain = med["posix_spawn+wait4 (C)"] / med["the same, 2 workers"]
    print(f"   the floor, 2 workers against 1: {floor_gain:.2f}x (what a second core gives starting programs here)")


def parallel(ovelan, work):
    d = os.path.join(work, "parallel")
    os.makedirs(d)
    burner = compile_c(BURNER, os.path.join(work, "burner"))
    # Calibrate the loop count to about 0.5 s of CPU time.
    n = 100_000_000
    with open(os.path.join(d, "_1.in"), "w") as f:
        f.write(f"{n}\n")
    cpu = ovelan_json(ovelan, ["-j", "1", burner], d)["cases"][0]["cpu_ms"]
    n = int(n * 500 / max(cpu, 1))
    for i in range(1, 9):
        with open(os.path.join(d, f"_{i}.in"), "w") as f:
            f.write(f"{n}\n")
    before = load()
    t1, p1 = timed([ovelan, "run", "--json", "-j", "1", burner], d)
    t2, p2 = timed([ovelan, "run", "--json", "-j", "2", burner], d)
    serial = {c["case"]: c["cpu_ms"] for c in json.loads(p1.stdout)["cases"]}
    both = {c["case"]: c["cpu_ms"] for c in json.loads(p2.stdout)["cases"]}
    worst = max(abs(both[k] - serial[k]) / serial[k] for k in serial)
    print(f"\n2. Parallel: 8 cases of ~{statistics.median(serial.values())} ms CPU (load before {before}, after {load()})")
    print(f"   -j 1 {t1:6.2f} s   -j 2 {t2:6.2f} s   speed-up {t1 / t2:.2f}x (goal >= 1.8 on 2 idle cores)")
    print(f"   CPU per case, -j 2 against -j 1: worst difference {worst * 100:.1f} % (goal <= 5 %)")


def kill(ovelan, fixtures, work):
    d = os.path.join(work, "kill")
    os.makedirs(d)
    with open(os.path.join(d, "_1.in"), "w") as f:
        f.write("\n")
    print(f"\n3. Kill (load {load()})")
    for name, deadline_of in (("spinner", lambda c: 500 if c["cpu_ms"] >= 500 else 1500),
                              ("sleeper", lambda c: 1500)):
        late = []
        for _ in range(20):
            t0 = time.perf_counter()
            case = ovelan_json(ovelan, ["-t", "0.5", os.path.join(fixtures, name)], d)["cases"][0]
            outside = (time.perf_counter() - t0) * 1000
            assert case["verdict"] == "TLE", case
            # The spinner meets its CPU limit; how far past it the kill came is the CPU overshoot
            # when it ends by CPU time, else the wall time past the wall deadline.
            if name == "spinner" and case["cpu_ms"] >= 500 and case["wall_ms"] < 1500:
                late.append(case["cpu_ms"] - 500)
            else:
                late.append(case["wall_ms"] - deadline_of(case))
            late[-1] = max(late[-1], 0)
        print(f"   {name}: past the deadline, median {statistics.median(late)} ms, p95 {percentile(late, 95)} ms "
              f"(goal p95 <= 50 ms); last run {outside:.0f} ms from outside")
    for name in ("fork_spinners", "setsid_spinner", "double_fork"):
        program = os.path.join(fixtures, name)
        subprocess.run([ovelan, "run", "-t", "0.5", program], cwd=d, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(0.1)
        alive = 0
        for pid in os.listdir("/proc"):
            try:
                if pid.isdigit() and os.readlink(f"/proc/{pid}/exe") == program:
                    alive += 1
            except OSError:
                pass
        print(f"   {name}: {alive} processes alive 100 ms after ovelan ended (goal 0)")


def memory(ovelan, fixtures, work):
    d = os.path.join(work, "memory")
    os.makedirs(d)
    with open(os.path.join(d, "_1.in"), "w") as f:
        f.write("\n")
    programs = [("int main(){}", [os.path.join(fixtures, "empty")], 512)]
    programs += [(f"{mib} MiB eater", [os.path.join(fixtures, "memory_eater"), str(mib)], None) for mib in (50, 200, 800)]
    print(f"\n4. Memory figure against /usr/bin/time -f %M (load {load()})")
    for label, command, goal in programs:
        p = subprocess.run(["/usr/bin/time", "-f", "%M", *command], stderr=subprocess.PIPE, stdout=subprocess.DEVNULL)
        gnu = int(p.stderr.decode().split()[-1])
        allowed = goal if goal is not None else max(1024, gnu * 0.02)
        for measure in ("", "watchdog"):
            env = dict(os.environ, OVELAN_MEMORY_MEASURE=measure)
            report = ovelan_json(ovelan, ["-m", "2048", *command], d, env)
            case, name = report["cases"][0], report["summary"]["memory_measure"]
            diff = case["memory_kib"] - gnu
            print(f"   {label:>13} {name:>8}: ovelan {case['memory_kib']} KiB, time {gnu} KiB, difference {diff} KiB "
                  f"({'within' if abs(diff) <= allowed else 'OUTSIDE'} {allowed:.0f} KiB)")


def all_tle(ovelan, fixtures, work):
    d = os.path.join(work, "tle")
    os.makedirs(d)
    for i in range(1, 9):
        with open(os.path.join(d, f"_{i}.in"), "w") as f:
            f.write("\n")
    spinner = os.path.join(fixtures, "spinner")
    before = load()
    t1, _ = timed([ovelan, "run", "-j", "1", "-t", "1", spinner], d)
    t2, p2 = timed([ovelan, "run", "--json", "-j", "2", "-t", "1", spinner], d)
    again = sum(c["ran_again_alone"] for c in json.loads(p2.stdout)["cases"])
    print(f"\n5. All TLE: 8 endless loops under -t 1 (load before {before}, after {load()})")
    print(f"   -j 1 {t1:6.2f} s   -j 2 {t2:6.2f} s   ({again} run again alone; goal: -j 2 no slower)")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("--rounds", type=int, default=3)
    ap.add_argument("--skip", default="")
    args = ap.parse_args()
    ovelan = os.path.abspath(os.path.join(args.build, "ovelan"))
    fixtures = os.path.abspath(os.path.join(args.build, "tests", "run", "fixtures"))
    skip = set(args.skip.split(","))
    work = tempfile.mkdtemp(prefix="ovelan-run-bench-")
    try:
        if "overhead" not in skip:
            overhead(ovelan, work, args.rounds)
        if "parallel" not in skip:
            parallel(ovelan, work)
        if "kill" not in skip:
            kill(ovelan, fixtures, work)
        if "memory" not in skip:
            memory(ovelan, fixtures, work)
        if "tle" not in skip:
            all_tle(ovelan, fixtures, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
