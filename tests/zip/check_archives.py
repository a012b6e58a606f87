#!/usr/bin/env python3
"""Packs folders with the archiver (through zip_pack_cli) and has four independent readers
check every archive: Info-ZIP unzip, Python's zipfile, bsdtar (libarchive) and 7-Zip.

Usage: check_archives.py PATH/TO/zip_pack_cli
Set OVELAN_ZIP_SLOW=1 to add a real >4 GiB archive built from a sparse file (about 40 s).
"""
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time
import zipfile

CLI = os.path.abspath(sys.argv[1])
ENV = dict(os.environ, LC_ALL="C.UTF-8", LANG="C.UTF-8")
SEVEN = shutil.which("7zz") or shutil.which("7z")
results = {"passed": 0, "failed": 0}


def run(args, cwd, ok_codes=(0,)):
    p = subprocess.run(args, cwd=cwd, env=ENV, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    out = p.stdout.decode("utf-8", "replace")
    if p.returncode not in ok_codes:
        raise AssertionError(f"{args[0]} exited {p.returncode}:\n{out[-2000:]}")
    return out


def random_ints(n_bytes, rng):
    parts, size = [], 0
    while size < n_bytes:
        line = " ".join(str(rng.randint(-10**9, 10**9)) for _ in range(8)) + "\n"
        parts.append(line)
        size += len(line)
    return "".join(parts).encode()


def mixed_folder(d, rng):
    """Test data beside things that must stay out; returns {name: (bytes, path)} expected."""
    files = {
        "a.in": random_ints(300_000, rng),
        "a.out": random_ints(30_000, rng),
        "B.OUT": rng.randbytes(100_000),  # incompressible
        "empty.ans": b"",
        "题目 1.in": b"3\n1 2 3\n",
        "Z.Ans": b"42\n",
    }
    for name, data in files.items():
        with open(os.path.join(d, name), "wb") as f:
            f.write(data)
    os.utime(os.path.join(d, "empty.ans"), (0, 0))  # 1970: stored as 1980-01-01
    os.chmod(os.path.join(d, "a.out"), 0o640)
    for name in ("x.in.txt", ".hidden.in", "notes"):
        with open(os.path.join(d, name), "wb") as f:
            f.write(b"not packed\n")
    os.mkdir(os.path.join(d, "sub.in"))
    with open(os.path.join(d, "sub.in", "inner.in"), "wb") as f:
        f.write(b"not packed\n")
    os.symlink("a.in", os.path.join(d, "link.in"))
    os.symlink("nowhere.in", os.path.join(d, "dangling.out"))
    expected = dict(files)
    expected["link.in"] = files["a.in"]
    return expected


def check_archive(d, expected, count_only=False):
    """Every reader must accept data.zip in folder d and find exactly `expected`."""
    path = os.path.join(d, "data.zip")
    names = sorted(expected, key=lambda n: n.encode())

    # Info-ZIP unzip: tests every entry's data and CRC.
    out = run(["unzip", "-t", "data.zip"], d)
    assert "No errors detected" in out, out[-500:]

    # Python's zipfile: names in order, contents, flags and attributes.
    with zipfile.ZipFile(path) as z:
        assert z.testzip() is None
        assert z.namelist() == names, (z.namelist()[:5], names[:5])
        for info in z.infolist():
            assert info.create_system == 3, info.filename
            assert info.compress_type == zipfile.ZIP_DEFLATED
            non_ascii = any(ord(c) > 127 for c in info.filename)
            assert bool(info.flag_bits & 0x800) == non_ascii, info.filename
            if count_only:
                continue
            assert z.read(info) == expected[info.filename], info.filename
            st = os.stat(os.path.join(d, info.filename))
            assert info.external_attr >> 16 == st.st_mode, info.filename
            if st.st_mtime < 315532800 + 86400:
                assert info.date_time == (1980, 1, 1, 0, 0, 0), info.date_time
            else:
                lt = time.localtime(st.st_mtime)
                assert info.date_time[:5] == tuple(lt[:5]), (info.date_time, lt)

    # bsdtar: lists and extracts everything.
    listing = run(["bsdtar", "-tvf", "data.zip"], d).splitlines()
    assert len(listing) == len(names), (len(listing), len(names))
    if not count_only:
        with tempfile.TemporaryDirectory() as x:
            run(["bsdtar", "-xf", path], x)
            got = sorted(os.listdir(x), key=lambda n: n.encode())
            assert got == names, (got, names)
            for n in names:
                with open(os.path.join(x, n), "rb") as f:
                    assert f.read() == expected[n], n

    # 7-Zip: tests every entry.
    out = run([SEVEN, "t", "data.zip"], d)
    assert "Everything is Ok" in out, out[-500:]


def scenario(label, build, cli_args=(), count_only=False, before=None):
    t0 = time.time()
    try:
        with tempfile.TemporaryDirectory() as d:
            expected = build(d)
            if before:
                before(d)
            p = subprocess.run([CLI, *cli_args], cwd=d, stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT)
            assert p.returncode == 0, (p.returncode, p.stdout)
            assert p.stdout == b"", p.stdout
            leftovers = [n for n in os.listdir(d) if n.startswith(".data.zip.")]
            assert not leftovers, leftovers
            check_archive(d, expected, count_only)
        results["passed"] += 1
        print(f"ok   {label} ({time.time() - t0:.1f} s)", flush=True)
    except Exception as e:  # report and go on with the next scenario
        results["failed"] += 1
        print(f"FAIL {label}: {type(e).__name__}: {e}", flush=True)


def many_files(d, n=70_000):
    expected = {}
    for i in range(n):
        name = f"{i:05d}.in"
        data = f"{i}\n".encode()
        with open(os.path.join(d, name), "wb") as f:
            f.write(data)
        expected[name] = data
    return expected


def junk_archive(d):
    with open(os.path.join(d, "data.zip"), "wb") as f:
        f.write(b"PK\x03\x04 an old, broken archive" * 1000)


def sparse_big(d):
    big = 4 * 2**30 + 300 * 2**20  # past 4 GiB: ZIP64 sizes (zeros deflate far below it)
    with open(os.path.join(d, "big.in"), "wb") as f:
        f.truncate(big)
    with open(os.path.join(d, "small.out"), "wb") as f:
        f.write(b"1 2 3\n")
    return {"big.in": None, "small.out": b"1 2 3\n"}


def check_big(d):
    path = os.path.join(d, "data.zip")
    run(["unzip", "-t", "data.zip"], d)
    with zipfile.ZipFile(path) as z:
        infos = z.infolist()
        assert [i.filename for i in infos] == ["big.in", "small.out"]
        assert infos[0].file_size == 4 * 2**30 + 300 * 2**20
        assert infos[0].compress_size < 2**32
        assert z.read("small.out") == b"1 2 3\n"
    assert len(run(["bsdtar", "-tvf", "data.zip"], d).splitlines()) == 2
    assert "Everything is Ok" in run([SEVEN, "t", "data.zip"], d)


def main():
    if not SEVEN:
        print("FAIL 7-Zip (7zz or 7z) not found")
        return 1
    rng = random.Random(20240601)
    scenario("mixed folder", lambda d: mixed_folder(d, rng))
    scenario("mixed folder, large files streamed", lambda d: mixed_folder(d, rng),
             ["--whole-limit", "1000"])
    scenario("mixed folder, streamed with zlib", lambda d: mixed_folder(d, rng),
             ["--whole-limit", "1000", "--zlib-stream"])
    scenario("mixed folder, ZIP64 fields forced", lambda d: mixed_folder(d, rng),
             ["--zip64-limit", "1000", "--count-limit", "3", "--whole-limit", "50000"])
    scenario("existing archive replaced", lambda d: mixed_folder(d, rng), before=junk_archive)
    scenario("70,000 files (ZIP64 entry count)", many_files, count_only=True)
    if os.environ.get("OVELAN_ZIP_SLOW") == "1":
        t0 = time.time()
        try:
            with tempfile.TemporaryDirectory(dir=".") as d:
                sparse_big(d)
                subprocess.run([CLI], cwd=d, check=True)
                check_big(d)
            results["passed"] += 1
            print(f"ok   archive past 4 GiB ({time.time() - t0:.1f} s)")
        except Exception as e:
            results["failed"] += 1
            print(f"FAIL archive past 4 GiB: {type(e).__name__}: {e}")
    print(f"{results['passed']} passed, {results['failed']} failed")
    return 0 if results["failed"] == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
