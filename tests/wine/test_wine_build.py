"""ovelan.exe build under Wine on the README's example problem (examples/sum), with its C++
programs built for Windows (fixtures/sum) in place of the sources and without its Python
solution, which Wine cannot start: the data is written, every solution meets its expectation,
and a second build runs nothing; and an interactive problem over the guessing game's fixtures
(main and each solution talk with the interactor, whose record of main's exchange is the answer)."""
import os
import re
import shutil
import unittest

from harness import BIN, WINE, PipedTest
from wine_console import FIXTURES

EXAMPLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "examples", "sum")


class BuildUnderWine(PipedTest):
    def setUp(self):
        if not (BIN and WINE):
            self.skipTest("the Windows build under Wine only")
        super().setUp()
        for name in os.listdir(os.path.join(FIXTURES, "sum")):
            shutil.copy(os.path.join(FIXTURES, "sum", name), self.folder)
        shutil.copytree(os.path.join(EXAMPLE, "samples"), os.path.join(self.folder, "samples"))
        with open(os.path.join(EXAMPLE, "ovelan.toml"), encoding="utf-8") as f:
            problem = f.read()
        problem = re.sub(r'\n\[\[solutions\]\]\nfile = "sum\.py"\n[^\[]*', "\n", problem).replace(".cpp", ".exe")
        self.assertNotIn("sum.py", problem)
        self.put("ovelan.toml", problem)

    def test_the_example_builds_and_a_second_build_runs_nothing(self):
        run = self.run_piped("", timeout=600, args=["build", "-j", "2"])
        self.assertEqual(run.status, 0, run.stdout)
        self.assertRegex(run.stdout, r"overflow\.exe +wrong_answer +AC")
        self.assertRegex(run.stdout, r"quadratic\.exe +time_limit +AC")
        self.assertIn("数据：更新 30 个文件", run.stdout)
        # The data is written byte for byte as the problem's programs and samples give it.
        with open(os.path.join(self.folder, "_1.in"), "rb") as f:
            self.assertEqual(f.read(), b"3\n1 2 3\n")
        again = self.run_piped("", timeout=600, args=["build", "-j", "2"])
        self.assertEqual(again.status, 0, again.stdout)
        for step in ("生成：运行 0 /", "校验：通过 0 /", "答案：写出 0 /", "未变 30"):
            self.assertIn(step, again.stdout)


class InteractiveBuildUnderWine(PipedTest):
    def setUp(self):
        if not (BIN and WINE):
            self.skipTest("the Windows build under Wine only")
        super().setUp()
        judge = os.path.join(FIXTURES, "judge")
        shutil.copy(os.path.join(judge, "interactor_guess.exe"), self.folder)
        for name in ("guess.exe", "guess-linear.exe", "guess-spin.exe"):
            shutil.copy(os.path.join(judge, "guess.exe"), os.path.join(self.folder, name))

    def test_main_and_the_solutions_talk_with_the_interactor(self):
        self.put("ovelan.toml", 'time_limit = 1\nmain = "guess.exe"\ninteractor = "interactor_guess.exe"\n'
                 'tests = [{ in = "777777\\n" }, { in = "1000000\\n" }]\n'
                 '[[solutions]]\nfile = "guess-linear.exe"\nexpect = "wrong_answer"\n'
                 '[[solutions]]\nfile = "guess-spin.exe"\nexpect = "accepted"\n')
        run = self.run_piped("", timeout=600, args=["build", "-j", "2"])
        self.assertEqual(run.status, 0, run.stdout)
        self.assertRegex(run.stdout, r"guess-linear\.exe +wrong_answer +WA")
        self.assertRegex(run.stdout, r"guess-spin\.exe +accepted +AC")
        # The answer is what the interactor wrote while main asked.
        with open(os.path.join(self.folder, "_1.out"), "rb") as f:
            self.assertEqual(f.read().rstrip(b"\r\n"), b"asked 17")


if __name__ == "__main__":
    unittest.main()
