#!/usr/bin/env python3
"""Benchmark of `ovelan stress` against the hand-written loop it replaces, side by side:

- rounds per second of `ovelan stress -j 1` against a bare sh loop doing
  `gen $i > in; ref < in > a; cand < in > b; cmp -s a b` with the same compiled programs
  (goal: at least 1.4 times the loop's rate, since no shell or cmp process is started);
- rounds per second of `-j 2` against `-j 1` (goal: at least 1.7 times, on 2 idle cores: the
  load average is printed beside the figures);
- the floor: a bare C loop doing the same spawns (posix_spawn, wait4, outputs compared in
  memory) with one and two worker processes, and Ovelan's rates against it.

The programs are a correct a+b as both reference and candidate and a generator of two numbers
up to 10^9 seeded by the round, compiled here with gcc -O2, so that no two rounds share an
input and every round runs all three programs. Each trial runs the three variants one after
the other; the table gives the medians.

Usage: stress_bench.py PATH/TO/ovelan [--rounds N] [--trials N]
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

GENERATOR = r"""
#include <stdio.h>
#include <stdlib.h>
int main(int argc, char** argv) {
    unsigned long long x = strtoull(argv[1], NULL, 10) * 6364136223846793005ULL + 1442695040888963407ULL;
    x ^= x >> 29;
    x *= 6364136223846793005ULL;
    printf("%llu %llu\n", (x >> 33) % 1000000000 + 1, (x >> 3) % 1000000000 + 1);
    return 0;
}
"""
APLUSB = r"""
#include <stdio.h>
int main(void) {
    long long a, b;
    if (scanf("%lld %lld", &a, &b) != 2) return 1;
    printf("%lld\n", a + b);
    return 0;
}
"""
# The floor: the same three programs per round started by a bare C loop (posix_spawn, wait4, the
# outputs compared in memory), with its rounds shared out over N worker processes as -j N shares
# them. What no runner can beat on this machine; its -j 2 against -j 1 is the scaling the cores
# and the kernel's process creation allow.
FLOOR = r"""
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
static int run(const char* prog, const char* arg, const char* in, const char* out) {
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    if (in) posix_spawn_file_actions_addopen(&fa, 0, in, O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, out, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    char* args[] = {(char*)prog, (char*)arg, NULL};
    pid_t pid;
    int status;
    struct rusage ru;
    if (posix_spawn(&pid, prog, &fa, NULL, args, environ) != 0) return -1;
    posix_spawn_file_actions_destroy(&fa);
    if (wait4(pid, &status, 0, &ru) != pid) return -1;
    return status;
}
static long slurp(const char* path, char* buf, long size) {
    int fd = open(path, O_RDONLY);
    long n = fd < 0 ? -1 : read(fd, buf, size);
    if (fd >= 0) close(fd);
    return n;
}
int main(int argc, char** argv) {
    int rounds = atoi(argv[1]), jobs = atoi(argv[2]);
    for (int w = 0; w < jobs; ++w) {
        if (fork() != 0) continue;
        char in[32], a[32], b[32], seed[32], x[4096], y[4096];
        snprintf(in, sizeof in, "floor%d.in", w);
        snprintf(a, sizeof a, "floor%d.a", w);
        snprintf(b, sizeof b, "floor%d.b", w);
        for (int i = 1 + w; i <= rounds; i += jobs) {
            snprintf(seed, sizeof seed, "%d", i);
            if (run("./gen", seed, NULL, in) != 0 || run("./ref", NULL, in, a) != 0 || run("./cand", NULL, in, b) != 0)
                _exit(1);
            long na = slurp(a, x, sizeof x), nb = slurp(b, y, sizeof y);
            if (na < 0 || na != nb || memcmp(x, y, (size_t)na) != 0) _exit(1);
        }
        _exit(0);
    }
    int status, failed = 0;
    while (wait(&status) > 0) failed |= !WIFEXITED(status) || WEXITSTATUS(status) != 0;
    return failed;
}
"""
LOOP = 'i=1; while [ $i -le "$1" ]; do ./gen $i > in; ./ref < in > a; ./cand < in > b; cmp -s a b || exit 1; i=$((i+1)); done'


def compile_programs(folder):
    for name, source in (("gen", GENERATOR), ("ref", APLUSB), ("cand", APLUSB)):
        path = os.path.join(folder, name + ".c")
        with open(path, "w") as f:
            f.write(source)
        subprocess.run(["gcc", "-O2", "-o", os.path.join(folder, name), path], check=True)
    path = os.path.join(folder, "floor.c")
    with open(path, "w") as f:
        f.write(FLOOR)
    subprocess.run(["gcc", "-O2", "-o", os.path.join(folder, "floor"), path], check=True)


def rate(cmd, folder, rounds):
    t0 = time.perf_counter()
    p = subprocess.run(cmd, cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    elapsed = time.perf_counter() - t0
    if p.returncode != 0:
        sys.exit(f"{cmd[0]} failed ({p.returncode}): {p.stdout.decode(errors='replace')}"
                 f"{p.stderr.decode(errors='replace')}")
    return rounds / elapsed


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("ovelan", help="path of the ovelan program")
    ap.add_argument("--rounds", type=int, default=1000)
    ap.add_argument("--trials", type=int, default=3)
    args = ap.parse_args()
    program = os.path.abspath(args.ovelan)
    with tempfile.TemporaryDirectory(prefix="ovelan-stress-bench-") as folder:
        compile_programs(folder)
        n = str(args.rounds)
        variants = {
            "sh loop": ["sh", "-c", LOOP, "sh", n],
            "C floor -j 1": ["./floor", n, "1"],
            "C floor -j 2": ["./floor", n, "2"],
            "stress -j 1": [program, "stress", "-j", "1", "--rounds", n, "./gen", "./ref", "./cand"],
            "stress -j 2": [program, "stress", "-j", "2", "--rounds", n, "./gen", "./ref", "./cand"],
        }
        rates = {v: [] for v in variants}
        for trial in range(args.trials):
            for v, cmd in variants.items():
                rates[v].append(rate(cmd, folder, args.rounds))
            print(f"trial {trial + 1}/{args.trials}: " + ", ".join(f"{v} {rates[v][-1]:.0f}/s" for v in variants),
                  flush=True)
    median = {v: statistics.median(r) for v, r in rates.items()}
    print(f"\n{args.rounds} rounds a run, {args.trials} trials (medians); load average "
          + " ".join(f"{x:.2f}" for x in os.getloadavg()))
    print(f"{'variant':<16}{'rounds/s':>10}")
    for v in variants:
        print(f"{v:<16}{median[v]:>10.0f}")
    print(f"stress -j 1 / sh loop: {median['stress -j 1'] / median['sh loop']:.2f}x (goal >= 1.4x)")
    print(f"stress -j 2 / -j 1:    {median['stress -j 2'] / median['stress -j 1']:.2f}x (goal >= 1.7x)")
    print(f"C floor -j 2 / -j 1:   {median['C floor -j 2'] / median['C floor -j 1']:.2f}x (what the machine allows)")
    print(f"stress -j 1 / C floor -j 1: {median['stress -j 1'] / median['C floor -j 1']:.2f}x, "
          f"stress -j 2 / C floor -j 2: {median['stress -j 2'] / median['C floor -j 2']:.2f}x")


if __name__ == "__main__":
    main()
