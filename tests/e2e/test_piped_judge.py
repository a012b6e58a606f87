"""`ovelan test` and `ovelan stress` on small fixture programs (tests/judge/fixtures): verdicts,
the difference shown, the files kept, the statuses, and that test writes nothing in the data
folder nor leaves its scratch folder behind. Under Wine, tests/wine/test_wine_judge.py runs a few
of these with the fixtures built for Windows."""
import json
import os
import re
import shutil
import unittest

from harness import ON_WINDOWS, PipedTest

FIXTURES = os.environ.get("OVELAN_JUDGE_FIXTURES", "")

AB = {"_1.in": b"1 2\n", "_1.out": b"3\n", "_2.in": b"150 2\n", "_2.out": b"152\n",
      "_3.in": b"50 60\n", "_3.ans": b"110\n", "_4.in": b"7 7\n"}


def fixture(name):
    return os.path.join(FIXTURES, name)


def processes_with(word):
    """The ids of running processes whose command line holds `word` (Linux)."""
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                if word.encode() in f.read():
                    found.append(int(pid))
        except OSError:
            pass
    return found


def seeded_input(round_number):
    """What gen_seeded prints for a round: the same arithmetic in Python."""
    mask = (1 << 64) - 1
    x = round_number * 6364136223846793005 + 1442695040888963407 & mask
    x ^= x >> 29
    x = x * 6364136223846793005 + 1442695040888963407 & mask
    return ((x >> 33) % 200 + 1, (x >> 13) % 200 + 1)


class JudgeTest(PipedTest):
    def setUp(self):
        super().setUp()
        if not FIXTURES or ON_WINDOWS:
            self.skipTest("OVELAN_JUDGE_FIXTURES is not set (under Wine: test_wine_judge.py)")
        self.scratch = os.path.join(self.folder, ".tmp")
        os.mkdir(self.scratch)

    def put_all(self, files):
        for name, content in files.items():
            self.put(name, content)

    def snapshot(self):
        """Every file of the folder with its bytes, the scratch parent aside."""
        found = {}
        for root, dirs, names in os.walk(self.folder):
            dirs[:] = [d for d in dirs if os.path.join(root, d) != self.scratch]
            for name in names:
                with open(os.path.join(root, name), "rb") as f:
                    found[os.path.relpath(os.path.join(root, name), self.folder)] = f.read()
        return found

    def ovelan(self, *args, file_size_limit=None):
        run = self.run_piped("", args=args, extra_env={"TMPDIR": self.scratch}, file_size_limit=file_size_limit)
        if not ON_WINDOWS:
            self.assertEqual(os.listdir(self.scratch), [], "the scratch folder is left behind")
        return run

    def verdicts(self, stdout):
        """Case input -> verdict, from the report's case lines."""
        return dict(re.findall(r"^(\w+\.in)  ([A-Z]+)", stdout, re.M))


class TestCommand(JudgeTest):
    ROWS = [
        # solution, options, verdicts of _1 _2 _3, status, lines of the report
        ("aplusb", [], "AC AC AC", 0, ["共 3 组：AC 3", "没有答案（.out/.ans）而未测：1 组"]),
        ("aplusb_wrong", [], "AC WA AC", 1,
         ["    答案 _2.out 第 1 行第 1 列：152", "    输出 第 1 行第 1 列：153", "共 3 组：AC 2，WA 1"]),
        ("aplusb_spaces", [], "AC AC AC", 0, []),
        ("aplusb_spaces", ["--exact"], "WA WA WA", 1, []),
        ("slow", ["-t", "0.3"], "TLE TLE TLE", 1, ["共 3 组：TLE 3"]),
    ]

    def test_each_solution_gets_its_verdicts_and_the_folder_stays_as_it_was(self):
        self.put_all(AB)
        before = self.snapshot()
        for solution, options, verdicts, status, lines in self.ROWS:
            with self.subTest(solution=solution, options=options):
                run = self.ovelan("test", *options, fixture(solution))
                self.assertEqual(run.status, status, run.stdout + run.stderr)
                self.assertEqual(self.verdicts(run.stdout),
                                 dict(zip(["_1.in", "_2.in", "_3.in"], verdicts.split())), run.stdout)
                for line in lines:
                    self.assertIn(line, run.stdout.splitlines())
                self.assertEqual(self.snapshot(), before)

    def test_exact_shows_the_bytes_that_differ(self):
        self.put_all(AB)
        run = self.ovelan("test", "--exact", "--cases", "1", fixture("aplusb_spaces"))
        self.assertIn("    答案 _1.out 第 1 行第 1 列：3\\x0a\n    输出 第 1 行第 1 列：  3 \\x0d\\x0a\n", run.stdout)

    def test_a_checker_accepts_a_permutation_and_its_comment_is_shown(self):
        self.put_all({"_1.in": b"1 2 3\n", "_1.out": b"1 2 3\n", "_2.in": b"5 4\n", "_2.out": b"4 6\n"})
        run = self.ovelan("test", fixture("reverse"))
        self.assertEqual((self.verdicts(run.stdout), run.status), ({"_1.in": "WA", "_2.in": "WA"}, 1))
        run = self.ovelan("test", "--checker", fixture("checker_permutation"), fixture("reverse"))
        self.assertEqual((self.verdicts(run.stdout), run.status), ({"_1.in": "AC", "_2.in": "WA"}, 1))
        self.assertIn("    检查器：wrong answer: not a permutation of the answer", run.stdout.splitlines())

    def test_testlib_exit_statuses_points_and_pe_and_the_checker_runs_elsewhere(self):
        # The output (a + b) picks the checker's answer; the checker leaves checker.log where it runs.
        self.put_all({f"_{n}.in": f"{n - 1} 0\n".encode() for n in range(1, 6)})
        self.put_all({f"_{n}.out": b"0\n" for n in range(1, 6)})
        before = self.snapshot()
        run = self.ovelan("test", "--checker", fixture("checker_testlib_codes"), fixture("aplusb"))
        self.assertEqual(run.status, 1, run.stdout + run.stderr)
        self.assertEqual(dict(re.findall(r"^(\w+\.in)  (.*?)  CPU", run.stdout, re.M)),
                         {"_1.in": "AC", "_2.in": "WA", "_3.in": "PE", "_4.in": "得分 0.5", "_5.in": "检查器出错"})
        lines = run.stdout.splitlines()
        for line in ["    检查器：wrong output format Extra information in the output file",
                     "    检查器：points 0.5 half of it", "    检查器：FAIL Answer file not found: \"x\"",
                     "共 5 组：AC 1，得分 1，WA 1，PE 1，检查器出错 1"]:
            self.assertIn(line, lines)
        self.assertEqual(self.snapshot(), before)

        report = json.loads(self.ovelan("test", "--json", "--checker", fixture("checker_testlib_codes"),
                                        fixture("aplusb")).stdout)
        cases = {c["case"]: c for c in report["cases"]}
        self.assertEqual((cases[3]["verdict"], cases[4]["verdict"], cases[4]["points"]), ("PE", "points", 0.5))
        self.assertEqual((report["summary"]["PE"], report["summary"]["points"]), (1, 1))

    def test_a_kattis_validator_reads_the_output_on_standard_input_and_its_message_is_shown(self):
        self.put_all(AB)
        before = self.snapshot()
        run = self.ovelan("test", "--checker-style", "kattis", "--checker", fixture("validator_kattis"),
                          fixture("aplusb_wrong"))
        self.assertEqual(run.status, 1, run.stdout + run.stderr)
        self.assertEqual(self.verdicts(run.stdout), {"_1.in": "AC", "_2.in": "WA", "_3.in": "AC"})
        self.assertIn("    检查器：Wrong answer\n            Judge: 152\n            User: 153\n", run.stdout)
        self.assertEqual(self.snapshot(), before)
        self.assertEqual(self.ovelan("test", "--checker-style", "domjudge", "--checker",
                                     fixture("validator_kattis"), fixture("aplusb")).status, 64)

    def test_an_interactor_talks_with_the_solution_and_each_side_is_blamed_rightly(self):
        self.put_all({"_1.in": b"777777\n", "_1.out": b"777777\n", "_2.in": b"1000000\n", "_2.out": b"1000000\n"})
        before = self.snapshot()
        rows = [
            # the solution's argument, verdicts of _1 _2, a line of the report
            ("", "AC AC", "    检查器：ok found 777777 in 17 questions"),
            ("linear", "WA WA", "    检查器：wrong answer too many questions"),
            ("noflush", "TLE TLE", "共 2 组：TLE 2"),
            ("quit", "PE PE", "    检查器：wrong output format Unexpected end of file - token expected"),
            # Writing on after the interactor ended (and stopped reading): SIGPIPE, the interactor's AC.
            ("flood", "AC AC", "    检查器：ok found 777777 in 17 questions"),
            # Computing on after the interactor ended, found or not: stopped then, the interactor's verdict.
            ("spin", "AC AC", "    检查器：ok found 777777 in 17 questions"),
            ("linear-spin", "WA WA", "    检查器：wrong answer too many questions"),
            # The child that holds the pipes dies with the solution's tree: the interactor reads
            # the end of the output at once, not at the wall limit.
            ("fork", "PE PE", "    检查器：wrong output format Unexpected end of file - token expected"),
        ]
        marker = f"ovelan-test-{os.getpid()}-{id(self)}"
        for how, verdicts, line in rows:
            with self.subTest(how=how):
                run = self.ovelan("test", "-t", "0.3", "--interactor", fixture("interactor_guess"), fixture("guess"),
                                  *([how, marker] if how else []))
                self.assertEqual(run.status, 0 if verdicts == "AC AC" else 1, run.stdout + run.stderr)
                self.assertEqual(self.verdicts(run.stdout), dict(zip(["_1.in", "_2.in"], verdicts.split())), run.stdout)
                self.assertIn(line, run.stdout.splitlines())
                self.assertEqual(self.snapshot(), before)
                self.assertEqual(processes_with(marker), [], "a process of the solution survived")
        self.put_all({"_3.in": b"crash\n", "_3.out": b"1\n"})
        run = self.ovelan("test", "--cases", "3", "--interactor", fixture("interactor_guess"), fixture("guess"))
        self.assertEqual(run.status, 1, run.stdout + run.stderr)
        self.assertIn("_3.in  检查器出错", run.stdout)

    def test_a_kattis_interactor_its_own_time_limit_and_the_log_of_the_exchange(self):
        self.put_all({"_1.in": b"777777\n", "_1.out": b"777777\n", "_2.in": b"crash\n", "_2.out": b"1\n"})
        run = self.ovelan("test", "--interactor-style", "kattis", "--interactor", fixture("interactor_guess"),
                          fixture("guess"), "linear")
        self.assertEqual(run.status, 1, run.stdout + run.stderr)
        self.assertEqual(self.verdicts(run.stdout), {"_1.in": "WA"}, run.stdout)
        self.assertIn("    检查器：wrong answer too many questions", run.stdout.splitlines())
        self.assertIn("_2.in  检查器出错", run.stdout)
        for how, verdict in (("", "AC"), ("spin", "AC"), ("linear-spin", "WA")):
            run = self.ovelan("test", "-t", "0.3", "--cases", "1", "--interactor-style", "kattis", "--interactor",
                              fixture("interactor_guess"), fixture("guess"), *([how] if how else []))
            self.assertEqual((run.status, self.verdicts(run.stdout)), (int(verdict != "AC"), {"_1.in": verdict}),
                             run.stdout + run.stderr)

        # The interactor's own limit: one that waits for a question as the solution does (both
        # ask) ends at its wall limit, long before the solution's, and fails as the interactor.
        run = self.ovelan("test", "--cases", "1", "--interactor-time-limit", "0.2", "--interactor", fixture("guess"),
                          fixture("guess"))
        self.assertIn("_1.in  检查器出错", run.stdout, run.stderr)

        before = self.snapshot()
        log = os.path.join(self.folder, "exchange.log")
        run = self.ovelan("test", "-t", "0.5", "--log", log, "--interactor", fixture("interactor_guess"),
                          fixture("guess"), "flood")
        self.assertEqual(self.verdicts(run.stdout), {"_1.in": "AC"}, run.stdout + run.stderr)
        with open(log, "rb") as f:
            lines = f.read().decode().splitlines()
        os.remove(log)
        self.assertEqual(self.snapshot(), before)
        self.assertEqual(lines[0], "== _1.in ==")
        self.assertRegex(lines[1], r"^ +\d+\.\d{3} > \? 500000$")
        self.assertRegex(lines[2], r"^ +\d+\.\d{3} < >$")
        self.assertEqual(sum(line.endswith("< =") for line in lines), 1)
        # What the solution wrote after the "=" and before it was stopped (when the interactor
        # ended), if anything: an unfinished line, marked.
        self.assertRegex(lines[lines.index("== _2.in ==") - 1], r"(< =|!!!（没有换行）)$")
        for options in (["--log", log], ["--interactor-style", "kattis"], ["--interactor-time-limit", "1"]):
            self.assertEqual(self.ovelan("test", *options, fixture("aplusb")).status, 64, options)

        self.put_all(AB)
        report = json.loads(self.ovelan("test", "--json", fixture("aplusb_wrong")).stdout)
        case = next(c for c in report["cases"] if c["case"] == 2)
        self.assertEqual((case["verdict"], case["input"], case["answer"]), ("WA", "_2.in", "_2.out"))
        self.assertEqual(case["difference"]["expected"], {"line": 1, "column": 1, "text": "152", "end_of_file": False})
        self.assertEqual(case["difference"]["got"]["text"], "153")
        self.assertEqual((report["summary"]["AC"], report["summary"]["WA"], report["summary"]["without_answer"]),
                         (2, 1, 1))

    def test_nothing_to_run_is_status_2(self):
        self.put("_1.in", b"1 2\n")
        self.assertEqual(self.ovelan("test", fixture("aplusb")).status, 2)
        # With --json the report is still one JSON object, with no case in it.
        run = self.ovelan("test", "--json", fixture("aplusb"))
        report = json.loads(run.stdout)
        self.assertEqual((run.status, report["cases"], report["summary"]["without_answer"], report["summary"]["slowest"]),
                         (2, [], 1, None))
        self.put("_1.out", b"3\n")
        self.assertEqual(self.ovelan("test", fixture("no_such_program")).status, 2)


class StressCommand(JudgeTest):
    def kept(self, folder):
        found = {}
        for name in sorted(os.listdir(os.path.join(self.folder, folder))):
            with open(os.path.join(self.folder, folder, name), "rb") as f:
                found[name] = f.read()
        return found

    def test_an_interactor_judges_both_solutions_and_the_failing_exchange_is_kept(self):
        # gen_seeded's first number is the secret, in 1..200: asking 1, 2, 3, … takes more than
        # 20 questions in round 1 (126).
        guess = fixture("guess")
        run = self.ovelan("stress", "--log", "--interactor", fixture("interactor_guess"), fixture("gen_seeded"),
                          guess, guess + " linear")
        self.assertEqual(run.status, 1, run.stdout + run.stderr)
        lines = run.stdout.splitlines()
        self.assertTrue(lines[0].startswith(f"第 1 轮：{guess} linear  WA"), lines)
        self.assertIn("    检查器：wrong answer too many questions", lines)
        self.assertIn("本轮文件已保存到 stress-failed-1/：input.in、reference.out、exchange.log", lines)
        kept = self.kept("stress-failed-1")
        self.assertEqual(kept["input.in"], b"126 44\n")
        self.assertRegex(kept["reference.out"], rb"^asked \d+\n$")  # the interactor's output with the reference
        self.assertEqual(kept["exchange.log"].decode().splitlines()[-1].split()[1:], [">", "?", "21"])

        # A reference that fails is named; one that never fails ends at --rounds with status 0.
        report = json.loads(self.ovelan("stress", "--json", "--interactor", fixture("interactor_guess"),
                                        fixture("gen_seeded"), guess + " quit", guess).stdout)
        self.assertEqual((report["ending"], report["failed"], report["verdict"], report["round"]),
                         ("solution-failed", guess + " quit", "PE", 1))
        run = self.ovelan("stress", "--rounds", "5", "--interactor", fixture("interactor_guess"), fixture("gen_seeded"),
                          guess, guess)
        self.assertEqual((run.status, run.stdout), (0, "共 5 轮，用时 " + run.stdout.split("用时 ")[-1]))

    def test_finds_the_round_where_a_exceeds_100_and_keeps_its_files(self):
        self.put_all(AB)
        before = self.snapshot()
        failing = next(r for r in range(1, 1000) if seeded_input(r)[0] > 100)
        a, b = seeded_input(failing)
        run = self.ovelan("stress", "-j", "1", fixture("gen_seeded"), fixture("aplusb"), fixture("aplusb_wrong"))
        self.assertEqual(run.status, 1, run.stdout + run.stderr)
        lines = run.stdout.splitlines()
        self.assertIn(f"第 {failing} 轮：输出不同", lines)
        self.assertIn(f"    生成输入的命令：{fixture('gen_seeded')} {failing}", lines)
        self.assertIn(f"    {fixture('aplusb')} 第 1 行第 1 列：{a + b}", lines)
        self.assertIn(f"    {fixture('aplusb_wrong')} 第 1 行第 1 列：{a + b + 1}", lines)
        self.assertIn(f"本轮文件已保存到 stress-failed-{failing}/：input.in、reference.out、candidate.out", lines)
        self.assertEqual(self.kept(f"stress-failed-{failing}"),
                         {"input.in": f"{a} {b}\n".encode(), "reference.out": f"{a + b}\n".encode(),
                          "candidate.out": f"{a + b + 1}\n".encode()})
        after = self.snapshot()
        self.assertEqual({k: v for k, v in after.items() if not k.startswith("stress-failed-")}, before)
        # A second run keeps its round in a folder of its own.
        self.ovelan("stress", "-j", "1", fixture("gen_seeded"), fixture("aplusb"), fixture("aplusb_wrong"))
        self.assertTrue(os.path.isdir(os.path.join(self.folder, f"stress-failed-{failing}-2")))

    def test_no_difference_counts_rounds_and_skipped_duplicates(self):
        distinct = len({seeded_input(r) for r in range(1, 31)})
        rows = [
            ("gen_seeded", "aplusb", [], 30, distinct),
            ("gen_fixed", "aplusb", [], 30, 1),
            # 59 or 60 repeats in a row, again and again: never 100 in a row.
            ("gen_blocks", "aplusb", ["-j", "2"], 300, 6),
            ("gen_seeded", "aplusb_spaces", ["-j", "2"], 30, distinct),
        ]
        for generator, candidate, options, rounds, checked in rows:
            with self.subTest(generator=generator, candidate=candidate):
                run = self.ovelan("stress", "--rounds", str(rounds), *options, fixture(generator), fixture("aplusb"),
                                  fixture(candidate))
                self.assertEqual(run.status, 0, run.stdout + run.stderr)
                self.assertIn(f"共 {rounds} 轮：比较了 {checked} 组不同的输入，跳过 {rounds - checked} 组重复的输入",
                              run.stdout)
                self.assertEqual([n for n in os.listdir(self.folder) if n.startswith("stress-")], [])

    def test_a_generator_that_ignores_its_argument_stops_after_100_repeats_in_a_row(self):
        for options in (["-j", "1"], ["-j", "2"], ["--json"]):
            with self.subTest(options=options):
                run = self.ovelan("stress", *options, fixture("gen_fixed"), fixture("aplusb"), fixture("aplusb"))
                self.assertEqual(run.status, 2, run.stdout + run.stderr)
                if "--json" in options:
                    report = json.loads(run.stdout)
                    self.assertEqual((report["ending"], report["round"], report["checked"], report["skipped"],
                                      report["folder"]), ("generator-repeats", 101, 1, 100, None))
                    continue
                lines = run.stdout.splitlines()
                self.assertIn("第 101 轮：生成器似乎不理会它的参数：连续 100 轮的输入都与前面某一轮相同", lines)
                self.assertIn(f"    生成输入的命令：{fixture('gen_fixed')} 101", lines)
                self.assertTrue(lines[-1].startswith("共 101 轮：比较了 1 组不同的输入，跳过 100 组重复的输入"), lines)
                self.assertEqual([n for n in os.listdir(self.folder) if n.startswith("stress-")], [])

    def test_each_program_may_be_a_command_line_or_a_file_whose_name_has_spaces(self):
        failing = next(r for r in range(1, 1000) if seeded_input(r)[0] > 100)
        a, b = seeded_input(failing)
        spaced = os.path.join(self.folder, "my aplusb")
        shutil.copy(fixture("aplusb"), spaced)
        # The generator's own argument comes before the round's: every round's input is that of
        # `failing`, so round 1 already differs.
        run = self.ovelan("stress", "-j", "1", f"{fixture('gen_seeded')} {failing}", spaced,
                          f"'{fixture('aplusb_wrong')}' --unused # a comment")
        self.assertEqual(run.status, 1, run.stdout + run.stderr)
        lines = run.stdout.splitlines()
        self.assertIn("第 1 轮：输出不同", lines)
        self.assertIn(f"    生成输入的命令：{fixture('gen_seeded')} {failing} 1", lines)
        self.assertIn(f"    {spaced} 第 1 行第 1 列：{a + b}", lines)
        for bad in (f"{fixture('aplusb')} 'open", f"{fixture('aplusb')} 2>/dev/null", f"{fixture('aplusb')} > 3"):
            with self.subTest(bad=bad):
                run = self.ovelan("stress", fixture("gen_seeded"), fixture("aplusb"), bad)
                self.assertEqual(run.status, 64, run.stdout + run.stderr)
                self.assertIn("无法拆分的程序命令", run.stderr)

    def test_a_failing_candidate_a_checker_and_exact_comparison(self):
        run = self.ovelan("stress", "-t", "0.3", fixture("gen_fixed"), fixture("aplusb"), fixture("slow"))
        self.assertEqual(run.status, 1, run.stdout + run.stderr)
        self.assertIn(f"{fixture('slow')}  TLE", run.stdout)
        self.assertEqual(self.kept("stress-failed-1"), {"input.in": b"1 2\n", "reference.out": b"3\n"})

        run = self.ovelan("stress", "--checker", fixture("checker_permutation"), fixture("gen_seeded"),
                          fixture("aplusb"), fixture("aplusb_wrong"))
        self.assertEqual(run.status, 1, run.stdout + run.stderr)
        self.assertIn("    检查器：wrong answer: not a permutation of the answer", run.stdout.splitlines())

        run = self.ovelan("stress", "--exact", "--rounds", "3", fixture("gen_fixed"), fixture("aplusb"),
                          fixture("aplusb_spaces"))
        self.assertEqual(run.status, 1, run.stdout + run.stderr)
        self.assertIn("第 1 轮：输出不同", run.stdout)

    def test_only_the_files_really_saved_are_named(self):
        # Past a file-size limit Ovelan's own copy of the long candidate.out fails (EFBIG, as on
        # a full disk); the solutions get limits of their own and run as usual.
        for options in ([], ["--json"]):
            with self.subTest(options=options):
                run = self.ovelan("stress", *options, fixture("gen_fixed"), fixture("aplusb"), fixture("aplusb_long"),
                                  file_size_limit=100_000)
                self.assertEqual(run.status, 1, run.stdout + run.stderr)
                self.assertIn("无法保存本轮文件：", run.stderr)
                self.assertIn("candidate.out", run.stderr)
                folder = "stress-failed-1" if not options else "stress-failed-1-2"
                self.assertEqual(self.kept(folder), {"input.in": b"1 2\n", "reference.out": b"3\n"})
                if options:
                    report = json.loads(run.stdout)
                    self.assertEqual((report["folder"], report["kept"]), (folder, ["input.in", "reference.out"]))
                else:
                    self.assertIn(f"本轮文件已保存到 {folder}/：input.in、reference.out", run.stdout.splitlines())

    def test_a_kattis_validator_and_testlib_points_stop_a_round(self):
        run = self.ovelan("stress", "--checker-style", "kattis", "--checker", fixture("validator_kattis"),
                          fixture("gen_seeded"), fixture("aplusb"), fixture("aplusb_wrong"))
        self.assertEqual(run.status, 1, run.stdout + run.stderr)
        self.assertIn("    检查器：Wrong answer", run.stdout.splitlines())

        run = self.ovelan("stress", "--checker", fixture("checker_testlib_codes"), fixture("gen_fixed"),
                          fixture("aplusb"), fixture("aplusb"))
        self.assertEqual(run.status, 1, run.stdout + run.stderr)
        self.assertIn("第 1 轮：输出不同（得分 0.5）", run.stdout.splitlines())
        self.assertIn("    检查器：points 0.5 half of it", run.stdout.splitlines())
        self.assertEqual(sorted(self.kept("stress-failed-1")), ["candidate.out", "input.in", "reference.out"])
        self.assertFalse(os.path.exists(os.path.join(self.folder, "checker.log")))

        report = json.loads(self.ovelan("stress", "--json", "--checker", fixture("checker_testlib_codes"),
                                        fixture("gen_fixed"), fixture("aplusb"), fixture("aplusb")).stdout)
        self.assertEqual((report["ending"], report["verdict"], report["points"]), ("different", "points", 0.5))

    def test_json_and_usage(self):
        report = json.loads(self.ovelan("stress", "--json", "--rounds", "5", fixture("gen_fixed"), fixture("aplusb"),
                                        fixture("aplusb")).stdout)
        self.assertEqual(report, {"ending": "no-difference", "rounds": 5, "checked": 1, "skipped": 4})
        self.assertEqual(self.ovelan("stress", fixture("gen_fixed"), fixture("aplusb")).status, 64)


if __name__ == "__main__":
    unittest.main()
