#!/usr/bin/env python3
"""Benchmark of the pack-mode archiver against zip -6, 7-Zip (zip format, level 5, all
threads) and Python's zipfile at level 6, on generated test data:

  S: 20 cases, ~10 MB .in of random integers and ~2 MB .out each
  M: 200 cases of ~5 KB .in and ~1 KB .out
  L: two files of ~300 MB

Each round runs every archiver once, one after the other, so that noise hits them alike;
the table gives medians of elapsed time and the peak resident memory (/usr/bin/time), the
archive size, and the ratios of time and size to zip -6.

With --levels 1,4,6 the pack archiver also runs at each of those libdeflate levels (the
`--level` of zip_pack_cli), in the same rounds, so that the time and size each level gives sit
beside zip -6's. The goals, on 2 idle cores and the S set: the default at most 0.15x zip -6 by
elapsed time and 0.30x by CPU time (user + system), at most 0.93 of its size; the load
average is printed beside each table.

The floor row is the CPU time libdeflate itself takes (called through ctypes, one thread, the
files already in memory, no CRC, no writing) at the archiver's default level and, with
--levels, at each level asked for: what no archiver built on it can go below.
--baselines zip leaves out 7-Zip and Python's zipfile, to save time. --against OTHER_CLI runs a
second build of zip_pack_cli (an earlier commit's, say) in the same rounds.

Usage: archive_bench.py PATH/TO/zip_pack_cli [--sets S,M,L] [--rounds N] [--data DIR] [--levels L,...]
                        [--baselines all|zip] [--against OTHER_CLI]
The data is generated once into DIR (default /tmp/ovelan-bench-data) and reused.
"""
import argparse
import ctypes
import ctypes.util
import glob
import os
import random
import shutil
import statistics
import subprocess
import sys
import time

SETS = {
    # name: (cases, .in bytes, .out bytes, default rounds)
    "S": (20, 10_000_000, 2_000_000, 3),
    "M": (200, 5_000, 1_000, 5),
    "L": (2, 300_000_000, 0, 2),
}

PY_ZIP = r"""
import glob, sys, zipfile
names = sorted(glob.glob("*.in") + glob.glob("*.out"))
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED, compresslevel=6) as z:
    for n in names:
        z.write(n)
"""


def random_int_lines(n_bytes, per_line, rng, top):
    parts, size = [], 0
    r = rng.randrange
    while size < n_bytes:
        line = " ".join([str(r(1, top)) for _ in range(per_line)]) + "\n"
        parts.append(line)
        size += len(line)
    return "".join(parts).encode()


def generate(root, name):
    cases, in_bytes, out_bytes, _ = SETS[name]
    d = os.path.join(root, name)
    marker = os.path.join(d, ".complete")
    if os.path.exists(marker):
        return d
    shutil.rmtree(d, ignore_errors=True)
    os.makedirs(d)
    rng = random.Random("SML".index(name) + 1)  # the same data on every machine
    print(f"generating {name} in {d} ...", flush=True)
    for i in range(1, cases + 1):
        with open(os.path.join(d, f"_{i}.in"), "wb") as f:
            f.write(f"{in_bytes // 11}\n".encode())
            f.write(random_int_lines(in_bytes, 10, rng, 10**9))
        if out_bytes:
            with open(os.path.join(d, f"_{i}.out"), "wb") as f:
                f.write(random_int_lines(out_bytes, 1, rng, 10**18))
    open(marker, "w").close()
    return d


def timed(cmd, cwd):
    """Runs cmd under /usr/bin/time; returns (seconds, peak KiB, CPU seconds). The peak memory
    and the CPU time (user + system, children included) are the ones time reports; the elapsed
    time is measured here, finer than time's 10 ms steps."""
    t0 = time.perf_counter()
    p = subprocess.run(["/usr/bin/time", "-f", "%e %M %U %S", *cmd], cwd=cwd,
                       stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    elapsed = time.perf_counter() - t0
    if p.returncode != 0:
        sys.exit(f"{cmd[0]} failed ({p.returncode}):\n{p.stderr}")
    _, kib, user, system = p.stderr.strip().splitlines()[-1].split()
    return elapsed, int(kib), float(user) + float(system)


DEFAULT_LEVEL = 6  # PackOptions::level


def libdeflate_floor(paths, level):
    """CPU seconds and compressed bytes of libdeflate alone over the files, one after the other
    in this thread; None when the library cannot be loaded."""
    name = ctypes.util.find_library("deflate")
    if not name:
        return None
    lib = ctypes.CDLL(name)
    lib.libdeflate_alloc_compressor.restype = ctypes.c_void_p
    lib.libdeflate_alloc_compressor.argtypes = [ctypes.c_int]
    lib.libdeflate_deflate_compress_bound.restype = ctypes.c_size_t
    lib.libdeflate_deflate_compress_bound.argtypes = [ctypes.c_void_p, ctypes.c_size_t]
    lib.libdeflate_deflate_compress.restype = ctypes.c_size_t
    lib.libdeflate_deflate_compress.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_size_t,
                                                ctypes.c_void_p, ctypes.c_size_t]
    lib.libdeflate_free_compressor.argtypes = [ctypes.c_void_p]
    compressor = lib.libdeflate_alloc_compressor(level)
    cpu, size = 0.0, 0
    for p in paths:
        with open(p, "rb") as f:
            data = f.read()
        bound = lib.libdeflate_deflate_compress_bound(compressor, len(data))
        out = ctypes.create_string_buffer(bound)
        t0 = time.process_time()
        size += lib.libdeflate_deflate_compress(compressor, data, len(data), out, bound)
        cpu += time.process_time() - t0
    lib.libdeflate_free_compressor(compressor)
    return cpu, size


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("cli", help="path of zip_pack_cli")
    ap.add_argument("--sets", default="S,M,L")
    ap.add_argument("--rounds", type=int, default=0, help="rounds per set (default per set)")
    ap.add_argument("--data", default="/tmp/ovelan-bench-data")
    ap.add_argument("--levels", default="", help="libdeflate levels to run the archiver at too, e.g. 1,4,6")
    ap.add_argument("--baselines", default="all", choices=["all", "zip"],
                    help="zip: compare with zip -6 only")
    ap.add_argument("--against", help="another zip_pack_cli to run in the same rounds")
    args = ap.parse_args()
    cli = os.path.abspath(args.cli)
    seven = shutil.which("7zz") or shutil.which("7z")
    for tool in ("zip", "/usr/bin/time"):
        if not shutil.which(tool):
            sys.exit(f"{tool} is needed")
    if not seven and args.baselines == "all":
        sys.exit("7-Zip (7zz or 7z) is needed")
    out_dir = os.path.join(args.data, "out")
    os.makedirs(out_dir, exist_ok=True)

    for name in args.sets.split(","):
        d = generate(args.data, name)
        inputs = sorted(glob.glob(os.path.join(d, "*.in")) + glob.glob(os.path.join(d, "*.out")))
        total = sum(os.path.getsize(p) for p in inputs)
        archive = os.path.join(out_dir, "bench.zip")
        tools = {
            "ovelan": ([cli], os.path.join(d, "data.zip")),
            "zip -6": (["sh", "-c", f"zip -q -6 {archive} *.in *.out"], archive),
            "7z mx5 mmt": (["sh", "-c", f"{seven} a -bd -bso0 -tzip -mx=5 -mmt=on {archive} *.in *.out"],
                           archive),
            "python zipfile 6": ([sys.executable, "-c", PY_ZIP, archive], archive),
        }
        if args.against:
            tools["against"] = ([os.path.abspath(args.against)], os.path.join(d, "data.zip"))
        if args.baselines == "zip":
            del tools["7z mx5 mmt"], tools["python zipfile 6"]
        levels = [int(x) for x in filter(None, args.levels.split(","))]
        for level in levels:
            tools[f"ovelan level {level}"] = ([cli, "--level", str(level)], os.path.join(d, "data.zip"))
        floors = {}
        rounds = args.rounds or SETS[name][3]
        runs = {t: [] for t in tools}
        for r in range(rounds):
            for t, (cmd, result) in tools.items():
                for stale in (archive, os.path.join(d, "data.zip")):
                    if os.path.exists(stale):
                        os.remove(stale)
                secs, kib, cpu = timed(cmd, d)
                runs[t].append((secs, kib, os.path.getsize(result), cpu))
            for level in [DEFAULT_LEVEL] + [x for x in levels if x != DEFAULT_LEVEL]:
                floor = libdeflate_floor(inputs, level)
                if floor:
                    floors.setdefault(level, []).append(floor)
            print(f"{name} round {r + 1}/{rounds}: " +
                  ", ".join(f"{t} {runs[t][-1][0]:.2f}s" for t in tools), flush=True)
        for stale in (archive, os.path.join(d, "data.zip")):
            if os.path.exists(stale):
                os.remove(stale)

        def med(t, k):
            return statistics.median(x[k] for x in runs[t])

        zt, zs, zc = med("zip -6", 0), med("zip -6", 2), med("zip -6", 3)
        print(f"\n{name}: {len(inputs)} files, {total / 1e6:.1f} MB, {rounds} rounds (medians), "
              f"load average {os.getloadavg()[0]:.2f}")
        print(f"{'archiver':<18}{'time s':>9}{'cpu s':>8}{'peak MB':>9}{'size MB':>10}{'ratio':>7}"
              f"{'time/zip':>10}{'cpu/zip':>9}{'size/zip':>10}")
        for t in tools:
            secs, kib, size, cpu = med(t, 0), med(t, 1), med(t, 2), med(t, 3)
            print(f"{t:<18}{secs:>9.2f}{cpu:>8.2f}{kib / 1024:>9.0f}{size / 1e6:>10.2f}"
                  f"{size / total:>7.3f}{secs / zt:>10.3f}{cpu / zc:>9.3f}{size / zs:>10.3f}")
        for level, got in sorted(floors.items()):
            cpu = statistics.median(x[0] for x in got)
            size = statistics.median(x[1] for x in got)
            print(f"{'floor level ' + str(level):<18}{'':>9}{cpu:>8.2f}{'':>9}{size / 1e6:>10.2f}"
                  f"{size / total:>7.3f}{'':>10}{cpu / zc:>9.3f}{size / zs:>10.3f}")
        if name == "S":
            print("goals for ovelan: time/zip <= 0.15 on 2 idle cores, cpu/zip <= 0.30, size/zip <= 0.93")
        print(flush=True)


if __name__ == "__main__":
    main()
