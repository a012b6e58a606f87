#!/usr/bin/env python3
"""Benchmark of `ovelan test --interactor` against a bare C harness, side by side: 1,000 cases
of a 20-question exchange (a guessing game whose secret, 1000000, takes a binary search over
1..1000000 twenty questions). The harness connects the two programs with pipe/fork/exec and
waits for both, nothing else; Ovelan also measures, limits, kills trees and judges. Goal:
Ovelan within 1.3 times the harness's time. Each trial runs both one after the other; the table
gives the medians, with the load average beside them (2 noisy cores).

The programs are the judge fixtures tests/judge/fixtures/guess.c and interactor_guess.c,
compiled here with gcc -O2.

Usage: interactive_bench.py PATH/TO/ovelan [--cases N] [--trials N]
"""
import argparse
import os
import statistics
import subprocess
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, "..", "tests", "judge", "fixtures")

HARNESS = r"""
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>
/* harness CASES SOLUTION INTERACTOR INPUT OUTPUT ANSWER: each case, the two programs connected. */
int main(int argc, char** argv) {
    int cases = atoi(argv[1]);
    for (int c = 0; c < cases; ++c) {
        int to_interactor[2], to_solution[2];
        if (pipe(to_interactor) != 0 || pipe(to_solution) != 0) return 2;
        pid_t solution = fork();
        if (solution == 0) {
            dup2(to_solution[0], 0);
            dup2(to_interactor[1], 1);
            close(to_solution[0]); close(to_solution[1]); close(to_interactor[0]); close(to_interactor[1]);
            execl(argv[2], argv[2], (char*)NULL);
            _exit(127);
        }
        pid_t interactor = fork();
        if (interactor == 0) {
            dup2(to_interactor[0], 0);
            dup2(to_solution[1], 1);
            close(to_solution[0]); close(to_solution[1]); close(to_interactor[0]); close(to_interactor[1]);
            execl(argv[3], argv[3], argv[4], argv[5], argv[6], (char*)NULL);
            _exit(127);
        }
        close(to_solution[0]); close(to_solution[1]); close(to_interactor[0]); close(to_interactor[1]);
        int status = 0, failed = 0;
        for (int i = 0; i < 2; ++i) {
            if (wait(&status) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) failed = 1;
        }
        if (failed) return 1;
    }
    return 0;
}
"""


def compile_c(source_text, source_path, binary):
    if source_text is not None:
        with open(source_path, "w") as f:
            f.write(source_text)
    subprocess.run(["gcc", "-O2", "-o", binary, source_path], check=True)


def timed(command, cwd):
    start = time.perf_counter()
    subprocess.run(command, cwd=cwd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.perf_counter() - start


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("ovelan")
    parser.add_argument("--cases", type=int, default=1000)
    parser.add_argument("--trials", type=int, default=3)
    args = parser.parse_args()
    ovelan = os.path.abspath(args.ovelan)
    with tempfile.TemporaryDirectory() as work:
        guess, interactor, harness = (os.path.join(work, n) for n in ("guess", "interactor", "harness"))
        compile_c(None, os.path.join(FIXTURES, "guess.c"), guess)
        compile_c(None, os.path.join(FIXTURES, "interactor_guess.c"), interactor)
        compile_c(HARNESS, harness + ".c", harness)
        data = os.path.join(work, "data")
        os.mkdir(data)
        for n in range(1, args.cases + 1):
            for ext in ("in", "out"):
                with open(os.path.join(data, f"_{n}.{ext}"), "w") as f:
                    f.write("1000000\n")
        first_input = os.path.join(data, "_1.in")
        scratch_output = os.path.join(work, "interactor.out")
        bare, ours = [], []
        for _ in range(args.trials):
            bare.append(timed([harness, str(args.cases), guess, interactor, first_input, scratch_output,
                               first_input], work))
            ours.append(timed([ovelan, "test", "--interactor", interactor, guess], data))
        load = os.getloadavg()
        b, o = statistics.median(bare), statistics.median(ours)
        print(f"{args.cases} cases of 20 questions, median of {args.trials} trials "
              f"(load average {load[0]:.2f} {load[1]:.2f} {load[2]:.2f})")
        print(f"  bare C harness (pipe/fork/exec): {b:.2f} s  ({1000 * b / args.cases:.2f} ms a case)")
        print(f"  ovelan test --interactor:        {o:.2f} s  ({1000 * o / args.cases:.2f} ms a case)")
        print(f"  ratio: {o / b:.2f} (goal: at most 1.3)")


if __name__ == "__main__":
    main()
