"""The command line beside the menu: check, pack and fix on small fixture folders, run as the
real binary (also as ovelan.exe under Wine). Fixture files are written as exact bytes."""
import json
import os
import re
import resource
import shutil
import signal
import stat
import struct
import subprocess
import tempfile
import threading
import time
import warnings
import unittest
import zipfile

from harness import BIN, ON_WINDOWS, PipedTest, environment, skip_on_wine

JUDGES = ["luogu", "hydro", "loj", "uoj", "dmoj", "qduoj", "domjudge", "syzoj", "kattis"]
CLEAN = {"_1.in": b"1 2\n", "_1.out": b"3\n", "_2.in": b"5 6\n", "_2.out": b"11\n"}

# One row per kind of problem: the folder, the problems expected (kind, file or number, line)
# and the exit status (every judge named accepts these folders unless said).
PROBLEM_ROWS = [
    ("clean", CLEAN, [], 0),
    ("missing-output", {**CLEAN, "_3.in": b"7\n"}, [("missing-output", "_3.in", None)], 1),
    ("missing-input", {**CLEAN, "_3.out": b"7\n"}, [("missing-input", "_3.out", None)], 1),
    ("two-outputs", {**CLEAN, "_2.ans": b"11\n"}, [("two-outputs", "_2.in", None)], 1),
    ("gap", {**CLEAN, "_4.in": b"1\n", "_4.out": b"1\n"}, [("gap", 3, None)], 1),
    ("empty-input", {**CLEAN, "_3.in": b"", "_3.out": b"0\n"}, [("empty-input", "_3.in", None)], 1),
    ("empty-output", {**CLEAN, "_2.out": b""}, [("empty-output", "_2.out", None)], 1),
    ("no-number", {"hello.in": b"1\n", "hello.ans": b"2\n"},
     [("no-number", "hello.in", None), ("no-number", "hello.ans", None)], 1),
    ("several-numbers", {**CLEAN, "a1b2.in": b"1\n"},
     [("missing-output", "a1b2.in", None), ("several-numbers", "a1b2.in", None)], 1),
    ("duplicate-input", {**CLEAN, "_3.in": b"5 6\n", "_3.out": b"11\n"},
     [("duplicate-input", "_3.in", None)], 1),
    ("duplicate-input among inputs of one size",
     {**CLEAN, "_3.in": b"5 7\n", "_3.out": b"1\n", "_4.in": b"5 6\n", "_4.out": b"1\n",
      "_5.in": b"5 7\n", "_5.out": b"1\n"},
     [("duplicate-input", "_4.in", None), ("duplicate-input", "_5.in", None)], 1),
    ("repeated-number", {"1.in": b"1\n", "1.out": b"1\n", "01.in": b"2\n", "01.out": b"2\n"},
     [("repeated-number", "1.in", None)], 1),
    ("crlf", {**CLEAN, "_2.in": b"5\n6\r\n"}, [("crlf", "_2.in", 2)], 1),
    ("no-final-newline", {**CLEAN, "_2.out": b"11"}, [("no-final-newline", "_2.out", 1)], 1),
    ("trailing-blank", {**CLEAN, "_1.in": b"1\n1 2 \n"}, [("trailing-blank", "_1.in", 2)], 1),
    ("bom", {**CLEAN, "_1.in": b"\xef\xbb\xbf1 2\n"}, [("bom", "_1.in", 1)], 1),
    ("utf16", {**CLEAN, "_1.in": "1 2\r\n".encode("utf-16")}, [("utf16", "_1.in", 1)], 1),
    ("nul", {**CLEAN, "_1.out": b"3\n\x00\n"}, [("nul", "_1.out", 2)], 1),
    ("non-ascii", {**CLEAN, "_1.out": b"3\n\xe4\xb8\x89\n"}, [("non-ascii", "_1.out", 2)], 1),
]

# One row per judge rule, from each judge's own documentation or source: the folder, the
# judge, and whether it accepts (with the order of the cases it sees) or refuses.
JUDGE_ROWS = [
    ("luogu takes one run of digits per name", "luogu", CLEAN, ["_1.in", "_2.in"]),
    ("luogu refuses two runs of digits", "luogu", {"a1b2.in": b"1\n", "a1b2.out": b"1\n"}, None),
    ("hydro pairs .ans when there is no .out", "hydro", {"_1.in": b"1\n", "_1.ans": b"1\n"}, ["_1.in"]),
    ("hydro reads S_N as subtask S", "hydro",
     {"a2_1.in": b"1\n", "a2_1.out": b"1\n", "a1_7.in": b"2\n", "a1_7.out": b"2\n"}, ["a1_7.in", "a2_1.in"]),
    ("loj orders by the numbers in the names", "loj",
     {"x10.in": b"1\n", "x10.out": b"1\n", "x9.in": b"2\n", "x9.ans": b"2\n"}, ["x9.in", "x10.in"]),
    ("uoj needs one prefix, numbers from 1", "uoj", {"_2.in": b"1\n", "_2.out": b"1\n"}, None),
    ("dmoj matches .out only by default: a .ans leaves the case an empty output", "dmoj",
     {"_1.in": b"1\n", "_1.ans": b"1\n"}, ["_1.in"]),
    ("qduoj refuses _N names", "qduoj", CLEAN, None),
    ("qduoj takes 1.in/1.out", "qduoj", {"1.in": b"1\n", "1.out": b"1\n"}, ["1.in"]),
    ("domjudge refuses a flat archive", "domjudge", {"_1.in": b"1\n", "_1.ans": b"1\n"}, None),
]

# Judges that take the data but judge it otherwise than meant: the judge, the folder, lines of
# the human report of check --judge (status 1, "accepts, with a warning"). POSIX-only rows need
# names that differ only in letter case.
WARNED_ROWS = [
    ("dmoj takes the later of two outputs of one case", "dmoj", {"T1.in": b"1\n", "T1.OUT": b"1\n", "T1.out": b"2\n"},
     ["  dmoj     接受（有警告），1 组，顺序：T1.in",
      "    注意：T1.OUT、T1.out 落在同一组，DMOJ 用后一个作标准输出：T1.out"], True),
    ("dmoj judges an input without output against an empty one", "dmoj",
     {"1.in": b"1\n", "1.out": b"1\n", "2.in": b"2\n"},
     ["    注意：2.in 没有对应的 .out，DMOJ 按空的标准输出评测"], False),
    ("dmoj judges an output without input with an empty input", "dmoj",
     {"1.in": b"1\n", "1.out": b"1\n", "2.out": b"2\n"},
     ["  dmoj     接受（有警告），2 组，顺序：1.in 2.out",
      "    注意：2.out 没有对应的 .in，DMOJ 多评一组输入为空的测试点"], False),
    ("loj keeps one of two outputs that differ in letter case", "loj", {"T1.in": b"1\n", "T1.OUT": b"1\n", "T1.out": b"2\n"},
     ["    注意：T1.OUT、T1.out 只差大小写，LibreOJ 当作同一个文件，只留下后上传的那个"], True),
    ("loj names both outputs of an input when it takes the .ans", "loj", {"1.in": b"1\n", "1.out": b"1\n", "1.ans": b"2\n"},
     ["    注意：1.in 有多个输出（1.ans、1.out），LibreOJ 取 1.ans"], False),
]

TWENTY = {f"{k}.{e}": b"1\n" for k in range(1, 21) for e in ("in", "out")}
MANY_CRLF = {**{f"_{k}.in": f"{k}\r\n".encode() for k in range(1, 21)}, **{f"_{k}.out": b"1\n" for k in range(1, 21)}}

# One row per way the human report of check leads on: the folder, the arguments, lines the
# report holds, texts it must not hold, and problems its JSON holds.
STEP_ROWS = [
    ("a duplicate input names the input it repeats", {**CLEAN, "_10.in": b"1 2\n", "_10.out": b"3\n"}, [],
     ["  _10.in：与 _1.in 内容相同"], [],
     [{"kind": "duplicate-input", "file": "_10.in", "same_as": "_1.in"}]),
    ("a fault of many files is one line; the JSON keeps one entry per file", MANY_CRLF, ["--judge", "luogu"],
     ["  CR LF 换行（Windows 换行）：_1.in、_2.in、_3.in、_4.in、_5.in … 共 20 个文件",
      "  ovelan fix --lf 可修正其中 20 处"], ["_6.in", "--final-newline"],
     [{"kind": "crlf", "file": f"_{k}.in", "line": 1} for k in range(1, 21)]),
    ("fix with only the flags needed, then the pack a judge takes",
     {**CLEAN, "_1.in": b"1 2\r\n", "_2.in": b"5 6 \n", "_2.out": b"11"}, ["--judge", "qduoj"],
     ["下一步：", "  ovelan fix --lf --final-newline --trim 可修正其中 3 处",
      "  ovelan pack --judge qduoj 可做出 qduoj 接受的压缩包"], ["--bom", "--utf8"], []),
    ("DIR is kept in the commands", {"my data/_1.in": b"1\r\n", "my data/_1.out": b"1\n"},
     ["my data", "--judge", "luogu"],
     ["  ovelan fix --lf \"my data\" 可修正其中 1 处", "  ovelan pack --judge luogu \"my data\" 可做出 luogu 接受的压缩包"],
     [], []),
    ("Ovelan's own temporary files that a kill left are named, and fix removes them",
     {**CLEAN, "._1.out.4242.2.tmp": b"half", "._1.in.Ab3xZ9": b"x", ".notes.txt.backup": b"mine"}, [],
     ["  ._1.in.Ab3xZ9：Ovelan 被强行结束时留下的临时文件（ovelan fix 会删除它）",
      "  ovelan fix 可删除中断留下的 2 个临时文件"], [".notes.txt.backup"],
     [{"kind": "leftover-temporary", "file": "._1.out.4242.2.tmp"}]),
    ("no step applies; the files that are no case are named", {"a1b2.in": b"1\n", "a1b2.out": b"1\n"},
     ["--judge", "luogu"], ["  a1b2.in：文件名里有多串数字，不算测试点"], ["下一步"], []),
    ("no pack step when pack would have nothing to pack", {"hello.in": b"1\n"}, ["--judge", "luogu"], [],
     ["ovelan pack"], []),
    ("no pack step after gen wrote only inputs", {"_1.in": b"1\n", "_2.in": b"2\n"}, [], [], ["ovelan pack"], []),
    ("check takes the limits pack would write, and the judge's refusal they cause", TWENTY,
     ["--judge", "hydro", "--time-limit", "5"],
     ["  hydro    不接受：总时限超过 60 秒（每组 5000 毫秒），评测机按默认设置（total_time_limit）拒绝评测",
      "      time: 5000ms"], ["下一步"], []),
]

LONG_NAME = "_1" + "x" * 250 + ".in"  # 255 bytes, the longest name a file system takes

# One row per repair and refusal of fix: the folder, the arguments, the files afterwards (only
# those named), a line expected on standard output or standard error (None for none), and the
# exit status. POSIX-only rows are marked.
FIX_ROWS = [
    ("--lf leaves no CR LF", {"_1.in": b"x\r\r\n", "_1.out": b"a\nb\r"}, ["--lf", "--final-newline"],
     {"_1.in": b"x\n", "_1.out": b"a\nb\n"}, ("out", "已修改 _1.in：CR LF 改为 LF"), 0, False),
    ("--bom", {"_1.in": b"\xef\xbb\xbf1\n"}, ["--bom"], {"_1.in": b"1\n"},
     ("out", "已修改 _1.in：删去开头的 BOM"), 0, False),
    ("--utf8", {"_1.in": "1 2\r\n中\r\n".encode("utf-16")}, ["--utf8", "--lf"],
     {"_1.in": "1 2\n中\n".encode()}, ("out", "已修改 _1.in：UTF-16 转为 UTF-8，CR LF 改为 LF"), 0, False),
    ("--dry-run writes nothing", {"_1.in": b"1\r\n"}, ["--dry-run"], {"_1.in": b"1\r\n"},
     ("out", "将修改 _1.in：CR LF 改为 LF"), 0, False),
    ("a 255-byte name", {LONG_NAME: b"1\r\n"}, [], {LONG_NAME: b"1\n"}, ("out", "已修改 " + LONG_NAME), 0, True),
    ("a read-only file", {"_1.in": b"1\r\n"}, [], {"_1.in": b"1\r\n"}, ("err", "跳过（只读文件）：_1.in"), 1, True),
    ("a read-only file, in a dry run, is the file the run skips", {"_1.in": b"1\r\n"}, ["--dry-run"],
     {"_1.in": b"1\r\n"}, ("err", "跳过（只读文件）：_1.in"), 1, True),
    ("a failure goes to standard error, with no all-clear", {"_1.in": b"1\r\n" * 100_000}, [],
     {"_1.in": b"1\r\n" * 100_000}, ("err", "修改失败：_1.in：File too large"), 2, True),
]

def wrapping_zip64():
    """The end records of an archive whose ZIP64 directory size wraps past 2^64 when its offset
    is added: 2^64 - 8 bytes at offset 16."""
    zip64_end = struct.pack("<IQHHIIQQQQ", 0x06064B50, 44, 45, 45, 0, 0, 1, 1, 2**64 - 8, 16)
    locator = struct.pack("<IIQI", 0x07064B50, 0, 0, 1)
    return zip64_end + locator + struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, 0xFFFF, 0xFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0)


ZEROS = (b"0\n" * 1048578)[:2097155]  # deflates so well that inflate's output outlasts its input

# One row per pack behaviour: the folder, the arguments, the status, texts of the report
# (standard output) and of the warnings (standard error), and afterwards each archive's
# entries, files that keep their exact bytes and names that must not exist. No row may leave a
# temporary file behind. `setup(folder)` prepares what a dict of bytes cannot.
PACK_ROWS = [
    dict(label="an entry whose inflated data outlasts its deflated input verifies",
         files={"1.in": ZEROS, "1.out": b"0\n"}, args=["pack"], status=0,
         out=["校验通过（CRC）", "已写入 data.zip，共 2 个文件"], archives={"data.zip": ["1.in", "1.out"]}),
    dict(label="a judge that refuses keeps the old data.zip and writes nothing",
         files={"a1b2.in": b"1\n", "a1b2.out": b"1\n", "data.zip": b"old"}, args=["pack", "--judge", "luogu"],
         status=2, out=["校验通过（CRC）"], err=["luogu 不接受这个压缩包", "未写入 data.zip：评测平台不接受，原有的文件保持不变"],
         kept={"data.zip": b"old"}),
    dict(label="a judge that refuses with -o gets the file asked for",
         files={"a1b2.in": b"1\n", "a1b2.out": b"1\n", "data.zip": b"old"},
         args=["pack", "--judge", "luogu", "-o", "l.zip"], status=2, out=["已写入 l.zip，共 2 个文件"],
         err=["luogu 不接受这个压缩包"], archives={"l.zip": ["a1b2.in", "a1b2.out"]}, kept={"data.zip": b"old"}),
]



# Each judge's layout: paired cases only, each name once, the judge's names and configuration files.
ONE = {"1.in": b"1\n", "1.out": b"2\n"}
PACK_ROWS += [
    dict(label="plain pack packs paired cases only and names the rest",
         files={"_10.in": b"a\n", "_2.in": b"b\n", "_2.OUT": b"c\n", "x.ans": b"d\n", "n.txt": b""}, args=["pack"],
         status=1, err=["未打包：x.ans、_10.in"], archives={"data.zip": ["_2.in", "_2.OUT"]}),
    dict(label="one name is never packed twice", files={"1.in": b"1\n", "1.IN": b"2\n", "1.out": b"3\n"},
         args=["pack"], status=1, err=["未打包：1.in"], archives={"data.zip": {"1.IN": b"2\n", "1.out": b"3\n"}}),
    dict(label="a same-stem pair without a number is left out", files={**ONE, "sample.in": b"s\n", "sample.out": b"t\n"},
         args=["pack", "--judge", "hydro"], status=1, err=["未打包：sample.in、sample.out"],
         archives={"data.zip": ["1.in", "1.out"]}),
    dict(label="domjudge gets a problem package with zero-padded numbers, named after the folder",
         files={f"P+1/t{k}.{e}": b"1\n" for k in range(1, 11) for e in ("in", "out")},
         args=["pack", "P+1", "--judge", "domjudge", "--time-limit", "2", "--memory-limit", "512m"], status=0,
         # The path's separator is the system's (and a backslash is shown escaped).
         out=["domjudge 接受这个压缩包，10 组", "已写入 P+1", "P1.zip，共 21 个文件", "所以按目录名写作 P1.zip"],
         archives={"P+1/P1.zip": [f"data/secret/{k:02}.{e}" for k in range(1, 11) for e in ("in", "ans")] + ["problem.yaml"]}),
    dict(label="domjudge refuses an archive name that leaves no identifier", files={"1.in": b"1\n", "1.ans": b"1\n"},
         args=["pack", "--judge", "domjudge", "-o", "+.zip"], status=2,
         err=["DOMjudge 用压缩包的文件名作题目标识（只留字母、数字、- 和 _），这个文件名什么也不剩：+.zip"]),
    dict(label="uoj gets data1.in names and a problem.conf in the archive", files=ONE, args=["pack", "--judge", "uoj"],
         status=0, out=["uoj 接受这个压缩包，1 组"],
         archives={"data.zip": {"data1.in": b"1\n", "data1.out": b"2\n", "problem.conf":
                                b"use_builtin_judger on\nuse_builtin_checker ncmp\nn_tests 1\nn_ex_tests 0\n"
                                b"n_sample_tests 0\ninput_pre data\ninput_suf in\noutput_pre data\noutput_suf out\n"
                                b"time_limit 1\nmemory_limit 256\n"}}),
    dict(label="uoj checks answers that are not all integers with wcmp", files={**ONE, "2.in": b"x\n", "2.out": b"yes\n"},
         args=["pack", "--judge", "uoj"], status=0, out=["uoj 接受这个压缩包，2 组"],
         conf=("data.zip", "problem.conf", b"use_builtin_checker wcmp\n")),
    dict(label="uoj gets --checker as chk.cpp and no builtin checker", files={**ONE, "my chk.cpp": b"int main() {}\n"},
         args=["pack", "--judge", "uoj", "--checker", "my chk.cpp"], status=0, out=["uoj 接受这个压缩包，1 组"],
         archives={"data.zip": ["data1.in", "data1.out", "problem.conf", "chk.cpp"]},
         conf=("data.zip", "chk.cpp", b"int main() {}\n")),
    dict(label="--checker for another judge is wrong usage", files=ONE,
         args=["pack", "--judge", "hydro", "--checker", "chk.cpp"], status=64, err=["--checker 只用于 --judge uoj：chk.cpp"]),
    dict(label="dmoj gets init.yml beside the archive", files=ONE, args=["pack", "--judge", "dmoj", "-o", "p.zip"],
         status=0, out=["dmoj 接受这个压缩包，1 组", "已写入 init.yml"], archives={"p.zip": ["1.in", "1.out"]},
         kept={"init.yml": b"archive: p.zip\ntest_cases:\n- in: 1.in\n  out: 1.out\n  points: 1\n"}),
    dict(label="dmoj gets names that are not UTF-8 renamed, as its YAML reader would stop at them", posix_only=True,
         files={"\udcb2\udce21.in": b"1\n", "\udcb2\udce21.out": b"2\n"}, args=["pack", "--judge", "dmoj", "-o", "p.zip"],
         status=0, out=["有文件名不是 UTF-8，DMOJ 读 init.yml 会出错：测试点按顺序改名为 1.in/1.out", "dmoj 接受这个压缩包，1 组"],
         archives={"p.zip": {"1.in": b"1\n", "1.out": b"2\n"}},
         kept={"init.yml": b"archive: p.zip\ntest_cases:\n- in: 1.in\n  out: 1.out\n  points: 1\n"}),
    dict(label="hydro gets the limits in config.yaml", files=ONE,
         args=["pack", "--judge", "hydro", "--time-limit", "1.5", "--memory-limit", "512m"], status=0,
         out=["hydro 接受这个压缩包，1 组"],
         archives={"data.zip": {"1.in": b"1\n", "1.out": b"2\n", "config.yaml": b"time: 1500ms\nmemory: 512m\n"}}),
    dict(label="hydro's judge refuses 60 s of time limits in all: a refusal, nothing written",
         files=TWENTY, args=["pack", "--judge", "hydro", "--time-limit", "5"], status=2,
         err=["hydro 不接受这个压缩包：总时限超过 60 秒（每组 5000 毫秒）"], absent=["data.zip"]),
    dict(label="hydro's upload limit that an administrator does not meet: accepted with a warning, status 1",
         files={f"{k}.{e}": b"1\n" for k in range(1, 51) for e in ("in", "out")}, args=["pack", "--judge", "hydro"],
         status=1, out=["hydro 接受这个压缩包（有警告），50 组"], err=["hydro 注意：文件数达到 100 个"]),
    dict(label="loj takes the .ans of two outputs, and only that is packed", files={**ONE, "1.ans": b"3\n"},
         args=["pack", "--judge", "loj"], status=1,
         err=["未打包：1.out", "loj 注意：LibreOJ 不收压缩包"],
         archives={"data.zip": ["1.in", "1.ans"]}),
]


def make_device(folder):
    """A private character device (the null device's numbers) named dev.zip; needs root."""
    os.mknod(os.path.join(folder, "dev.zip"), stat.S_IFCHR | 0o666, os.makedev(1, 3))


def node_kind(folder, name):
    return stat.S_IFMT(os.lstat(os.path.join(folder, name)).st_mode)


# -o replaces a regular file or nothing; the POSIX-only rows need FIFOs, devices or links.
NOT_REPLACED = "：不是普通文件（管道、设备或套接字）"
PAIR = {"2.in": b"1\n", "2.out": b"2\n"}
PACK_ROWS += [
    dict(label="-o naming a FIFO is refused at once", posix_only=True, files=PAIR,
         setup=lambda d: os.mkfifo(os.path.join(d, "f.zip")), args=["pack", "-o", "f.zip"], status=2,
         err=["无法写入：f.zip" + NOT_REPLACED], kinds={"f.zip": stat.S_IFIFO}),
    dict(label="-o naming a device is refused", posix_only=True, root_only=True, files=PAIR, setup=make_device,
         args=["pack", "-o", "dev.zip"], status=2, err=["无法写入：dev.zip" + NOT_REPLACED],
         kinds={"dev.zip": stat.S_IFCHR}),
    dict(label="-o naming a symbolic link is refused, the file it names untouched", posix_only=True,
         files={**PAIR, "real.zip": b"real"}, setup=lambda d: os.symlink("real.zip", os.path.join(d, "l.zip")),
         args=["pack", "-o", "l.zip"], status=2, err=["无法写入：l.zip：是符号链接，不会替换它"],
         kept={"real.zip": b"real"}, kinds={"l.zip": stat.S_IFLNK}),
    dict(label="-o naming a read-only file is refused", files={**PAIR, "ro.zip": b"ro"},
         setup=lambda d: os.chmod(os.path.join(d, "ro.zip"), 0o444), args=["pack", "-o", "ro.zip"], status=2,
         err=["无法写入：ro.zip：Permission denied"], kept={"ro.zip": b"ro"}),
    dict(label="-o naming a test-data file of the folder is refused", files=PAIR, args=["pack", "-o", "2.out"],
         status=2, err=["-o 不能是目录里的测试数据文件：2.out"], kept=PAIR),
    dict(label="-o elsewhere keeps the folder's file of the same name", files=PAIR,
         setup=lambda d: os.mkdir(os.path.join(d, "t")), args=["pack", "-o", "t/2.out"], status=0,
         archives={"t/2.out": ["2.in", "2.out"]}, kept=PAIR),
]

PACK_ROWS += [
    dict(label="nothing to pack is a failure naming the archive not written", files={"notes.txt": b"x", "data.zip": b"old"},
         args=["pack"], status=2, err=["没有可打包的文件，未写入 data.zip（原有的文件保持不变）"], kept={"data.zip": b"old"}),
    dict(label="a file longer than listed is stored cut to its listed size", posix_only=True, files={"1.in": b"1\n"},
         setup=lambda d: os.symlink("/proc/version", os.path.join(d, "1.out")),  # listed as 0 bytes
         args=["pack"], status=1, err=["打包时文件变长了，只存入列出时的长度：1.out"],
         archives={"data.zip": {"1.in": b"1\n", "1.out": b""}}),
    dict(label="--lf leaves UTF-16 and binary files as they are",
         files={"1.in": "1 2\r\n".encode("utf-16"), "1.out": b"3\r\n", "2.in": b"a\x00\r\n", "2.out": b"x\r\n"},
         args=["pack", "--lf"], status=1, err=["未转换换行（UTF-16 或含 NUL 字节，原样打包）：1.in、2.in"],
         archives={"data.zip": {"1.in": "1 2\r\n".encode("utf-16"), "1.out": b"3\n", "2.in": b"a\x00\r\n",
                                "2.out": b"x\n"}}),
]

# Wrong usage: status 64, nothing on standard output, one line on standard error holding the text.
USAGE_ERRORS = [
    (["--bogus"], "未知的选项：--bogus"),
    (["frobnicate"], "未知的命令：frobnicate"),
    ([""], "命令名为空"),
    (["check", ""], "目录名为空"),
    (["check", "a", "b"], "多余的参数：b"),
    (["fix", "--json"], "未知的选项：--json"),
    (["check", "--json=yes"], "未知的选项：--json=yes"),
    (["check", "--judge", "nowhere"], "未知的评测平台：nowhere；可选：luogu hydro loj uoj dmoj qduoj domjudge"),
    (["check", "--judge=hydro,"], "未知的评测平台：；可选："),
    (["pack", "--judge", "hydro,loj"], "pack 只能指定一个评测平台：hydro,loj"),
    (["pack", "-o", ""], "-o 的文件名为空"),
    (["pack", "-o", "a.zip", "-o", "b.zip"], "多余的参数：-o"),
    (["pack", "-o"], "缺少参数值：-o"),
    (["pack", "--time-limit", "2h"], "无法识别的限制（时间如 1、1.5s、500ms，内存如 256、512m、1g）：2h"),
    (["pack", "--memory-limit=lots"], "无法识别的限制（时间如 1、1.5s、500ms，内存如 256、512m、1g）：lots"),
    (["check", "--memory-limit", "lots"], "无法识别的限制（时间如 1、1.5s、500ms，内存如 256、512m、1g）：lots"),
    (["help", "nosuch"], "没有这个命令的说明：nosuch"),
]

# Each command's own help: its options with their meaning and defaults.
HELP_ROWS = [
    ("check", ["目录", "默认为当前目录", "--judge 平台", "--judge=平台", "--json", "hydro-dev/Hydro"]),
    ("pack", ["默认为当前目录", "-o 文件", "默认为 目录/data.zip", "符号链接既不跟随也不替换", "--lf",
              "原有的 data.zip 保持不变", "洛谷帮助文档"]),
    ("fix", ["默认为当前目录", "--lf", "把 CR LF 换行改为 LF", "--final-newline", "--trim", "不加选项等于"]),
]


# The judges' own matching code, run by the language it is written in, to compare with check's
# verdicts. DMOJ: the patterns and the slot filling of _match_test_cases, DMOJ/judge-server
# dmoj/problem.py (commit 59af7634e294324a719a5a6ae9d51b6f114ca147), run by Python's re.
DMOJ_INPUT = r'^(?=.*?\.in|in).*?(?:(?:^|\W)(?P<batch>\d+)[^\d\s]+)?(?P<case>\d+)[^\d\s]*$'
DMOJ_OUTPUT = r'^(?=.*?\.out|out).*?(?:(?:^|\W)(?P<batch>\d+)[^\d\s]+)?(?P<case>\d+)[^\d\s]*$'


def dmoj_reading(names):
    """(the cases judged, each named by its input or else its output; whether an input took the
    slot of another, losing a case; whether the data is judged otherwise than meant: an output
    taking the slot of another, a case without an input or an output)."""
    groups, lost, warned = {}, False, False
    for kind, pattern in (("in", DMOJ_INPUT), ("out", DMOJ_OUTPUT)):
        for name in names:
            m = re.compile(pattern, re.IGNORECASE).match(name)
            if not m:
                continue
            case = int(m.group("case"))
            batch = int(m.group("batch")) if m.group("batch") is not None else case
            slot = groups.setdefault(batch, {}).setdefault(case, {})
            if kind in slot:
                lost |= kind == "in"
                warned |= kind == "out"
            slot[kind] = name
    order = []
    for batch in sorted(groups):
        for case in sorted(groups[batch]):
            slot = groups[batch][case]
            warned |= "in" not in slot or "out" not in slot
            order.append(slot.get("in", slot.get("out")))
    return order, lost, warned


# Hydro: SubtaskMatcher, readSubtasksFromFiles and normalizeSubtasks' ordering from
# hydro-dev/Hydro packages/common/subtask.ts (commit c296fa106e588534955c54c59d51b17d8743ff91)
# with sortFiles from framework/utils/lib/common.ts (commit
# 409af9270b44eb85735d6b784c54b0b07dc9360e); LibreOJ: autoMatchInputToOutput from lyrio-dev/lyrio
# src/problem-type/common/auto-match-input-output.ts (commit
# e472feaac5ecad22c5e5087f76542dbefb08121c) over the files listed in the order of the
# database's utf8mb4_unicode_ci key (lyrio README.md, commit f477a3d9), here ICU's root
# collation at base strength, which orders ASCII as that collation does (_ before .).
# Both run by node, whose regular expressions and sort are the judges' own.
JS_PORTS = r"""
const rules = [
  { regex: /^(([\w.-]*?)(?:(\d*)[-_])?(\d+))\.(in|IN|txt|TXT|in\.txt|IN\.TXT)$/,
    output: (a) => ['out', 'ans'].flatMap((i) => [i, i.toUpperCase(), `${i}.txt`, `${i.toUpperCase()}.TXT`])
      .flatMap((i) => [`${a[1]}.${i}`, `${a[1]}.${i}`.replace(/input/g, 'output').replace(/INPUT/g, 'OUTPUT')])
      .concat(a[1].includes('input') ? `${a[1]}.txt`.replace(/input/g, 'output') : null),
    id: (a) => +a[4], subtask: (a) => +(a[3] || 1) },
  { regex: /^(\D*)\.(in|IN)(\d+)$/,
    output: (a) => [`${a[1]}.${a[2] === 'in' ? 'ou' : 'OU'}${a[3]}`, `${a[1]}.${a[2] === 'in' ? 'out' : 'OUT'}${a[3]}`]
      .flatMap((i) => [i, i.replace(/input/g, 'output').replace(/INPUT/g, 'OUTPUT')]),
    id: (a) => +a[2], subtask: () => 1 },
  { regex: /^(\D*)([0-9]+)([-_])([0-9]+)\.(in|IN)$/,
    output: (a) => ['out', 'ans', 'OUT', 'ANS'].flatMap((i) => `${a[1]}${a[2]}${a[3]}${a[4]}.${i}`),
    id: (a) => +a[4], subtask: (a) => +a[2] },
  { regex: /^(([0-9]+)[-_].*)\.(in|IN)$/,
    output: (a) => ['out', 'ans', 'OUT', 'ANS'].flatMap((i) => `${a[1]}.${i}`),
    id: (a) => +a[2], subtask: () => 1 },
];
function sortFiles(files) {
  return files.map((i) => ({ ...i, _w: i.input.match(/\D+|\d+/g) })).sort((a, b) => {
    let pos = 0; let wa = a._w[pos]; let wb = b._w[pos];
    while (wa && wb) {
      const v = wa - wb;
      if (!Number.isNaN(v) && v !== 0) return v;
      if (wa !== wb) return wa > wb ? 1 : -1;
      pos += 1; wa = a._w[pos]; wb = b._w[pos];
    }
    return wa ? 1 : -1;
  });
}
function hydro(names) {
  const files = [...names].sort();
  const subtask = {};
  for (const file of files) {
    let match = false;
    for (const rule of rules) {
      const data = rule.regex.exec(file);
      if (!data) continue;
      const sid = rule.subtask(data);
      const c = { input: file, output: '', id: rule.id(data) };
      for (const output of rule.output(data).filter((i) => i)) {
        if (output === file || !files.includes(output)) continue;
        match = true; c.output = output;
        if (!subtask[sid]) subtask[sid] = { cases: [c], id: sid };
        else if (!subtask[sid].cases.find((i) => i.input === c.input && i.output === c.output)) subtask[sid].cases.push(c);
        break;
      }
      if (match) break;
    }
  }
  for (const id in subtask) subtask[id].cases = sortFiles(subtask[id].cases);
  const list = Object.values(subtask).sort((a, b) => a.id - b.id);
  return list.flatMap((s) => s.cases.sort((a, b) => a.id - b.id).map((c) => c.input));
}
function loj(names) {
  const testData = [...names].sort(new Intl.Collator('und', { sensitivity: 'base' }).compare).map((filename) => ({ filename }));
  return testData.filter((file) => file.filename.toLowerCase().endsWith('.in'))
    .map((input) => [input, testData.find((file) => ['.out', '.ans'].map((ext) => input.filename.slice(0, -3).toLowerCase() + ext)
      .includes(file.filename.toLowerCase())), (input.filename.match(/\d+/g) || []).map(Number)])
    .filter(([, outputFile]) => outputFile)
    .sort(([inputA, , numbersA], [inputB, , numbersB]) => {
      const i = [...Array(Math.max(numbersA.length, numbersB.length)).keys()].findIndex((k) => numbersA[k] !== numbersB[k]);
      return i === -1 ? (inputA.filename < inputB.filename ? -1 : 1) : numbersA[i] - numbersB[i];
    }).map(([input]) => input.filename);
}
const names = JSON.parse(require('fs').readFileSync(0, 'utf8'));
console.log(JSON.stringify({ hydro: hydro(names), loj: loj(names) }));
"""

# Folders whose names the judges read in ways that differ from a plain reading.
COMPARED_FOLDERS = [
    ["1.in", "1.out", "10.in", "10.out", "2.in", "2.ans"],
    ["1.IN", "1.OUT", "2.IN", "2.ANS"],
    ["a2_3.in", "a2_3.out", "a1_5.in", "a1_5.out"],
    ["1_x.in", "1_x.out", "2_y.in", "2_y.out"],
    ["input1.in", "output1.out", "input2.in", "output2.out"],
    ["测试1.in", "测试1.out", "测试2.in", "测试2.out"],
    ["测1_2.in", "测1_2.out", "测2_2.in", "测2_2.out"],
    ["t 1.in", "t 1.out", "t 2.in", "t 2.out"],
    ["1.in", "1.out", "1_1.in", "1_1.out"],
    ["a1_1.in", "a1_1.out", "a2_1.in", "a2_1.out"],
    ["1_2.in", "1_2.out", "1_10.in", "1_10.out", "2_1.in", "2_1.out"],
    ["100000000000000000002.in", "100000000000000000002.out", "100000000000000000001.in", "100000000000000000001.out"],
    ["data01.in", "data01.out", "data1.in", "data1.out"],
    ["sample.in", "sample.out", "2.in", "2.out", "1.in", "1.out"],
    ["a.in", "a.out", "2.in", "2.out", "b3.in", "b3.out"],
    ["x1.in", "x1.out", "x1y2.in", "x1y2.out", "x1y1.in", "x1y1.out"],
    ["_1.in", "_1.ans", "_2.in", "_2.out"],
    ["T1.in", "T1.OUT", "T1.out"],
    ["1.in", "1.out", "2.in"],
    ["1.in", "1.out", "2.out"],
    ["１.in", "１.out"],
]


# pack --lf stores text with the rule of fix --lf --final-newline: no CR LF is left.
PACK_ROWS += [
    dict(label="--lf leaves no CR LF in the archive", files={"1.in": b"a\nb\r", "1.out": b"x\r\r\n"},
         args=["pack", "--lf"], status=0, archives={"data.zip": {"1.in": b"a\nb\n", "1.out": b"x\n"}},
         kept={"1.in": b"a\nb\r", "1.out": b"x\r\r\n"}),
]

class CliTest(PipedTest):
    def put_files(self, files, folder=None):
        for name, content in files.items():
            path = os.path.join(folder or self.folder, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            self.put(path, content)

    def read_bytes(self, name):
        with open(os.path.join(self.folder, name), "rb") as f:
            return f.read()

    def refill(self, files):
        """Empties the run folder and puts `files` in it."""
        for name in os.listdir(self.folder):
            path = os.path.join(self.folder, name)
            if os.path.isdir(path) and not os.path.islink(path):
                shutil.rmtree(path)
            else:
                os.remove(path)
        self.put_files(files)

    def check_json(self, *args):
        run = self.run_piped("", args=["check", "--json", *args])
        return json.loads(run.stdout), run.status

    def test_each_kind_of_problem(self):
        for label, files, expected, status in PROBLEM_ROWS:
            with self.subTest(label):
                self.refill(files)
                before = sorted(os.listdir(self.folder))
                result, code = self.check_json("--judge", "loj")
                got = [(p["kind"], p.get("file", p.get("number")), p.get("line")) for p in result["problems"]]
                self.assertEqual(got, expected)
                self.assertEqual(code, status)
                self.assertEqual(sorted(os.listdir(self.folder)), before)  # check never writes

    def test_each_judge_rule(self):
        for label, judge, files, order in JUDGE_ROWS:
            with self.subTest(label):
                self.refill(files)
                result, code = self.check_json("--judge", judge)
                verdict = result["judges"][judge]
                if order is None:
                    self.assertFalse(verdict["accepts"])
                    self.assertTrue(verdict["reason"])
                    self.assertEqual(code, 2)
                else:
                    self.assertTrue(verdict["accepts"], verdict)
                    self.assertEqual(verdict["order"], order)
                    self.assertEqual(verdict["cases"], len(order))
                    self.assertIn(code, (0, 1))

    def test_judges_that_take_the_data_otherwise_than_meant_warn(self):
        for label, judge, files, lines, posix_only in WARNED_ROWS:
            if posix_only and ON_WINDOWS:
                continue
            with self.subTest(label):
                self.refill(files)
                run = self.run_piped("", args=["check", "--judge", judge])
                report = run.stdout.splitlines()
                for line in lines:
                    self.assertIn(line, report)
                self.assertEqual(run.status, 1, run.stdout)

    def test_cases_and_all_judges_by_default_in_a_named_folder(self):
        sub = os.path.join(self.folder, "data")
        os.mkdir(sub)
        self.put_files({**CLEAN, "_10.in": b"9\n", "_10.out": b"9\n"}, sub)
        result, code = self.check_json("data")
        self.assertEqual(result["cases"][0], {"number": 1, "input": "_1.in", "output": "_1.out"})
        self.assertEqual([c["number"] for c in result["cases"]], [1, 2, 10])
        self.assertEqual(sorted(result["judges"]), sorted(JUDGES))
        self.assertEqual(result["judges"]["dmoj"]["config"]["file"], "init.yml")
        self.assertFalse(result["judges"]["qduoj"]["accepts"])
        self.assertEqual(code, 1)  # the gap; judges not asked for leave the status alone

    def test_case_numbers_are_exact_at_any_length(self):
        small, large = "99999999999999999999", "100000000000000000000"
        self.put_files({f"_{large}.in": b"2\n", f"_{large}.out": b"2\n",
                        f"_{small}.in": b"1\n", f"_{small}.out": b"1\n"})
        result, _ = self.check_json("--judge", "loj")
        self.assertEqual([c["number"] for c in result["cases"]], [int(small), int(large)])
        run = self.run_piped("", args=["pack", "--judge", "qduoj"])
        self.assertEqual(run.status, 0, run.stdout)
        self.assertEqual(self.read_zip("data.zip"), [("1.in", b"1\n"), ("1.out", b"1\n"), ("2.in", b"2\n"), ("2.out", b"2\n")])

    @skip_on_wine("file permissions")
    def test_an_unreadable_file_is_one_problem_among_the_others(self):
        self.put_files({**CLEAN, "_2.in": b"5 6\r\n", "_3.in": b"1 2\n", "_3.out": b"3\n"})
        os.chmod(os.path.join(self.folder, "_2.out"), 0)
        os.chmod(os.path.join(self.folder, "_3.in"), 0)  # a copy of _1.in: no longer compared
        run = self.run_piped("", args=["check", "--json", "--judge", "loj"], unprivileged=True)
        result = json.loads(run.stdout)
        got = [(p["kind"], p["file"], p.get("reason")) for p in result["problems"]]
        self.assertEqual(got, [("crlf", "_2.in", None), ("unreadable", "_2.out", "Permission denied"),
                               ("unreadable", "_3.in", "Permission denied")])
        self.assertEqual(run.status, 2)
        run = self.run_piped("", args=["check", "--judge", "loj"], unprivileged=True)
        self.assertIn("_2.out：无法读取：Permission denied", run.stdout)
        self.assertIn("loj", run.stdout)

    def test_human_report(self):
        self.put_files({**CLEAN, "_2.in": b"5 6\r\n"})
        run = self.run_piped("", args=["check", "--judge", "qduoj"])
        self.assertIn("测试点：2 组", run.stdout)
        self.assertIn("_2.in 第1行：CR LF 换行", run.stdout)
        self.assertIn("qduoj", run.stdout)
        self.assertIn("pack --judge qduoj 会：", run.stdout)
        self.assertEqual(run.status, 2)

    def test_check_leads_to_the_next_step(self):
        for label, files, args, lines, absent, problems in STEP_ROWS:
            with self.subTest(label):
                self.refill(files)
                run = self.run_piped("", args=["check", *args])
                report = run.stdout.splitlines()
                for line in lines:
                    self.assertIn(line, report)
                for text in absent:
                    self.assertNotIn(text, run.stdout)
                result, _ = self.check_json(*args)
                for p in problems:
                    self.assertIn(p, result["problems"])

    @skip_on_wine("the judges' code runs on the host; Chinese names take the ANSI code page under Wine")
    def test_verdicts_agree_with_the_judges_own_matching_code(self):
        node = shutil.which("node")
        for names in COMPARED_FOLDERS:
            # The archive check reads lists the folder's files in name order, as mode 9 packs them.
            names = sorted(names)
            if ON_WINDOWS and len({n.lower() for n in names}) < len(names):
                continue  # one file there
            with self.subTest(names[0]):
                self.refill({n: b"1\n" for n in names})
                result, _ = self.check_json("--judge", "dmoj", "--judge", "hydro", "--judge", "loj")
                judges = result["judges"]
                paired = len([c for c in result["cases"] if c["output"]])
                order, lost, warned = dmoj_reading(names)
                if lost or len(order) < paired:
                    self.assertFalse(judges["dmoj"]["accepts"], judges["dmoj"])
                else:
                    self.assertEqual(judges["dmoj"].get("order"), order)
                    self.assertEqual(bool(judges["dmoj"]["warnings"]), warned, judges["dmoj"])
                if node is None:
                    continue
                ports = json.loads(subprocess.run([node, "-e", JS_PORTS], input=json.dumps(names), capture_output=True,
                                                  text=True, check=True).stdout)
                for judge in ("hydro", "loj"):
                    if ports[judge] and len(ports[judge]) >= paired:
                        self.assertEqual(judges[judge].get("order"), ports[judge], judge)
                    else:
                        self.assertFalse(judges[judge]["accepts"], judge)

    def test_pack_json_and_config_texts(self):
        self.put_files({"1.in": b"1\n", "1.out": b"1\n", "x.in": b"2\n"})
        run = self.run_piped("", args=["pack", "--judge", "uoj", "--json"])
        self.assertEqual(run.status, 1)
        result = json.loads(run.stdout)
        self.assertEqual(result["archive"], "data.zip")
        self.assertEqual(result["entries"], 3)
        self.assertEqual(result["left_out"], ["x.in"])
        uoj = result["judges"]["uoj"]
        self.assertTrue(uoj["accepts"])
        self.assertEqual(uoj["config"]["file"], "problem.conf")
        with zipfile.ZipFile(os.path.join(self.folder, "data.zip")) as z:
            self.assertEqual(z.read("problem.conf").decode(), uoj["config"]["text"])
        # check shows the same text for the same folder, and codes for its reasons.
        os.remove(os.path.join(self.folder, "data.zip"))
        checked, code = self.check_json("--judge", "uoj")
        self.assertEqual(checked["judges"]["uoj"]["config"], uoj["config"])
        self.assertEqual(checked["judges"]["uoj"]["reason"]["code"], "empty-prefix")
        self.assertEqual(code, 2)
        run = self.run_piped("", args=["check", "--judge", "uoj"])
        self.assertIn("      input_pre data\n", run.stdout)
        # Without --judge, pack gives every judge's verdict on the archive it wrote.
        run = self.run_piped("", args=["pack", "--json", "-o", "all.zip"])
        self.assertEqual(sorted(json.loads(run.stdout)["judges"]), sorted(JUDGES))
        # A judge that refuses: no archive without -o, the one asked for with it.
        self.refill({"a1b2.in": b"1\n", "a1b2.out": b"1\n"})
        for args, archive in ((["pack", "--judge", "luogu", "--json"], None),
                              (["pack", "--judge", "luogu", "--json", "-o", "l.zip"], "l.zip")):
            run = self.run_piped("", args=args)
            result = json.loads(run.stdout)
            self.assertEqual(result["archive"], archive)
            self.assertEqual(result["judges"]["luogu"]["reason"]["code"], "digit-runs")
            self.assertEqual(run.status, 2)

    @skip_on_wine("names that are not UTF-8 are a POSIX matter")
    def test_json_stays_valid_for_names_that_are_not_utf8(self):
        with open(os.path.join(self.folder.encode(), b"\xff1.in"), "wb") as f:
            f.write(b"1\n")
        with open(os.path.join(self.folder.encode(), b"\xff1.out"), "wb") as f:
            f.write(b"1\n")
        run = subprocess.run([BIN, "check", "--json"], cwd=self.folder, capture_output=True, env=environment(self.folder))
        result = json.loads(run.stdout.decode("utf-8"))
        self.assertEqual(result["cases"][0]["input"], "\ufffd1.in")
        self.assertIn({"kind": "name-encoding", "file": "\ufffd1.in"}, result["problems"])
        self.assertEqual(run.returncode, 1)

    def write_zip(self, name, files, method=zipfile.ZIP_DEFLATED):
        with zipfile.ZipFile(os.path.join(self.folder, name), "w", method) as z:
            for entry, content in files.items():
                z.writestr(entry, content)

    def test_check_reads_an_archive_in_place_of_the_folder(self):
        files = {**CLEAN, "_2.in": b"5 6\r\n", "_10.in": b"1 2\n", "_10.out": b"3"}
        os.mkdir(os.path.join(self.folder, "src"))
        self.put_files(files, os.path.join(self.folder, "src"))
        folder, folder_status = self.check_json("src")
        for method in (zipfile.ZIP_DEFLATED, zipfile.ZIP_STORED):
            with self.subTest(method=method):
                self.write_zip("Data.ZIP", files, method)
                archive, status = self.check_json("Data.ZIP")
                self.assertEqual((archive["cases"], archive["problems"]), (folder["cases"], folder["problems"]))
                self.assertIn({"kind": "duplicate-input", "file": "_10.in", "same_as": "_1.in"}, archive["problems"])
                self.assertEqual({j: v["accepts"] for j, v in archive["judges"].items()},
                                 {j: v["accepts"] for j, v in folder["judges"].items()})
                self.assertEqual(status, folder_status)
        run = self.run_piped("", args=["check", "Data.ZIP", "--judge", "qduoj"])
        self.assertIn("  _10.in：与 _1.in 内容相同", run.stdout.splitlines())
        self.assertNotIn("下一步", run.stdout)  # fix and pack work on folders
        self.assertEqual(run.status, 2)

    def test_check_reads_a_package_pack_wrote_as_the_judge_does(self):
        self.refill({"P/_1.in": b"1\n", "P/_1.out": b"2\n", "P/_2.in": b"3\n", "P/_2.out": b"4\n"})
        self.assertEqual(self.run_piped("", args=["pack", "P", "--judge", "domjudge"]).status, 0)
        with zipfile.ZipFile(os.path.join(self.folder, "P", "P.zip")) as z:
            z.extractall(os.path.join(self.folder, "U"))
        # The package zipped and unpacked, then unpacked with a problem.yaml DOMjudge cannot parse.
        rows = [("the archive", "P/P.zip", None, 0, None),
                ("the unpacked folder", "U", None, 0, None),
                ("a problem.yaml with a key twice", "U", b"name: P\nname: Q\n", 2, ("bad-yaml", " 2 ")),
                ("a problem.yaml indented with a tab", "U", b"name: P\nlimits:\n\ttime_limit: 1\n", 2, ("bad-yaml", " 3 "))]
        for label, target, yaml, status, reason in rows:
            with self.subTest(label):
                if yaml is not None:
                    self.put("U/problem.yaml", yaml)
                result, code = self.check_json(target, "--judge", "domjudge")
                self.assertEqual([(c["input"], c["output"]) for c in result["cases"]],
                                 [("data/secret/1.in", "data/secret/1.ans"), ("data/secret/2.in", "data/secret/2.ans")])
                self.assertEqual(result["problems"], [])
                verdict = result["judges"]["domjudge"]
                self.assertEqual(verdict["accepts"], reason is None, verdict)
                if reason:
                    code_expected, line = reason
                    self.assertEqual(verdict["reason"]["code"], code_expected)
                    self.assertIn(line, verdict["reason"]["text"])  # the line DOMjudge's parser stops at
                else:
                    self.assertEqual(verdict["order"], ["data/secret/1.in", "data/secret/2.in"])
                self.assertEqual(code, status)

    def test_archive_rows(self):
        pair = {"_1.in": b"1\n", "_1.out": b"1\n"}
        # The folder's files, how to make the archive, the arguments, and what check says.
        rows = [
            ("entries below the top level are no cases", lambda: self.write_zip("d.zip", {"d/_1.in": b"1\n", "d/_1.out": b"1\n"}),
             ["d.zip", "--judge", "qduoj"], 2,
             ["测试点：没有找到", "  d/_1.in：不在压缩包的顶层", "  d/_1.out：不在压缩包的顶层"], []),
            ("luogu finds no case in a folder, above the archive or at an absolute path",
             lambda: self.write_zip("n.zip", {name: b"1\n" for name in ("sub/_1.in", "sub/_1.out", "../_1.in",
                                                                        "../_1.out", "/abs/_2.in", "/abs/_2.out")}),
             ["n.zip", "--judge", "luogu"], 2, ["  luogu    不接受：压缩包里没有它认得的测试点"], []),
            ("a problem package keeps its cases in folders",
             lambda: self.write_zip("p.zip", {"problem.yaml": b"name: p\n", "data/secret/1.in": b"1\n",
                                              "data/secret/1.ans": b"1\n"}),
             ["p.zip", "--judge", "domjudge"], 0, ["问题：无"], []),
            ("the problem.conf inside is the one UOJ reads",
             lambda: self.write_zip("u.zip", {"data1.in": b"1\n", "data1.out": b"1\n",
                                              "problem.conf": b"n_tests 2\ninput_pre data\ninput_suf in\n"
                                                              b"output_pre data\noutput_suf out\n"}),
             ["u.zip", "--judge", "uoj"], 2, ["problem.conf 列出的文件不在压缩包里：data2.in"], []),
            ("a damaged entry is a failure", lambda: self.damaged_zip("bad.zip", pair), ["bad.zip"], 2, [],
             ["压缩包无法读取：bad.zip：_1.out: CRC or size mismatch"]),
            ("a file that is no archive", lambda: self.put("junk.zip", b"not a zip archive, only some text"), ["junk.zip"], 2, [],
             ["压缩包无法读取：junk.zip：no end record"]),
            ("ZIP64 sizes that wrap past 2^64", lambda: self.put("wrap.zip", wrapping_zip64()), ["wrap.zip"], 2, [],
             ["压缩包无法读取：wrap.zip：central directory out of the file"]),
            ("entries that share one entry's data (a zip bomb)", lambda: self.hostile_zip("bomb.zip", "overlap"),
             ["bomb.zip"], 2, [], ["压缩包无法读取：bomb.zip：_2.in: overlaps the data of _1.in (entries that share data, as in a zip bomb)"]),
            ("an encrypted entry", lambda: self.hostile_zip("enc.zip", "encrypted"), ["enc.zip"], 2, [],
             ["压缩包无法读取：enc.zip：_1.in: encrypted (it needs a password, which no judge is given)"]),
            ("a missing archive", lambda: None, ["gone.zip"], 2, [], ["无法读取：gone.zip："]),
            ("a FIFO is not read", lambda: os.mkfifo(os.path.join(self.folder, "f.zip")) if not ON_WINDOWS else None,
             ["f.zip"], 2, [], ["无法读取：f.zip：" if ON_WINDOWS else "无法读取：f.zip：不是普通文件"]),
            ("a folder named like an archive is a folder", lambda: self.put_files(pair, self.sub("f.zip")),
             ["f.zip", "--judge", "luogu"], 0, ["测试点：1 组（_1.in … _1.in）"], []),
        ]
        for label, make, args, status, out, err in rows:
            with self.subTest(label):
                self.refill({})
                make()
                run = self.run_piped("", args=["check", *args])
                self.assertEqual(run.status, status, run.stdout + run.stderr)
                for text in out:
                    self.assertIn(text, run.stdout)
                for text in err:
                    self.assertWarned(run, text)

    def test_a_name_given_to_two_entries_is_one_file_the_later_one(self):
        path = os.path.join(self.folder, "dup.zip")
        with zipfile.ZipFile(path, "w") as z, warnings.catch_warnings():
            warnings.simplefilter("ignore")  # zipfile warns of the duplicate name it writes
            for name, content in (("_1.in", b"1 2\r\n"), ("_1.out", b"3\n"), ("_1.in", b"1 2\n")):
                z.writestr(name, content)
        result, status = self.check_json("dup.zip")
        self.assertEqual([(c["input"], c["output"]) for c in result["cases"]], [("_1.in", "_1.out")])
        self.assertEqual(result["problems"], [{"kind": "duplicate-entry", "file": "_1.in"}])  # no CR LF: the later one
        self.assertEqual(status, 1)
        run = self.run_piped("", args=["check", "dup.zip"])
        self.assertIn("_1.in：压缩包里有多个同名的条目（解压时最后一个覆盖前面的，只算一个文件）", run.stdout)

    def sub(self, name):
        path = os.path.join(self.folder, name)
        os.mkdir(path)
        return path

    def hostile_zip(self, name, kind):
        """An archive of _1.in whose records are changed: "overlap" gives it eight more central
        records (_2.in to _9.in) over _1.in's data, "encrypted" sets the encryption flag."""
        self.write_zip(name, {"_1.in": b"1 2\n" * 100_000})
        path = os.path.join(self.folder, name)
        with open(path, "rb") as f:
            data = bytearray(f.read())
        cd_at, end_at = data.find(b"PK\x01\x02"), data.find(b"PK\x05\x06")
        if kind == "encrypted":
            data[6] |= 1
            data[cd_at + 8] |= 1
        else:
            record = bytes(data[cd_at:end_at])
            records = b"".join(record.replace(b"_1.in", f"_{k}.in".encode()) for k in range(1, 10))
            data = data[:cd_at] + records + struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, 9, 9, len(records), cd_at, 0)
        with open(path, "wb") as f:
            f.write(bytes(data))

    def damaged_zip(self, name, files):
        """An archive of stored entries whose last entry's data has one byte changed."""
        self.write_zip(name, files, zipfile.ZIP_STORED)
        path = os.path.join(self.folder, name)
        with open(path, "rb") as f:
            data = bytearray(f.read())
        last = list(files.values())[-1]
        at = data.rfind(last, 0, data.find(b"PK\x01\x02"))
        data[at] ^= 1
        with open(path, "wb") as f:
            f.write(bytes(data))

    def test_help_version_and_wrong_usage(self):
        run = self.run_piped("", args=["--help"])
        for text in ("  check ", "  pack ", "  fix ", "help 命令", "评测平台（规则来源）：", "  luogu     洛谷帮助文档"):
            self.assertIn(text, run.stdout)
        self.assertEqual(run.status, 0)
        for command, texts in HELP_ROWS:
            with self.subTest(command):
                run = self.run_piped("", args=["help", command])
                self.assertEqual(run.status, 0)
                self.assertTrue(run.stdout.startswith("用法：ovelan " + command + " [目录]"), run.stdout)
                for text in texts:
                    self.assertIn(text, run.stdout)
                self.assertEqual(self.run_piped("", args=[command, "--help"]).stdout, run.stdout)
        run = self.run_piped("", args=["--version"])
        self.assertRegex(run.stdout, r"^ovelan \d+\.\d+\.\d+\n$")
        self.assertEqual(run.status, 0)
        for args, message in USAGE_ERRORS:
            with self.subTest(args):
                run = self.run_piped("", args=args)
                self.assertEqual(run.status, 64)
                self.assertEqual(run.stdout, "")
                if not ON_WINDOWS:
                    self.assertEqual(len(run.stderr.splitlines()), 1, run.stderr)
                    self.assertIn(message, run.stderr)

    def test_option_forms(self):
        os.mkdir(os.path.join(self.folder, "-d"))
        self.put_files(CLEAN, os.path.join(self.folder, "-d"))
        run = self.run_piped("", args=["check", "--json", "--judge=HYDRO,loj", "--judge", "Loj", "--", "-d"])
        result = json.loads(run.stdout)
        self.assertEqual(list(result["judges"]), ["hydro", "loj"])
        self.assertEqual(len(result["cases"]), 2)
        for command in ("check", "pack", "fix"):
            run = self.run_piped("", args=[command, "--version"])
            self.assertRegex(run.stdout, r"^ovelan \d+\.\d+\.\d+\n$")
            self.assertEqual(run.status, 0)
        self.assertEqual(sorted(os.listdir(self.folder)), ["-d"])  # nothing run
        run = self.run_piped("", args=["pack", "--", "-d", "-o", "/nonexistent/x.zip"])
        self.assertEqual(run.status, 64)  # after "--" every word is a folder
        run = self.run_piped("", args=["pack", "-o", "/nonexistent/x.zip", "--", "-d"])
        self.assertEqual(run.status, 2)
        self.assertWarned(run, "无法写入：/nonexistent：")

    def test_a_folder_that_cannot_be_read(self):
        for command in ("check", "pack", "fix"):
            with self.subTest(command):
                run = self.run_piped("", args=[command, "no-such-folder"])
                self.assertEqual(run.status, 2)
                if not ON_WINDOWS:
                    self.assertIn("no-such-folder", run.stderr + run.stdout)
                self.assertEqual(os.listdir(self.folder), [])

    def assertWarned(self, run, text):
        """`text` is a warning: on standard error (which the Wine runs cannot read), never in the report."""
        self.assertNotIn(text, run.stdout)
        if not ON_WINDOWS:
            self.assertIn(text, run.stderr)

    def test_pack_rows(self):
        for row in PACK_ROWS:
            if (row.get("posix_only") and ON_WINDOWS) or (row.get("root_only") and os.geteuid() != 0):
                continue
            with self.subTest(row["label"]):
                self.refill(row["files"])
                if row.get("setup"):
                    row["setup"](self.folder)
                run = self.run_piped("", args=row["args"])
                self.assertEqual(run.status, row["status"], (run.stdout, run.stderr))
                for text in row.get("out", []):
                    self.assertIn(text, run.stdout)
                for text in row.get("err", []):
                    self.assertWarned(run, text)
                for name, entries in row.get("archives", {}).items():
                    stored = self.read_zip(name)
                    if isinstance(entries, dict):
                        self.assertEqual(dict(stored), entries)
                    else:
                        self.assertEqual([n for n, _ in stored], entries)
                if row.get("conf"):
                    archive, entry, text = row["conf"]
                    self.assertIn(text, dict(self.read_zip(archive))[entry])
                for name, content in row.get("kept", {}).items():
                    with open(os.path.join(self.folder, name), "rb") as f:
                        self.assertEqual(f.read(), content, name)
                for name, kind in row.get("kinds", {}).items():
                    self.assertEqual(node_kind(self.folder, name), kind, name)
                for name in row.get("absent", []):
                    self.assertFalse(os.path.lexists(os.path.join(self.folder, name)), name)
                self.assertFalse([n for n in os.listdir(self.folder) if n.startswith(".")])

    @skip_on_wine("standard output on a full device or closed is set up by POSIX descriptors")
    def test_a_report_that_cannot_be_written_is_a_failure(self):
        self.put_files(CLEAN)
        for args in (["check", "--json"], ["--help"], ["--version"], ["pack"], ["fix"]):
            for where in ("/dev/full", "closed"):
                with self.subTest(args=args, stdout=where):
                    with open("/dev/full" if where == "/dev/full" else os.devnull, "wb") as sink:
                        proc = subprocess.run([BIN, *args], stdin=subprocess.DEVNULL, stdout=sink,
                                              stderr=subprocess.PIPE, cwd=self.folder, env=environment(self.folder),
                                              preexec_fn=(lambda: os.close(1)) if where == "closed" else None,
                                              timeout=60)
                    self.assertEqual(proc.returncode, 2)
                    self.assertIn("结果未能写到标准输出", proc.stderr.decode())
        with zipfile.ZipFile(os.path.join(self.folder, "data.zip")) as z:
            self.assertIsNone(z.testzip())  # never written through a descriptor left closed

    def read_zip(self, name):
        with zipfile.ZipFile(os.path.join(self.folder, name)) as z:
            self.assertIsNone(z.testzip())
            return [(i.filename, z.read(i.filename)) for i in z.infolist()]

    def test_pack_for_qduoj_renames_orders_and_converts_line_ends(self):
        self.put_files({"_10.in": b"10\r\n", "_10.out": b"100", "_2.in": b"2\n", "_2.ans": b"4\n",
                        "_3.in": b"3\n", "notes.txt": b"x"})
        run = self.run_piped("", args=["pack", "--judge", "qduoj", "--lf", "-o", "q.zip"])
        self.assertWarned(run, "未打包：_3.in")
        self.assertIn("校验通过", run.stdout)
        self.assertIn("qduoj 接受这个压缩包，2 组", run.stdout)
        self.assertEqual(run.status, 1)  # something was left out
        self.assertEqual(self.read_zip("q.zip"),
                         [("1.in", b"2\n"), ("1.out", b"4\n"), ("2.in", b"10\n"), ("2.out", b"100\n")])
        with open(os.path.join(self.folder, "_10.in"), "rb") as f:
            self.assertEqual(f.read(), b"10\r\n")  # the folder is not touched
        if not ON_WINDOWS:
            listing = subprocess.run(["unzip", "-Z1", "q.zip"], cwd=self.folder, capture_output=True, text=True)
            self.assertEqual(listing.stdout.split(), ["1.in", "1.out", "2.in", "2.out"])

    @skip_on_wine("a file-size limit is a POSIX resource limit")
    def test_pack_past_a_file_size_limit_fails_cleanly(self):
        self.put_files({"_1.in": os.urandom(200_000), "_1.out": b"1\n", "data.zip": b"old archive"})
        run = self.run_piped("", args=["pack"], file_size_limit=100_000)
        self.assertEqual(run.status, 2)
        self.assertIn("data.zip: File too large", run.stderr)
        self.assertEqual(sorted(os.listdir(self.folder)), ["_1.in", "_1.out", "data.zip"])
        with open(os.path.join(self.folder, "data.zip"), "rb") as f:
            self.assertEqual(f.read(), b"old archive")

    def test_each_fix_row(self):
        for label, files, args, after, line, status, posix_only in FIX_ROWS:
            if posix_only and ON_WINDOWS:
                continue
            with self.subTest(label):
                self.refill(files)
                if label.startswith("a read-only file"):
                    os.chmod(os.path.join(self.folder, "_1.in"), 0o444)
                # A temporary file that cannot be written whole.
                size_limit = 100_000 if label.startswith("a failure") else None
                run = self.run_piped("", args=["fix", *args], file_size_limit=size_limit)
                for name, content in after.items():
                    with open(os.path.join(self.folder, name), "rb") as f:
                        self.assertEqual(f.read(), content)
                self.assertEqual(sorted(os.listdir(self.folder)), sorted(files))  # no temporary file left
                stream, text = line
                if stream == "out":
                    self.assertIn(text, run.stdout)
                elif not ON_WINDOWS:
                    self.assertIn(text, run.stderr)
                    self.assertNotIn("没有需要修改的文件", run.stdout)
                    self.assertNotIn("将修改", run.stdout)
                self.assertEqual(run.status, status, run.stdout + run.stderr)
                if status == 0 and "--dry-run" not in args:
                    again = self.run_piped("", args=["fix", *args])
                    self.assertIn("没有需要修改的文件", again.stdout)  # a second fix changes nothing

    @skip_on_wine("a folder's permissions bind only POSIX")
    def test_a_writable_file_in_a_read_only_folder_fails_and_the_dry_run_says_so(self):
        # fix writes its temporary file beside the file, so the run fails there; the dry run
        # says the same, with the same status.
        for args, line in ((["fix", "ro"], "修改失败：_1.in：Permission denied"),
                           (["fix", "--dry-run", "ro"], "将修改失败（临时文件要写在文件所在的目录）：_1.in：Permission denied")):
            with self.subTest(args=args):
                folder = os.path.join(self.folder, "ro")
                if os.path.isdir(folder):
                    os.chmod(folder, 0o755)
                self.refill({"ro/_1.in": b"1\r\n"})
                os.chmod(os.path.join(folder, "_1.in"), 0o666)
                os.chmod(folder, 0o555)
                run = self.run_piped("", args=args, unprivileged=True)
                os.chmod(folder, 0o755)
                self.assertIn(line, run.stderr)
                self.assertNotIn("将修改 _1.in", run.stdout)
                self.assertEqual(run.status, 2, run.stdout + run.stderr)
                self.assertEqual(os.listdir(folder), ["_1.in"])
                self.assertEqual(self.read_bytes("ro/_1.in"), b"1\r\n")

    def test_fix_removes_the_temporary_files_a_kill_left_and_a_dry_run_names_them(self):
        files = {"_1.in": b"1\n", "._1.out.4242.2.tmp": b"half", "._1.in.Ab3xZ9": b"x", ".notes.txt.backup": b"mine"}
        self.refill(files)
        run = self.run_piped("", args=["fix", "--dry-run"])
        self.assertEqual(run.status, 0, run.stderr)
        self.assertIn("将删除临时文件：._1.out.4242.2.tmp", run.stdout)
        self.assertEqual(sorted(os.listdir(self.folder)), sorted(files))
        run = self.run_piped("", args=["fix"])
        self.assertEqual(run.status, 0, run.stderr)
        self.assertIn("已删除临时文件：._1.in.Ab3xZ9", run.stdout)
        self.assertNotIn("没有需要修改的文件", run.stdout)
        self.assertEqual(sorted(os.listdir(self.folder)), [".notes.txt.backup", "_1.in"])
        self.assertIn("没有需要修改的文件", self.run_piped("", args=["fix"]).stdout)

    @skip_on_wine("SIGKILL is POSIX")
    def test_check_names_the_temporary_file_of_a_gen_killed_outright(self):
        # gen --cases 2917 /bin/sleep runs `sleep 2917` into _2917.in through a temporary file.
        self.refill({})
        proc = subprocess.Popen([BIN, "gen", "--cases", "2917", "/bin/sleep"], cwd=self.folder,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 60
        while not [n for n in os.listdir(self.folder) if n.endswith(".tmp")]:
            self.assertLess(time.monotonic(), deadline)
            time.sleep(0.001)
        proc.kill()
        proc.wait(timeout=60)
        for pid in os.listdir("/proc"):  # the sleeper outlives a SIGKILL of its runner
            try:
                with open(f"/proc/{pid}/cmdline", "rb") as f:
                    if f.read() == b"/bin/sleep\x002917\x00":
                        os.kill(int(pid), signal.SIGKILL)
            except OSError:
                continue
        [left] = os.listdir(self.folder)
        result, _ = self.check_json()
        self.assertIn({"kind": "leftover-temporary", "file": left}, result["problems"])
        self.run_piped("", args=["fix"])
        self.assertEqual(os.listdir(self.folder), [])

    @skip_on_wine("links, owners and signals are POSIX")
    def test_fix_keeps_links_owners_and_removes_its_temporary_file_when_killed(self):
        outside = tempfile.mkdtemp(prefix="ovelan-outside-")
        self.addCleanup(shutil.rmtree, outside, ignore_errors=True)
        os.mkdir(os.path.join(self.folder, "sub"))
        self.put_files({"sub/real.in": b"1\r\n", "_3.in": b"3\r\n"})
        with open(os.path.join(outside, "far.in"), "wb") as f:
            f.write(b"2\r\n")
        os.symlink("sub/real.in", os.path.join(self.folder, "_1.in"))
        os.symlink(os.path.join(outside, "far.in"), os.path.join(self.folder, "_2.in"))
        os.link(os.path.join(self.folder, "_3.in"), os.path.join(outside, "other-name"))
        if os.geteuid() == 0:
            os.chown(os.path.join(self.folder, "_3.in"), 65534, 65534)
        run = self.run_piped("", args=["fix"])
        self.assertEqual(run.status, 1, run.stderr)
        self.assertTrue(os.path.islink(os.path.join(self.folder, "_1.in")))  # still a link
        self.assertEqual(self.read_bytes("sub/real.in"), b"1\n")
        self.assertIn("跳过（符号链接指向目录以外的文件）：_2.in", run.stderr)
        self.assertEqual(self.read_bytes(os.path.join(outside, "far.in")), b"2\r\n")
        # The hard link is rewritten through the same file: both names see the repair.
        self.assertEqual(self.read_bytes(os.path.join(outside, "other-name")), b"3\n")
        self.assertEqual(os.stat(os.path.join(outside, "other-name")).st_nlink, 2)
        if os.geteuid() == 0:
            st = os.stat(os.path.join(self.folder, "_3.in"))
            self.assertEqual((st.st_uid, st.st_gid), (65534, 65534))
        # Owner and group of a file with one name stay too (rename path).
        self.refill({"_4.in": b"4\r\n"})
        if os.geteuid() == 0:
            os.chown(os.path.join(self.folder, "_4.in"), 65534, 65534)
            self.run_piped("", args=["fix"])
            st = os.stat(os.path.join(self.folder, "_4.in"))
            self.assertEqual((st.st_uid, st.st_gid), (65534, 65534))
        # Killed while the temporary file is written, fix leaves no temporary file.
        for sig in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
            with self.subTest(signal=sig):
                self.refill({"_1.in": b"1 2\r\n" * (4 << 20)})
                proc = subprocess.Popen([BIN, "fix"], cwd=self.folder, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
                deadline = time.monotonic() + 60
                # Polls until the temporary file is being written.
                while proc.poll() is None and not [e for e in os.scandir(self.folder)
                                                   if e.name.startswith(".") and e.stat().st_size > 0]:
                    self.assertLess(time.monotonic(), deadline)
                    time.sleep(0.001)
                proc.send_signal(sig)
                self.assertEqual(proc.wait(timeout=60), -sig)
                self.assertEqual(os.listdir(self.folder), ["_1.in"])

    @skip_on_wine("a file written to by another program meanwhile")
    def test_fix_leaves_a_file_that_changes_meanwhile(self):
        path = self.put("_1.in", b"1 2\r\n" * (3 << 20))
        stop = threading.Event()

        def keep_appending():
            with open(path, "ab", buffering=0) as f:
                while not stop.is_set():
                    f.write(b"3\r\n")
                    stop.wait(0.0005)
        writer = threading.Thread(target=keep_appending)
        writer.start()
        try:
            run = self.run_piped("", args=["fix"])
        finally:
            stop.set()
            writer.join()
        self.assertIn("未修改（修改过程中文件被改动）：_1.in", run.stderr)
        self.assertEqual(run.status, 2)
        self.assertEqual(os.listdir(self.folder), ["_1.in"])
        with open(path, "rb") as f:
            self.assertEqual(f.read(10), b"1 2\r\n1 2\r\n")  # not replaced

    @skip_on_wine("an address-space limit is a POSIX resource limit")
    @unittest.skipIf("ASAN_OPTIONS" in os.environ, "AddressSanitizer needs more address space than the limit")
    def test_fix_streams_a_file_larger_than_its_memory(self):
        limit = 32 << 20
        line = b"1 2 3 4 5 6 7\r\n"
        self.put_files({"_1.in": line * ((limit + (32 << 20)) // len(line)), "_1.out": b""})
        with open(os.path.join(self.folder, "_1.out"), "wb") as f:  # sparse and binary: left at once
            f.truncate(limit * 4)

        def limited():
            resource.setrlimit(resource.RLIMIT_AS, (limit, limit))
        proc = subprocess.run([BIN, "fix"], cwd=self.folder, capture_output=True, preexec_fn=limited, timeout=300)
        self.assertEqual(proc.returncode, 1, proc.stderr)
        self.assertIn("已修改 _1.in：CR LF 改为 LF", proc.stdout.decode())
        self.assertIn("跳过（不是纯文本）：_1.out", proc.stderr.decode())
        size = os.path.getsize(os.path.join(self.folder, "_1.in"))
        self.assertEqual(size, (limit + (32 << 20)) // len(line) * (len(line) - 1))
        with open(os.path.join(self.folder, "_1.in"), "rb") as f:
            self.assertEqual(f.read(64), (b"1 2 3 4 5 6 7\n" * 5)[:64])

    def test_fix_rewrites_only_text_files_that_need_it(self):
        self.put_files({"_1.in": b"1 \r\n2\r\n", "_1.out": b"3", "_2.in": b"ok\n",
                        "_2.out": "x\n".encode("utf-16")})
        if not ON_WINDOWS:
            os.chmod(os.path.join(self.folder, "_1.in"), 0o640)
        run = self.run_piped("", args=["fix"])
        self.assertIn("已修改 _1.in：CR LF 改为 LF", run.stdout)
        self.assertIn("已修改 _1.out：补上末尾换行", run.stdout)
        if not ON_WINDOWS:  # Wine's standard error is not kept
            self.assertIn("跳过（不是纯文本）：_2.out", run.stderr)
        self.assertNotIn("_2.in", run.stdout)
        self.assertEqual(run.status, 1)
        files = {}
        for n in os.listdir(self.folder):
            with open(os.path.join(self.folder, n), "rb") as f:
                files[n] = f.read()
        self.assertEqual(files["_1.in"], b"1 \n2\n")
        self.assertEqual(files["_1.out"], b"3\n")
        self.assertEqual(files["_2.out"], "x\n".encode("utf-16"))
        self.assertEqual(sorted(files), ["_1.in", "_1.out", "_2.in", "_2.out"])
        if not ON_WINDOWS:
            self.assertEqual(stat.S_IMODE(os.stat(os.path.join(self.folder, "_1.in")).st_mode), 0o640)
        run = self.run_piped("", args=["fix", "--trim"])
        self.assertIn("已修改 _1.in：删去行末空白", run.stdout)
        run = self.run_piped("", args=["fix"])
        self.assertIn("没有需要修改的文件", run.stdout)


if __name__ == "__main__":
    unittest.main()
