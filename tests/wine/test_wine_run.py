"""ovelan.exe gen and run under Wine, with a MinGW-built fixture program (run_fixture.c): OK,
TLE of a program whose child spins too (both gone afterwards), RE, MLE, and a Chinese path."""
import os
import shutil
import unittest
import uuid

from harness import BIN, WINE, PipedTest
from test_piped_run import python_running as processes_named
from wine_console import FIXTURES


class RunUnderWine(PipedTest):
    def setUp(self):
        if not (BIN and WINE):
            self.skipTest("the Windows build under Wine only")
        super().setUp()
        # A name of its own, so that its processes can be told from any other test's.
        self.name = f"fixture-{uuid.uuid4().hex[:8]}.exe"
        self.program = ".\\" + self.name
        shutil.copy(os.path.join(FIXTURES, "run_fixture.exe"), os.path.join(self.folder, self.name))

    def test_ok_re_and_a_tle_whose_child_is_gone_afterwards(self):
        self.put("_1.in", b"1 2\r\n")
        self.put("_1.out", "old\n")
        run = self.run_piped("", args=["run", self.program, "echo"])
        self.assertEqual(run.status, 0, run.stdout)
        self.assertIn("_1.in  OK", run.stdout)
        with open(os.path.join(self.folder, "_1.out"), "rb") as f:
            self.assertEqual(f.read(), b"1 2\r\n")

        run = self.run_piped("", args=["run", self.program, "exit3"])
        self.assertEqual(run.status, 1)
        self.assertIn("_1.in  RE（退出码 3）", run.stdout)
        self.assertIn("first complaint", run.stdout)

        run = self.run_piped("", args=["run", "-m", "64", self.program, "eat", "300"])
        self.assertEqual(run.status, 1)
        self.assertIn("_1.in  MLE", run.stdout)

        run = self.run_piped("", args=["run", "-t", "0.5", self.program, "spawn"])
        self.assertEqual(run.status, 1)
        self.assertIn("_1.in  TLE", run.stdout)
        with open(os.path.join(self.folder, "_1.out"), "rb") as f:
            self.assertEqual(f.read(), b"1 2\r\n")
        self.assertEqual(processes_named(self.name), [])
        self.assertEqual(sorted(os.listdir(self.folder)), ["_1.in", "_1.out", self.name])

    def test_gen_with_a_program_in_a_chinese_folder(self):
        os.mkdir(os.path.join(self.folder, "中文 目录"))
        shutil.move(os.path.join(self.folder, self.name), os.path.join(self.folder, "中文 目录", "回显.exe"))
        run = self.run_piped("", args=["gen", "--cases", "1-2", "中文 目录\\回显.exe", "echo", "参数 一"])
        self.assertEqual(run.status, 0, run.stdout)
        self.assertEqual(run.file("_2.in"), "[参数 一][2]")

        run = self.run_piped("", args=["run", "no-such-program"])
        self.assertEqual(run.status, 2)


if __name__ == "__main__":
    unittest.main()
