"""ovelan.exe test and stress under Wine, with MinGW-built a+b programs (tests/judge/fixtures):
AC, WA with its difference and TLE for test, which leaves the data folder as it was, a Kattis
output validator started in a folder of its own, a guessing game's interactor and solutions
connected by pipes, and a stress run that finds the round where a > 100."""
import os
import shutil
import unittest

from harness import BIN, WINE, PipedTest
from wine_console import FIXTURES

PROGRAMS = ["aplusb", "aplusb_wrong", "slow", "gen_seeded", "validator_kattis", "interactor_guess", "guess"]
DATA = {"_1.in": b"1 2\r\n", "_1.out": b"3\r\n", "_2.in": b"150 2\r\n", "_2.out": b"152\r\n"}


class JudgeUnderWine(PipedTest):
    def setUp(self):
        if not (BIN and WINE):
            self.skipTest("the Windows build under Wine only")
        super().setUp()
        os.mkdir(os.path.join(self.folder, "bin"))
        for name in PROGRAMS:
            shutil.copy(os.path.join(FIXTURES, "judge", name + ".exe"), os.path.join(self.folder, "bin"))
        for name, content in DATA.items():
            self.put(name, content)

    def data(self):
        found = {}
        for name in sorted(os.listdir(self.folder)):
            path = os.path.join(self.folder, name)
            if os.path.isfile(path):
                with open(path, "rb") as f:
                    found[name] = f.read()
        return found

    def test_ac_wa_and_tle_leave_the_folder_as_it_was(self):
        before = self.data()
        run = self.run_piped("", args=["test", "bin\\aplusb.exe"])
        self.assertEqual(run.status, 0, run.stdout)
        self.assertIn("_1.in  AC", run.stdout)
        self.assertIn("共 2 组：AC 2", run.stdout)

        run = self.run_piped("", args=["test", "bin\\aplusb_wrong.exe"])
        self.assertEqual(run.status, 1, run.stdout)
        self.assertIn("_2.in  WA", run.stdout)
        self.assertIn("    答案 _2.out 第 1 行第 1 列：152\n    输出 第 1 行第 1 列：153\n", run.stdout)

        run = self.run_piped("", args=["test", "-t", "0.5", "bin\\slow.exe"])
        self.assertEqual(run.status, 1, run.stdout)
        self.assertIn("_1.in  TLE", run.stdout)
        self.assertEqual(self.data(), before)

    def test_a_kattis_validator_gets_its_feedback_folder_and_runs_outside_the_data_folder(self):
        before = self.data()
        run = self.run_piped("", args=["test", "--checker-style", "kattis", "--checker", "bin\\validator_kattis.exe",
                                       "bin\\aplusb_wrong.exe"])
        self.assertEqual(run.status, 1, run.stdout)
        self.assertIn("_1.in  AC", run.stdout)
        self.assertIn("_2.in  WA", run.stdout)
        self.assertIn("    检查器：Wrong answer\n            Judge: 152\n            User: 153\n", run.stdout)
        self.assertEqual(self.data(), before)

    def test_an_interactor_talks_with_the_solution_through_pipes_and_each_side_is_blamed_rightly(self):
        for name in DATA:
            os.remove(os.path.join(self.folder, name))
        for name, content in {"_1.in": b"777777\r\n", "_1.out": b"777777\r\n", "_2.in": b"1000000\r\n",
                              "_2.out": b"1000000\r\n"}.items():
            self.put(name, content)
        before = self.data()
        rows = [
            # the solution's argument, the status, lines of the report
            ("", 0, ["_1.in  AC", "    检查器：ok found 777777 in 17 questions", "共 2 组：AC 2"]),
            ("linear", 1, ["_1.in  WA", "    检查器：wrong answer too many questions"]),
            # Both wait ("noflush" was no deadlock here: the C runtime flushed stdout before reading stdin).
            ("wait", 1, ["共 2 组：TLE 2"]),
            ("quit", 1, ["_1.in  PE", "    检查器：wrong output format Unexpected end of file - token expected"]),
            ("flood", 0, ["共 2 组：AC 2"]),
            # Computing on after the interactor ended: its Job Object ended then, the interactor's verdict.
            ("spin", 0, ["共 2 组：AC 2"]),
            ("linear-spin", 1, ["_1.in  WA", "共 2 组：WA 2"]),
            # The child holding the pipes dies with the solution's Job Object.
            ("fork", 1, ["_1.in  PE", "共 2 组：PE 2"]),
        ]
        for how, status, lines in rows:
            with self.subTest(how=how):
                run = self.run_piped("", args=["test", "-t", "0.5", "--interactor", "bin\\interactor_guess.exe",
                                               "bin\\guess.exe"] + ([how] if how else []))
                self.assertEqual(run.status, status, run.stdout)
                for line in lines:
                    self.assertIn(line, run.stdout)
                self.assertEqual(self.data(), before)
        run = self.run_piped("", args=["test", "--log", "exchange.log", "--cases", "1", "--interactor-style", "kattis",
                                       "--interactor", "bin\\interactor_guess.exe", "bin\\guess.exe"])
        self.assertEqual(run.status, 0, run.stdout)
        self.assertIn("    检查器：ok found 777777 in 17 questions", run.stdout)
        with open(os.path.join(self.folder, "exchange.log"), "rb") as f:
            log = f.read().decode().splitlines()
        self.assertEqual((log[0], log[1].split()[1:], log[2].split()[1:]), ("== _1.in ==", [">", "?", "500000"], ["<", ">"]))

    def test_stress_finds_the_difference_and_keeps_the_round(self):
        run = self.run_piped("", args=["stress", "-j", "1", "bin\\gen_seeded.exe", "bin\\aplusb.exe",
                                       "bin\\aplusb_wrong.exe"])
        self.assertEqual(run.status, 1, run.stdout)
        self.assertIn("第 1 轮：输出不同", run.stdout)
        self.assertIn("    bin\\aplusb.exe 第 1 行第 1 列：170\n    bin\\aplusb_wrong.exe 第 1 行第 1 列：171\n",
                      run.stdout)
        self.assertEqual(run.file("stress-failed-1/input.in"), "126 44\n")
        self.assertEqual(sorted(os.listdir(os.path.join(self.folder, "stress-failed-1"))),
                         ["candidate.out", "input.in", "reference.out"])


if __name__ == "__main__":
    unittest.main()
