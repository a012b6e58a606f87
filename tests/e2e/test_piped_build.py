"""ovelan init and ovelan build against the real binary: the data written where check reads
it, the cache (nothing runs again, a changed line or validator runs only what it must, a failure
is not kept), and each fault of the problem file with its place. The programs are small Python
scripts that note each run in runs.log."""
import json
import os
import re
import shutil
import signal
import subprocess
import threading
import unittest
import zipfile

import yaml

import judge_readers
from harness import BIN, ON_WINDOWS, PipedTest, environment


def setUpModule():
    # The programs here are Python scripts and g++ builds of Linux: ovelan.exe under Wine finds
    # no Python and cannot start an ELF program, so every build would fail to start there.
    if ON_WINDOWS:
        raise unittest.SkipTest("the problem's programs are Linux programs")

# Each program appends its name and arguments to runs.log, so a test sees what ran.
LOG = "import sys\nwith open('runs.log', 'a') as log:\n    log.write(' '.join(['{name}'] + sys.argv[1:]) + '\\n')\n"
GEN = LOG.format(name="gen") + (
    "import os, random\n"
    "if os.path.exists('fail'):\n    sys.exit('gen: told to fail')\n"
    "if os.path.exists('raise'):\n    raise ValueError('gen: told to raise')\n"
    "if os.path.exists('empty'):\n    sys.stderr.write('gen: told to write nothing\\n')\n    sys.exit(0)\n"
    "random.seed(int(sys.argv[2]))\n"
    "n = int(sys.argv[1])\n"
    "print(random.randint(0, n), random.randint(0, n))\n")
# Refuses as a testlib validator does: "FAIL …" on standard error and status 3; or, told so,
# with no message, or dies by a signal.
VAL = LOG.format(name="val") + (
    "import os, signal\n"
    "if os.path.exists('val-crash'):\n    os.kill(os.getpid(), signal.SIGKILL)\n"
    "data = sys.stdin.read().split()\n"
    "most = 100 if sys.argv[1:] == ['--group', 'small'] else 10**9\n"
    "if len(data) != 2 or max(map(int, data)) > most:\n"
    "    if not os.path.exists('val-mute'):\n"
    "        sys.stderr.write('FAIL Integer parameter [name=a] equals to ' + data[0] + ', violates the range [0, '"
    " + str(most) + '] (stdin, line 1)\\n')\n"
    "    sys.exit(3)\n")
STD = LOG.format(name="std") + "print(sum(map(int, sys.stdin.read().split())))\n"

# Wrong when A > 100 (never in subtask small); spins past any limit when A > 100.
WRONG = LOG.format(name="wrong") + "a, b = map(int, sys.stdin.read().split())\nprint(a + b + (a > 100))\n"
SLOW = LOG.format(name="slow") + (
    "import time\na, b = map(int, sys.stdin.read().split())\n"
    "while a > 100 and time.process_time() < 30:\n    pass\nprint(a + b)\n")
SOLUTIONS = """
[[solutions]]
file = "wrong.py"
expect = "wrong_answer"
subtasks = { small = "accepted" }

[[solutions]]
file = "slow.py"
expect = "time_limit"
subtasks = { small = "accepted" }
"""

PROBLEM = """name = "aplusb"
validator = "val.py"
main = "std.py"
samples = [{ in = "1 2\\n" }, "copy hand.in"]

[[subtasks]]
name = "small"
score = 40
tests = ["gen 10 {seed} > $", "repeat 2 gen 100 {seed}"]

[[subtasks]]
name = "large"
score = 60
depends = ["small"]
tests = ["gen 1000000 {seed}"]
"""


class ProblemFolder(PipedTest):
    """A folder with the problem above and its programs; build() runs ovelan build there."""

    def setUp(self):
        super().setUp()
        self.put("gen.py", GEN)
        self.put("val.py", VAL)
        self.put("std.py", STD)
        self.put("hand.in", "5 6\n")
        self.put("ovelan.toml", PROBLEM)

    def build(self, *args):
        if os.path.exists(os.path.join(self.folder, "runs.log")):
            os.remove(os.path.join(self.folder, "runs.log"))
        return self.run_piped("", timeout=600, args=["build", "-j", "2"] + list(args))

    def runs(self, run):
        log = run.file("runs.log") or ""
        return sorted(line.split()[0] for line in log.splitlines())


class BuildTest(ProblemFolder):
    def test_data_in_file_order_then_nothing_runs_again(self):
        run = self.build()
        self.assertEqual(run.status, 0, run.stderr)
        data = [f for f in run.files() if f.endswith((".in", ".out")) and f.startswith("_")]
        self.assertEqual(data, sorted(f"_{n}.{e}" for n in range(1, 7) for e in ("in", "out")))
        self.assertEqual(run.file("_1.in"), "1 2\n")
        self.assertEqual(run.file("_1.out"), "3\n")
        self.assertEqual(run.file("_2.in"), "5 6\n")
        self.assertEqual(run.file("_2.out"), "11\n")
        a, b = map(int, run.file("_6.in").split())
        self.assertEqual(run.file("_6.out"), f"{a + b}\n")
        # 4 generated; 2 samples validated without a group, 3 + 1 with theirs; 6 answers.
        self.assertEqual(self.runs(run), ["gen"] * 4 + ["std"] * 6 + ["val"] * 6)
        self.assertIn("完成", run.stdout)
        check = self.run_piped("", args=["check"])
        self.assertIn("6", check.stdout)

        again = self.build()
        self.assertEqual(again.status, 0, again.stderr)
        self.assertEqual(self.runs(again), [])
        self.assertIn("数据：更新 0 个文件，未变 12", again.stdout)

    def test_check_tells_what_each_judge_cannot_express_of_the_subtasks(self):
        # The hand-written sample in a folder of its own, where check does not take it for data.
        os.mkdir(os.path.join(self.folder, "samples"))
        os.rename(os.path.join(self.folder, "hand.in"), os.path.join(self.folder, "samples", "hand.in"))
        self.put("ovelan.toml", PROBLEM.replace("copy hand.in", "copy samples/hand.in"))
        self.assertEqual(self.build().status, 0)
        check = self.run_piped("", args=["check"])
        self.assertEqual(check.status, 0, check.stdout + check.stderr)
        self.assertIn("子任务（ovelan.toml）在各平台：", check.stdout)
        for judge, says in (("hydro", "能照写的表达"), ("uoj", "能照写的表达"), ("dmoj", "能照写的表达"),
                            ("domjudge", "不支持子任务依赖"), ("qduoj", "不支持子任务：每个子任务的分数平分"),
                            ("loj", "子任务在平台的题目编辑页里设置")):
            self.assertRegex(check.stdout, "\n  " + judge + "：" + says)
        # Asked for by name, a judge that loses something is a warning.
        named = self.run_piped("", args=["check", "--judge", "luogu", "--json"])
        self.assertEqual(named.status, 1, named.stdout)
        report = json.loads(named.stdout)
        self.assertEqual(report["subtasks"]["luogu"]["losses"][0]["code"], "dependencies-copied")
        self.assertEqual(self.run_piped("", args=["check", "--judge", "hydro"]).status, 0)

    def test_pack_writes_subtasks_for_hydro_uoj_and_dmoj_and_tells_what_other_judges_lose(self):
        os.mkdir(os.path.join(self.folder, "samples"))
        os.rename(os.path.join(self.folder, "hand.in"), os.path.join(self.folder, "samples", "hand.in"))
        problem = PROBLEM.replace("copy hand.in", "copy samples/hand.in")
        self.put("chk.py", "import sys\nsys.exit(0)\n")
        self.put("ovelan.toml", problem.replace('main = "std.py"', 'main = "std.py"\nchecker = "chk.py"'))
        run = self.build()
        self.assertEqual(run.status, 0, run.stdout + run.stderr)
        packed = self.run_piped("", args=["pack", "--judge", "hydro", "--json"])
        self.assertEqual(packed.status, 0, packed.stdout + packed.stderr)
        with zipfile.ZipFile(os.path.join(self.folder, "data.zip")) as archive:
            names = set(archive.namelist())
            config = yaml.safe_load(archive.read("config.yaml"))
            self.assertEqual(archive.read("chk.py"), b"import sys\nsys.exit(0)\n")
        # As Hydro reads it: testlib checker by file name, subtasks by id with their cases.
        self.assertEqual((config["checker_type"], config["checker"]), ("testlib", "chk.py"))
        self.assertEqual([(s["id"], s["score"], s["type"], s.get("if")) for s in config["subtasks"]],
                         [(1, 40, "min", None), (2, 60, "min", [1])])
        self.assertEqual([[c["input"] for c in s["cases"]] for s in config["subtasks"]],
                         [["_3.in", "_4.in", "_5.in"], ["_6.in"]])
        for s in config["subtasks"]:
            for c in s["cases"]:
                self.assertIn(c["input"], names)
                self.assertIn(c["output"], names)
        # UOJ: samples as example tests, the subtasks as runs of data numbers; its checker must
        # be C++, so the Python one stays out and the setter is told.
        uoj = self.run_piped("", args=["pack", "--judge", "uoj", "--json", "-o", "uoj.zip"])
        self.assertEqual(uoj.status, 1, uoj.stdout + uoj.stderr)
        self.assertEqual(json.loads(uoj.stdout)["subtask_notes"], ["checker-not-packed"])
        with zipfile.ZipFile(os.path.join(self.folder, "uoj.zip")) as archive:
            conf = dict(line.split(" ", 1) for line in archive.read("problem.conf").decode().splitlines())
            with open(os.path.join(self.folder, "_2.in"), "rb") as sample:
                self.assertEqual(archive.read("ex_data2.in"), sample.read())
            self.assertEqual(sorted(archive.namelist()), sorted(
                ["problem.conf"] + [f"ex_data{k}.{e}" for k in (1, 2) for e in ("in", "out")] +
                [f"data{k}.{e}" for k in range(1, 5) for e in ("in", "out")]))
        self.assertEqual({k: conf[k] for k in ("n_tests", "n_ex_tests", "n_sample_tests", "n_subtasks",
                                              "subtask_end_1", "subtask_score_1", "subtask_end_2",
                                              "subtask_score_2", "subtask_dependence_2")},
                         {"n_tests": "4", "n_ex_tests": "2", "n_sample_tests": "2", "n_subtasks": "2",
                          "subtask_end_1": "3", "subtask_score_1": "40", "subtask_end_2": "4",
                          "subtask_score_2": "60", "subtask_dependence_2": "1"})
        # DMOJ: the samples worth nothing, then a batch per subtask, as DMOJ's init.yml reader takes them.
        dmoj = self.run_piped("", args=["pack", "--judge", "dmoj", "--json", "-o", "dmoj.zip"])
        self.assertEqual(json.loads(dmoj.stdout)["subtask_notes"], [])
        init = yaml.safe_load(self.read_text("init.yml"))
        self.assertEqual(init["checker"], {"name": "bridged", "args": {"files": "chk.py", "type": "testlib"}})
        self.assertEqual([(case.get("in"), case["points"]) for case in init["test_cases"]],
                         [("_1.in", 0), ("_2.in", 0), (None, 40), (None, 60)])
        self.assertEqual([[c["in"] for c in case["batched"]] for case in init["test_cases"][2:]],
                         [["_3.in", "_4.in", "_5.in"], ["_6.in"]])
        self.assertEqual(init["test_cases"][3]["dependencies"], [1])
        self.assertNotIn("dependencies", init["test_cases"][2])
        human = self.run_piped("", args=["pack", "--judge", "luogu", "-o", "luogu.zip"])
        self.assertIn("注意：luogu：检查器不能随数据上传：需要在题目设置里另外配置", human.stdout)

    def read_text(self, name):
        with open(os.path.join(self.folder, name), encoding="utf-8") as f:
            return f.read()

    def test_a_changed_line_remakes_only_its_cases_and_a_changed_validator_validates_all(self):
        self.assertEqual(self.build().status, 0)
        before = self.run_piped("", args=["check"]).file("_3.in")
        self.put("ovelan.toml", PROBLEM.replace("gen 1000000 {seed}", "gen 999 {seed}"))
        run = self.build()
        self.assertEqual(run.status, 0, run.stderr)
        self.assertEqual(self.runs(run), ["gen", "std", "val"])
        self.assertEqual(run.file("_3.in"), before)

        self.put("val.py", VAL + "# edited\n")
        run = self.build()
        self.assertEqual(run.status, 0, run.stderr)
        self.assertEqual(self.runs(run), ["val"] * 6)

    def test_a_data_file_edited_by_hand_is_restored_even_at_the_same_size(self):
        self.assertEqual(self.build().status, 0)
        self.put("_2.in", "9 9\n")  # the same size as "5 6\n"
        os.utime(os.path.join(self.folder, "_2.out"), ns=(0, 0))  # touched, not changed
        run = self.build()
        self.assertEqual(run.status, 0, run.stderr)
        self.assertEqual(self.runs(run), [])
        self.assertEqual(run.file("_2.in"), "5 6\n")
        self.assertIn("数据：更新 1 个文件，未变 11", run.stdout)

    def test_the_same_input_twice_in_a_subtask_is_made_once_and_warned_of(self):
        self.put("ovelan.toml", PROBLEM.replace('"repeat 2 gen 100 {seed}"', '"repeat 2 gen 100 {seed}", "gen 10 7", "gen 10 7"'))
        run = self.build()
        self.assertEqual(run.status, 0, run.stderr)
        self.assertEqual(run.file("_6.in"), run.file("_7.in"))
        self.assertEqual(run.file("_6.out"), run.file("_7.out"))
        self.assertIsNotNone(run.file("_7.out"))
        self.assertIn("子任务 small 里有相同的输入：第 6 组", run.stderr)
        # One generator, validator and main run for the pair.
        self.assertEqual(self.runs(run), ["gen"] * 5 + ["std"] * 7 + ["val"] * 7)

    def test_removed_cases_take_their_files_with_them(self):
        self.assertEqual(self.build().status, 0)
        self.put("ovelan.toml", PROBLEM.replace('"repeat 2 gen 100 {seed}"', '"gen 100 {seed}"'))
        run = self.build()
        self.assertEqual(run.status, 0, run.stderr)
        self.assertIsNone(run.file("_6.in"))
        self.assertIsNone(run.file("_6.out"))
        self.assertIn("删除多余的 2", run.stdout)

    def test_a_failing_generator_is_named_by_its_line_and_not_cached_and_the_data_stays(self):
        # setUp's build wrote the data; a failing build leaves every file of it as it was.
        def read(name):
            with open(os.path.join(self.folder, name), "rb") as f:
                return f.read()
        data = {name: read(name) for name in os.listdir(self.folder) if name.startswith("_")}
        place = "第 3 组（ovelan.toml:9:10 gen 10 {seed} > $）："
        rows = [
            # the file that tells gen how to fail, the line on standard error
            ("fail", place + "生成器失败：RE（退出码 1）：gen: told to fail"),
            ("raise", place + "生成器失败：RE（退出码 1）：ValueError: gen: told to raise"),
            ("empty", place + "生成器没有输出任何内容：gen: told to write nothing"),
        ]
        for how, line in rows:
            with self.subTest(how):
                self.put(how, "")
                run = self.build()
                os.remove(os.path.join(self.folder, how))
                self.assertEqual(run.status, 2)
                self.assertIn(line, run.stderr.splitlines())
                self.assertIn("数据：未改动（有测试点没能生成输入或写出答案）", run.stdout)
                self.assertEqual({name: read(name) for name in data}, data)
                self.assertEqual(sorted(n for n in os.listdir(self.folder) if n.startswith("_")), sorted(data))
        run = self.build()
        self.assertEqual(run.status, 0, run.stderr)
        self.assertEqual(self.runs(run).count("gen"), 4)

    def test_a_validator_refusal_names_case_subtask_and_message(self):
        self.put("ovelan.toml", PROBLEM.replace("gen 10 {seed} > $", "gen 1000 {seed} > $"))
        place = r"第 3 组（ovelan\.toml:9:10 gen 1000 \{seed\} > \$）："
        rows = [
            # (file that changes the validator, status, what the build says of case 3)
            (None, 1, place + r"校验器拒绝（子任务 small）：FAIL Integer parameter \[name=a\] equals to \d+, "
                      r"violates the range \[0, 100\] \(stdin, line 1\)\n"),
            ("val-mute", 1, place + r"校验器拒绝（子任务 small）：（没有说明，退出码 3）\n"),
            ("val-crash", 2, place + r"校验器无法运行（子任务 small）：RE（信号 SIGKILL）\n"),
        ]
        for switch, status, message in rows:
            with self.subTest(switch):
                if switch:
                    self.put(switch, "")
                run = self.build()
                self.assertEqual(run.status, status, run.stderr)
                self.assertRegex(run.stderr, message)
                self.assertNotIn("退出码 3）：", run.stderr)
                if switch:
                    os.remove(os.path.join(self.folder, switch))
        # The refused input is still written, so it can be looked at.
        self.assertIsNotNone(run.file("_3.in"))
        run = self.build()
        self.assertEqual(run.status, 1)
        self.assertIn("val", self.runs(run))

    def test_faults_of_the_file_name_their_place_and_nothing_runs(self):
        rows = [
            ("time_limt = 1\n" + PROBLEM, "ovelan.toml:1:1: time_limt: 未知的键；是不是 time_limit？"),
            (PROBLEM.replace('depends = ["small"]', 'depends = ["large"]'),
             "ovelan.toml:14:12: subtasks[2].depends: 子任务不能依赖自己"),
            (PROBLEM + "[[solutions]]\nfile = 'nope.py'\n", "ovelan.toml:17:8: solutions[1].file: 找不到文件：nope.py"),
            (PROBLEM.replace("gen 10 {seed} > $", "gen 'open"), "ovelan.toml:9:10: subtasks[1].tests[1]: 无法拆分"),
            ("name = 'x\n", "ovelan.toml:1:"),
        ]
        for text, message in rows:
            self.put("ovelan.toml", text)
            run = self.build()
            self.assertEqual(run.status, 2, text)
            self.assertIn(message, run.stderr)
            self.assertEqual(self.runs(run), [])

    def test_usage_and_clean(self):
        self.assertEqual(self.run_piped("", args=["build", "--bogus"]).status, 64)
        self.assertEqual(self.run_piped("", args=["build", "a", "b"]).status, 64)
        self.assertEqual(self.build().status, 0)
        self.assertTrue(os.path.isdir(os.path.join(self.folder, ".ovelan-cache")))
        for jobs in (["-j1"], ["--jobs=1"], ["-j", "1"]):
            self.assertEqual(self.run_piped("", args=["build"] + jobs).status, 0, jobs)
        self.assertEqual(self.run_piped("", args=["build", "--jobs=0"]).status, 64)
        run = self.run_piped("", args=["build", "--clean"])
        self.assertEqual(run.status, 0)
        self.assertFalse(os.path.exists(os.path.join(self.folder, ".ovelan-cache")))
        self.assertIsNotNone(run.file("_1.in"))


class ProblemFolderCommandsTest(ProblemFolder):
    """test and run in a problem folder: subtasks scored from ovelan.toml, outputs where build
    writes them."""

    def test_test_scores_each_subtask_with_its_dependencies(self):
        self.assertEqual(self.build().status, 0)
        # wrong.py errs only when A > 100 (subtask large); off_small.py only when A <= 10 (a case
        # of small, and the samples), so large, which depends on small, earns nothing either.
        self.put("wrong.py", WRONG)
        self.put("off_small.py", "import sys\na, b = map(int, sys.stdin.read().split())\nprint(a + b + (a <= 10))\n")
        rows = [
            ("std.py", 0, ["子任务 small：通过 3 / 3，得分 40 / 40", "子任务 large：通过 1 / 1，得分 60 / 60", "总分：100 / 100"]),
            ("wrong.py", 1, ["子任务 small：通过 3 / 3，得分 40 / 40", "子任务 large：通过 0 / 1，得分 0 / 60", "总分：40 / 100"]),
            ("off_small.py", 1, ["子任务 large：通过 1 / 1，得分 0 / 60（依赖的子任务未通过：small）", "总分：0 / 100"]),
        ]
        for solution, status, lines in rows:
            run = self.run_piped("", args=["test", solution])
            self.assertEqual(run.status, status, run.stdout + run.stderr)
            for line in lines:
                self.assertIn(line, run.stdout, solution)
        report = json.loads(self.run_piped("", args=["test", "--json", "off_small.py"]).stdout)
        self.assertEqual(report["score"], {"earned": 0, "total": 100})
        self.assertEqual([(s["name"], s["earned"], s["failed_depends"]) for s in report["subtasks"]],
                         [("small", 0, []), ("large", 0, ["small"])])

    def test_test_judges_with_the_problems_checker_and_limits_unless_told_otherwise(self):
        # The checker accepts an answer off by one, as wrong.py's is when A > 100 (subtask large).
        checker = ("import sys\nout, ans = (int(open(p).read()) for p in sys.argv[2:4])\n"
                   "sys.stderr.write('off by %d\\n' % (out - ans))\nsys.exit(0 if abs(out - ans) <= 1 else 1)\n")
        self.put("chk.py", checker)
        self.put("wrong.py", WRONG)
        self.put("ovelan.toml", PROBLEM.replace('main = "std.py"', 'main = "std.py"\nchecker = "chk.py"\n'
                                                'time_limit = 2\nmemory_limit = 64'))
        self.assertEqual(self.build().status, 0)
        rows = [
            # options, status, line on standard error (None: none), total score
            ([], 0, "按 ovelan.toml：检查器 chk.py，时限 2 秒，内存 64 MiB（命令行的选项优先）", "100"),
            (["-t", "3", "-m", "100"], 0, "按 ovelan.toml：检查器 chk.py（命令行的选项优先）", "100"),
            (["--exact"], 1, "按 ovelan.toml：时限 2 秒，内存 64 MiB（命令行的选项优先）", "40"),
        ]
        for options, status, line, score in rows:
            with self.subTest(options=options):
                run = self.run_piped("", args=["test"] + options + ["wrong.py"])
                self.assertEqual(run.status, status, run.stdout + run.stderr)
                self.assertIn(line, run.stderr.splitlines())
                self.assertIn(f"总分：{score} / 100", run.stdout)
        self.assertIn("    检查器：off by 1", self.run_piped("", args=["test", "wrong.py"]).stdout.splitlines())

    def test_test_takes_the_time_limit_build_derived_for_this_file_or_says_it_takes_the_default(self):
        self.assertEqual(self.build().status, 0)  # time_limit = "auto": main's 2 x, rounded up to 1 s
        derived = "按 ovelan.toml：时限 1 秒（time_limit = \"auto\"：上次 ovelan build 推出的），内存 256 MiB（命令行的选项优先）"
        default = ("按 ovelan.toml：时限 5 秒（默认值：time_limit = \"auto\"，还没有 ovelan build 为现在的 ovelan.toml "
                   "推出时限），内存 256 MiB（命令行的选项优先）")
        rows = [(PROBLEM, derived), (PROBLEM + "# edited since\n", default), (PROBLEM, derived)]
        for text, line in rows:
            self.put("ovelan.toml", text)
            run = self.run_piped("", args=["test", "std.py"])
            self.assertEqual(run.status, 0, run.stderr)
            self.assertIn(line, run.stderr.splitlines())
        shutil.rmtree(os.path.join(self.folder, ".ovelan-cache"))
        self.assertIn(default, self.run_piped("", args=["test", "std.py"]).stderr.splitlines())

    def test_run_writes_the_answer_build_writes_and_a_broken_file_stops_it(self):
        self.assertEqual(self.build().status, 0)
        os.remove(os.path.join(self.folder, "_3.out"))
        self.put("_3.ans", "kept\n")
        run = self.run_piped("", args=["run", "std.py"])
        self.assertEqual(run.status, 0, run.stderr)
        a, b = map(int, run.file("_3.in").split())
        self.assertEqual(run.file("_3.out"), f"{a + b}\n")
        self.assertEqual(run.file("_3.ans"), "kept\n")
        self.put("ovelan.toml", "time_limt = 1\n" + PROBLEM)
        for command in (["run", "std.py"], ["test", "std.py"]):
            run = self.run_piped("", args=command)
            self.assertEqual(run.status, 2, command)
            self.assertIn("ovelan.toml:1:1: time_limt:", run.stderr)


class SolutionsTest(ProblemFolder):
    def setUp(self):
        super().setUp()
        self.put("wrong.py", WRONG)
        self.put("slow.py", SLOW)

    def test_expected_verdicts_by_subtask_and_the_time_limit_with_its_numbers(self):
        self.put("ovelan.toml", "time_limit = 1\n" + PROBLEM + SOLUTIONS)
        run = self.build()
        self.assertEqual(run.status, 0, run.stdout + run.stderr)
        self.assertRegex(run.stdout, r"wrong\.py +wrong_answer +AC \d+ms +AC \d+ms\(accepted\) +WA \d+ms")
        self.assertRegex(run.stdout, r"slow\.py +time_limit +AC \d+ms +AC \d+ms\(accepted\) +TLE \d+ms")
        self.assertIn("时限：1000 ms（ovelan.toml 给定", run.stdout)
        self.assertRegex(run.stdout, r"× ac_to_time_limit 2 = \d+ ms")
        # Stopped at 1000 × 1.5 + 50 ms at the latest, which counts as at least that long.
        upper = re.search(r"slow\.py 第 6 组（所有测试点）(\d+) ms ÷ time_limit_to_tle 1\.5 = (\d+) ms", run.stdout)
        self.assertIsNotNone(upper, run.stdout)
        self.assertGreaterEqual(int(upper.group(1)), 1550)
        self.assertIn("成立", run.stdout)
        again = self.build("--json")
        self.assertEqual(again.status, 0)
        self.assertEqual(self.runs(again), [])
        report = json.loads(again.stdout)
        self.assertEqual(report["time_limit"]["ms"], 1000)
        self.assertEqual(report["time_limit"]["fastest_too_slow"]["solution"], "slow.py")
        self.assertEqual([s["file"] for s in report["solutions"]], ["std.py", "wrong.py", "slow.py"])
        self.assertTrue(all(g["as_expected"] for s in report["solutions"] for g in s["groups"]))

    def test_a_solution_off_its_expectation_is_marked_and_fails_the_build(self):
        self.put("ovelan.toml", PROBLEM + SOLUTIONS.replace('subtasks = { small = "accepted" }\n\n', "\n", 1)
                 .replace('"wrong_answer"', '"accepted"'))
        run = self.build()
        self.assertEqual(run.status, 1, run.stderr)
        self.assertRegex(run.stdout, r"wrong\.py +accepted .*WA \d+ms !")
        # The limit was derived: a whole second above twice the main solution's slowest case.
        self.assertIn("（auto，按 Kattis 的规则推出）", run.stdout)


# Checkers that judge wrong.py's extra 1 by each protocol's words, and write a file where they
# run; a Kattis validator also leaves its message in the feedback folder.
CHECKERS = {
    "testlib points": ("testlib", "sys.stderr.write('points 0.5\\n'); sys.exit(7)"),
    "testlib PE": ("testlib", "sys.exit(2)"),
    "kattis": ("kattis", "open(os.path.join(sys.argv[3], 'judgemessage.txt'), 'w').write('off by one'); sys.exit(43)"),
}
# It logs beside itself, in the problem folder, since it runs elsewhere.
CHECKER = (LOG.format(name="chk").replace("'runs.log'", "os.path.join(os.path.dirname(sys.argv[0]), 'runs.log')")
           .replace("import sys", "import os, sys") + "open('left.txt', 'w').write('x')\n"
           "inp, second = open(sys.argv[1]).read().split(), sys.argv[2 if '{style}' == 'testlib' else 3]\n"
           "out = open(sys.argv[2]).read() if '{style}' == 'testlib' else sys.stdin.read()\n"
           "ans = open(sys.argv[3] if '{style}' == 'testlib' else sys.argv[2]).read()\n"
           "if out.split() == ans.split():\n    sys.exit(0 if '{style}' == 'testlib' else 42)\n{wrong}\n")


class CheckerTest(ProblemFolder):
    def test_every_protocol_judges_in_a_folder_of_its_own(self):
        self.put("wrong.py", WRONG)
        for name, (style, wrong) in CHECKERS.items():
            with self.subTest(name):
                self.put("chk.py", CHECKER.format(style=style, wrong=wrong))
                self.put("ovelan.toml", PROBLEM.replace('main = "std.py"', 'main = "std.py"\nchecker = "chk.py"\n'
                                                        'checker_style = "' + style + '"')
                         + SOLUTIONS.split("[[solutions]]")[1].join(["[[solutions]]", ""]))
                run = self.build("--clean")
                run = self.build()
                self.assertEqual(run.status, 0, run.stdout + run.stderr)
                self.assertRegex(run.stdout, r"wrong\.py +wrong_answer +AC \d+ms +AC \d+ms\(accepted\) +WA \d+ms")
                self.assertIn("chk", self.runs(run))
                self.assertFalse(os.path.exists(os.path.join(self.folder, "left.txt")))


# A guessing game: the input holds a secret in 1..N; "? x" is answered "<", ">" or "=". The
# interactor logs beside itself (it runs in a folder of its own) and allows as many questions as
# the answer says main asked ("asked K", testlib), or 20 when the answer is empty (Kattis).
GUESS_GEN = LOG.format(name="gen") + "import random\nrandom.seed(int(sys.argv[2]))\nprint(random.randint(1, int(sys.argv[1])))\n"
GUESS_INTERACTOR = (LOG.format(name="int").replace("'runs.log'", "os.path.join(os.path.dirname(sys.argv[0]), 'runs.log')")
                    .replace("import sys", "import os, sys") +
                    "kattis = sys.argv[3].endswith(('/', '\\\\'))\n"
                    "secret = int(open(sys.argv[1]).read())\n"
                    "answer = open(sys.argv[2] if kattis else sys.argv[3]).read().split()\n"
                    "most = int(answer[1]) if answer else 20\n"
                    "def verdict(ok, message):\n"
                    "    if kattis:\n"
                    "        open(os.path.join(sys.argv[3], 'judgemessage.txt'), 'w').write(message)\n"
                    "        sys.exit(42 if ok else 43)\n"
                    "    sys.stderr.write(message + '\\n')\n"
                    "    sys.exit(0 if ok else 1)\n"
                    "asked = 0\n"
                    "while True:\n"
                    "    line = sys.stdin.readline()\n"
                    "    if not line:\n"
                    "        verdict(False, 'wrong answer no guess')\n"
                    "    asked += 1\n"
                    "    if asked > most:\n"
                    "        verdict(False, 'wrong answer too many questions')\n"
                    "    x = int(line.split()[1])\n"
                    "    print('=' if x == secret else '<' if secret < x else '>', flush=True)\n"
                    "    if x == secret:\n"
                    "        if not kattis:\n"
                    "            open(sys.argv[2], 'w').write('asked %d\\n' % asked)\n"
                    "        verdict(True, 'ok found in %d' % asked)\n")
GUESS_SEARCH = ("lo, hi = 1, 1000\n"
                "while True:\n"
                "    x = (lo + hi) // 2\n"
                "    print('?', x, flush=True)\n"
                "    r = input().strip()\n"
                "    if r == '=':\n        break\n"
                "    lo, hi = (lo, x - 1) if r == '<' else (x + 1, hi)\n")
GUESS_PROGRAMS = {
    "gen.py": GUESS_GEN,
    "int.py": GUESS_INTERACTOR,
    "std.py": LOG.format(name="std") + GUESS_SEARCH,
    # One question more than main: too many for a testlib interactor that read main's count.
    "wasteful.py": "print('? 0', flush=True)\ninput()\n" + GUESS_SEARCH,
    # Computes without end once it found the number: stopped when the interactor ends.
    "spin.py": GUESS_SEARCH + "while True:\n    pass\n",
    # Computes before its first question.
    "slow.py": "while True:\n    pass\n",
    # Asks nothing.
    "quit.py": "",
}
GUESS_PROBLEM = """name = "guess"
time_limit = 1
main = "std.py"
interactor = "int.py"
{style}tests = ["gen 100 {{seed}} > $", "gen 1000 {{seed}}"]

[[solutions]]
file = "wasteful.py"
expect = "{wasteful}"

[[solutions]]
file = "spin.py"
expect = "accepted"

[[solutions]]
file = "slow.py"
expect = "time_limit"
"""


class InteractiveTest(PipedTest):
    def test_main_and_every_solution_talk_with_the_interactor_and_test_uses_it(self):
        for name, program in GUESS_PROGRAMS.items():
            self.put(name, program)
        rows = [
            # the style line, wasteful.py's expectation, the answers main's exchanges leave
            ("", "wrong_answer", r"asked \d+\n"),
            ('interactor_style = "kattis"\n', "accepted", ""),
        ]
        for style, wasteful, answer in rows:
            with self.subTest(style=style):
                self.put("ovelan.toml", GUESS_PROBLEM.format(style=style, wasteful=wasteful))
                run = self.run_piped("", timeout=600, args=["build", "-j", "2"])
                self.assertEqual(run.status, 0, run.stdout + run.stderr)
                for n in (1, 2):
                    self.assertRegex(run.file(f"_{n}.out"), "^" + answer + "$")
                self.assertRegex(run.stdout, r"wasteful\.py +" + wasteful + " +" + ("WA" if answer else "AC"))
                self.assertRegex(run.stdout, r"spin\.py +accepted +AC")
                self.assertRegex(run.stdout, r"slow\.py +time_limit +TLE")
                log = run.file("runs.log").split()
                # The inputs are made once for both rows; main and 3 solutions talk on 2 cases.
                self.assertEqual((log.count("std"), log.count("int")), (2, 8))
                os.remove(os.path.join(self.folder, "runs.log"))
                # Nothing changed: nothing talks again.
                again = self.run_piped("", timeout=600, args=["build"])
                self.assertEqual((again.status, again.file("runs.log")), (0, None), again.stdout + again.stderr)

                # test in the folder takes the file's interactor.
                run = self.run_piped("", args=["test", "-t", "1", "wasteful.py"])
                self.assertEqual(run.status, 1 if answer else 0, run.stdout + run.stderr)
                self.assertIn("共 2 组：" + ("WA" if answer else "AC") + " 2", run.stdout)
                self.assertIn("共 2 组：AC 2", self.run_piped("", args=["test", "-t", "1", "spin.py"]).stdout)
                # --log takes the file's interactor too.
                logged = self.run_piped("", args=["test", "-t", "1", "--log", "exchange.log", "spin.py"])
                self.assertEqual(logged.status, 0, logged.stdout + logged.stderr)
                self.assertIn("== _2.in ==", logged.file("exchange.log"))
                os.remove(os.path.join(self.folder, "exchange.log"))
                os.remove(os.path.join(self.folder, "runs.log"))

    def test_main_rejected_by_the_interactor_fails_the_build_naming_the_case(self):
        for name, program in GUESS_PROGRAMS.items():
            self.put(name, program)
        self.put("ovelan.toml", GUESS_PROBLEM.format(style="", wasteful="wrong_answer").replace('"std.py"', '"quit.py"', 1)
                 .split("[[solutions]]")[0])
        run = self.run_piped("", timeout=600, args=["build"])
        self.assertEqual(run.status, 2, run.stdout + run.stderr)
        self.assertIn("第 1 组（ovelan.toml:5:10 gen 100 {seed} > $）：main 失败：WA：wrong answer no guess", run.stderr)


def cells(text):
    """The terminal cells a text takes: two for each wide character."""
    import unicodedata
    return sum(2 if unicodedata.east_asian_width(c) in "WF" else 1 for c in text)


class TableTest(ProblemFolder):
    def test_columns_line_up_on_screen_with_chinese_names(self):
        self.put("ovelan.toml", PROBLEM.replace('"small"', '"小数据"'))
        run = self.build()
        self.assertEqual(run.status, 0, run.stdout + run.stderr)
        lines = run.stdout.splitlines()
        header = next(i for i, line in enumerate(lines) if "小数据" in line)
        # The column after the Chinese one starts at the same cell in the header and in the main
        # solution's row.
        start = cells(lines[header][:lines[header].index("large")])
        row = lines[header + 1]
        self.assertIn("std.py", row)
        self.assertEqual(cells(row[:row.rindex("AC ")]), start, "\n".join(lines[header:header + 2]))


# The main solution, told to hang by a file `block`: it sends its process id through the FIFO
# ready.fifo (so the test knows it runs) and waits to be killed.
BLOCKING_STD = LOG.format(name="std") + (
    "import os, time\n"
    "if os.path.exists('block'):\n"
    "    with open('ready.fifo', 'w') as fifo:\n        fifo.write(str(os.getpid()))\n"
    "    time.sleep(600)\n"
    "print(sum(map(int, sys.stdin.read().split())))\n")


class InterruptTest(ProblemFolder):
    def test_ctrl_c_leaves_the_data_whole_and_the_next_build_carries_on(self):
        self.put("std.py", BLOCKING_STD)
        self.assertEqual(self.build().status, 0)
        # A changed line: its case is generated and validated, then the main solution hangs on it.
        self.put("ovelan.toml", PROBLEM.replace("gen 1000000 {seed}", "gen 999 {seed}"))
        self.put("block", "")
        os.mkfifo(os.path.join(self.folder, "ready.fifo"))
        before = {name: self.read_data(name) for name in ("_6.in", "_6.out")}
        proc = subprocess.Popen([BIN, "build", "-j", "2"], cwd=self.folder, env=environment(self.folder),
                                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        got = []
        reader = threading.Thread(target=lambda: got.append(open(os.path.join(self.folder, "ready.fifo")).read()))
        reader.start()
        reader.join(timeout=300)
        if not got:
            proc.kill()
            with open(os.path.join(self.folder, "ready.fifo"), "w"):
                pass  # lets the reader go
            self.fail("the main solution never started: " + proc.communicate()[1].decode())
        proc.send_signal(signal.SIGINT)
        self.assertEqual(proc.wait(timeout=60), 130, proc.stderr.read().decode())
        proc.stderr.close()
        # The hanging solution is gone, the case's files are the old pair, nothing half-written.
        try:
            with open(f"/proc/{got[0]}/stat") as stat:
                self.assertIn(stat.read().rsplit(")", 1)[1].split()[0], "ZX")
        except FileNotFoundError:
            pass
        self.assertEqual({name: self.read_data(name) for name in ("_6.in", "_6.out")}, before)
        hidden = [f for f in os.listdir(self.folder) if f.startswith(".") and f not in (".ovelan-cache", ".opened")]
        self.assertEqual(hidden, [])

        os.remove(os.path.join(self.folder, "block"))
        run = self.build()
        self.assertEqual(run.status, 0, run.stderr)
        # Generated and validated before the interrupt, kept in the cache: only the answer is left.
        self.assertEqual(self.runs(run), ["std"])
        a, b = map(int, run.file("_6.in").split())
        self.assertLessEqual(max(a, b), 999)
        self.assertEqual(run.file("_6.out"), f"{a + b}\n")

    def read_data(self, name):
        with open(os.path.join(self.folder, name)) as f:
            return f.read()


# Speaks testlib's overview log (as registerValidation does with --testOverviewLogFileName):
# whether the first number reached its bounds 0 and 100.
TESTLIB_VAL = "# registerValidation\n" + LOG.format(name="val") + (
    "a = int(sys.stdin.read().split()[0])\n"
    "if '--testOverviewLogFileName' in sys.argv:\n"
    "    hits = (' min-value-hit' if a == 0 else '') + (' max-value-hit' if a == 100 else '')\n"
    "    with open(sys.argv[sys.argv.index('--testOverviewLogFileName') + 1], 'w') as f:\n"
    "        f.write('\"a\":' + hits + '\\nconstant-bounds \"a\": 0 100\\n')\n")


class BoundsTest(ProblemFolder):
    def test_a_testlib_validator_tells_which_bound_no_case_of_a_subtask_reaches(self):
        self.put("val.py", TESTLIB_VAL)
        self.put("ovelan.toml", PROBLEM.replace('"gen 10 {seed} > $", "repeat 2 gen 100 {seed}"',
                                                '{ in = "100 1\\n" }, { in = "0 0\\n" }'))
        run = self.build()
        self.assertEqual(run.status, 0, run.stderr)
        self.assertNotIn("子任务 small 里", run.stdout)
        self.assertIn("校验器：子任务 large 里没有一组使 a 达到最大值 100", run.stdout)
        self.assertIn("校验器：子任务 large 里没有一组使 a 达到最小值 0", run.stdout)
        again = self.build("--json")
        self.assertEqual(self.runs(again), [])
        self.assertEqual(json.loads(again.stdout)["validator_bounds"]["large"][0],
                         {"variable": "a", "bound": "max", "value": "100"})


@unittest.skipUnless(shutil.which("g++"), "no C++ compiler")
class HeaderTest(ProblemFolder):
    def test_editing_a_header_of_main_writes_every_answer_again_and_nothing_else(self):
        self.put("sum.h", "inline long long add(long long a, long long b) { return a + b; }\n")
        self.put("std.cpp", "#include <cstdio>\n#include \"sum.h\"\n"
                 "int main() { long long a, b; std::scanf(\"%lld %lld\", &a, &b); std::printf(\"%lld\\n\", add(a, b)); }\n")
        self.put("ovelan.toml", PROBLEM.replace("std.py", "std.cpp"))
        run = self.build()
        self.assertEqual(run.status, 0, run.stderr)
        self.assertEqual(run.file("_2.out"), "11\n")
        self.put("sum.h", "inline long long add(long long a, long long b) { return a + b + 1; }\n")
        run = self.build()
        self.assertEqual(run.status, 0, run.stderr)
        self.assertEqual(self.runs(run), [])  # neither the generator nor the validator ran
        self.assertIn("答案：写出 6 / 6", run.stdout)
        self.assertEqual(run.file("_2.out"), "12\n")

    def test_a_folder_of_headers_named_by_include_is_searched_by_build_and_test(self):
        os.makedirs(os.path.join(self.folder, "lib"))
        self.put("lib/sum.h", "inline long long add(long long a, long long b) { return a + b; }\n")
        self.put("std.cpp", "#include <cstdio>\n#include \"sum.h\"\n"
                 "int main() { long long a, b; std::scanf(\"%lld %lld\", &a, &b); std::printf(\"%lld\\n\", add(a, b)); }\n")
        problem = PROBLEM.replace("std.py", "std.cpp")
        self.put("ovelan.toml", problem)
        run = self.build()
        self.assertEqual(run.status, 2)
        self.assertIn("sum.h", run.stderr)  # the compiler's message: no such header
        self.put("ovelan.toml", 'include = ["nope"]\n' + problem)
        run = self.build()
        self.assertEqual(run.status, 2)
        self.assertIn("ovelan.toml:1:12: include[1]: 找不到文件夹：nope", run.stderr)
        self.put("ovelan.toml", 'include = ["lib"]\n' + problem)
        run = self.build()
        self.assertEqual(run.status, 0, run.stderr)
        self.assertEqual(run.file("_2.out"), "11\n")
        test = self.run_piped("", timeout=600, args=["test", "std.cpp"])
        self.assertEqual(test.status, 0, test.stderr)
        # A header of the folder is part of the program's key: its edit writes every answer again.
        self.put("lib/sum.h", "inline long long add(long long a, long long b) { return a + b + 1; }\n")
        run = self.build()
        self.assertEqual(run.status, 0, run.stderr)
        self.assertIn("答案：写出 6 / 6", run.stdout)
        self.assertEqual(run.file("_2.out"), "12\n")


@unittest.skipUnless(shutil.which("g++"), "no C++ compiler")
class ExampleTest(PipedTest):
    def test_the_readme_example_builds_as_expected(self):
        example = os.path.join(os.path.dirname(__file__), "..", "..", "examples", "sum")
        with open(os.path.join(example, "ovelan.toml"), encoding="utf-8") as f:
            problem = f.read()
        with open(os.path.join(example, "..", "..", "README.md"), encoding="utf-8") as f:
            self.assertIn("```toml\n" + problem + "```", f.read())
        shutil.copytree(example, self.folder, dirs_exist_ok=True)
        run = self.run_piped("", timeout=600, args=["build", "-j", "2", "--json"])
        self.assertEqual(run.status, 0, run.stdout + run.stderr)
        report = json.loads(run.stdout)
        self.assertEqual(report["cases"], 15)
        self.assertEqual(report["time_limit"]["fastest_too_slow"]["solution"], "quadratic.cpp")
        self.assertTrue(all(g["as_expected"] for s in report["solutions"] for g in s["groups"]))
        self.assertEqual(run.file("_1.out"), "6\n")
        self.assertEqual(run.file("_2.out"), "-2\n")


@unittest.skipUnless(shutil.which("g++"), "no C++ compiler")
class InitTest(PipedTest):
    def test_init_writes_a_problem_that_builds_and_never_overwrites(self):
        run = self.run_piped("", args=["init", "p"])
        self.assertEqual(run.status, 0, run.stderr)
        self.assertIn("ovelan build", run.stdout)
        folder = os.path.join(self.folder, "p")
        self.assertEqual(sorted(os.listdir(folder)), ["gen.cpp", "ovelan.toml", "std.cpp", "val.cpp"])
        built = self.run_piped("", timeout=600, args=["build", "p"])
        self.assertEqual(built.status, 0, built.stderr)
        self.assertEqual(built.file("p/_1.in"), "1 2\n")
        self.assertEqual(built.file("p/_1.out"), "3\n")
        self.assertIsNotNone(built.file("p/_10.out"))

        with open(os.path.join(folder, "ovelan.toml"), "a") as f:
            f.write("# mine\n")
        again = self.run_piped("", args=["init", "p"])
        self.assertEqual(again.status, 1)
        self.assertIn("已存在，未改动", again.stderr)
        self.assertTrue(again.file("p/ovelan.toml").endswith("# mine\n"))


# Three subtasks, the second scored case by case and each depending on the one before, two
# samples, limits and a checker of testlib's protocol (in C++ without testlib, so build compiles it).
EVERY_JUDGE = """name = "aplusb"
time_limit = 1
memory_limit = 256
main = "std.py"
checker = "chk.cpp"
samples = [{ in = "1 2\\n" }, { in = "3 4\\n" }]

[[subtasks]]
name = "small"
score = 30
tests = ["repeat 2 gen 10 {seed}"]

[[subtasks]]
name = "mid"
score = 30
scoring = "sum"
depends = ["small"]
tests = ["repeat 2 gen 1000 {seed}"]

[[subtasks]]
name = "large"
score = 40
depends = ["mid"]
tests = ["gen 1000000 {seed}"]
"""
TOKEN_CHECKER = r"""// Compares tokens: chk input output answer, exit 0 accepts, 1 wrong.
#include <fstream>
#include <string>
int main(int argc, char** argv) {
    if (argc < 4) return 3;
    std::ifstream out(argv[2]), ans(argv[3]);
    std::string a, b;
    while (ans >> b) if (!(out >> a) || a != b) return 1;
    return out >> a ? 1 : 0;
}
"""


class EveryJudgesPackageTest(ProblemFolder):
    def test_each_judge_reads_back_the_groups_scores_dependencies_and_checker(self):
        os.remove(os.path.join(self.folder, "hand.in"))
        self.put("chk.cpp", TOKEN_CHECKER)
        self.put("ovelan.toml", EVERY_JUDGE)
        run = self.build()
        self.assertIn("_7.in", run.files(), run.stdout + run.stderr)
        case = {k: run.file(f"_{k}.in").encode() for k in range(1, 8)}
        checker = TOKEN_CHECKER.encode()

        def cases(*numbers):
            return [case[k] for k in numbers]
        small, mid, large = (3, 4), (5, 6), (7,)
        kept = [(30, "min", cases(*small), []), (30, "sum", cases(*mid), [0]), (40, "min", cases(*large), [1])]
        # Where the judge has no dependencies, the cases depended on are copied in.
        copied = [(30, "min", cases(*small), []), (30, "sum", cases(*small, *mid), []),
                  (40, "min", cases(*small, *mid, *large), [])]
        all_or_nothing = [(s, "min", c, d) for s, _, c, d in kept]
        # judge, what it reads, the notes, the samples, the groups, the checker
        rows = [
            ("hydro", judge_readers.hydro, [], None, kept, checker),
            ("dmoj", judge_readers.dmoj, ["partial-scores-lost"], cases(1, 2), all_or_nothing, checker),
            ("uoj", judge_readers.uoj, ["partial-scores-lost"], cases(1, 2), all_or_nothing, checker),
            ("loj", judge_readers.loj, ["set-in-editor"], None, kept, checker),
            ("domjudge", judge_readers.domjudge, ["dependencies-copied", "checker-not-packed"], cases(1, 2),
             [(float(s), t, c, d) for s, t, c, d in copied], None),
            ("qduoj", judge_readers.qduoj, ["scores-per-case", "no-checker-upload"], None,
             [(p, "case", [case[k]], []) for k, p in zip(range(1, 8), (0, 0, 15, 15, 15, 15, 40))], None),
            ("luogu", judge_readers.luogu, ["dependencies-copied", "no-checker-upload"], cases(1, 2),
             [(s, "min", c, []) for s, _, c, _ in copied], None),
            # Kattis requires only pass-fail groups: large gets mid's cases, and requires small.
            ("kattis", judge_readers.kattis, ["partial-dependency-copied", "checker-not-packed"], cases(1, 2),
             [(30, "pass-fail", cases(*small), []), (30, "sum", cases(*mid), [0]),
              (40, "pass-fail", cases(*mid, *large), [0])], None),
            # SYZOJ lists a case depended on again; the samples are a subtask of no score.
            ("syzoj", judge_readers.syzoj, ["dependencies-copied", "checker-not-packed"], None,
             [(0, "sum", cases(1, 2), [])] + [(s, t, c, []) for s, t, c, _ in copied], None),
        ]
        for judge, reader, notes, samples, groups, packed_checker in rows:
            with self.subTest(judge):
                out = os.path.join(self.folder, "out", judge)
                os.makedirs(out)
                packed = self.run_piped("", args=["pack", "--judge", judge, "--json", "-o", f"out/{judge}/p.zip"])
                result = json.loads(packed.stdout)
                self.assertEqual(result["subtask_notes"], notes)
                self.assertEqual(packed.status, 1 if notes else 0, packed.stdout + packed.stderr)
                folder = out if judge == "dmoj" else judge_readers.unpack(os.path.join(out, "p.zip"), out + "/data")
                setting = result["setting"]
                read = reader(folder, setting) if judge in ("loj", "qduoj") else reader(folder)
                if read is None:
                    continue  # no node for LibreOJ's code
                self.assertEqual(read["groups"], groups)
                if samples is not None:
                    self.assertEqual(read["samples"], samples)
                self.assertEqual(read["checker"], packed_checker)
                if judge == "domjudge":
                    self.assertEqual(read["type"], "scoring")
                if judge == "kattis":
                    self.assertEqual(read["type"], ["scoring"])


if __name__ == "__main__":
    unittest.main()
