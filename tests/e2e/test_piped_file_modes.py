"""Fill, uniform fill, clear and delete modes with pipes: screens, exact file bytes, failures."""
import os
import re
import unittest

from harness import CAN_DROP_PRIVILEGES, ON_WINDOWS, PipedTest
from texts import (CLEAR_HEAD, CLEAR_WORKING, DELETE_HEAD, ELAPSED, FILE_FAILED_TITLE, FILL_HEAD, GATE,
                   GATE_PASSED, INVALID_NUMBER, MENU, MENU_PASS, REPORT_DONE, RESTART, RESTART_PASS, START,
                   UNIFORM_HEAD, UNIFORM_IN, UNIFORM_OUT, UNIFORM_WRITING_IN, UNIFORM_WRITING_OUT,
                   delete_working, progress, progress_run, screen, session)

ELAPSED_LINE = re.compile(r"填充完毕，用时(\d+)ms，约合(\d+)\.(\d{6})s")
REASON = re.compile(r"，原因：([^\n]*)")
# The system's wording of the failures provoked below (POSIX; the Windows runtime words them its own way).
IS_A_DIRECTORY = "Is a directory"
FILE_TOO_LARGE = "File too large"
PERMISSION = "Permission denied"
NOT_REGULAR = "不是普通文件（管道、设备或套接字）"

GATE_OK = GATE + GATE_PASSED
FILL_COUNT_ASKED = FILL_HEAD[:FILL_HEAD.index("所有输入")]
FILL_IN_ASKED = FILL_HEAD[:FILL_HEAD.index("所有输出")]
GATE_REFUSED = GATE + RESTART


def in_count(n):
    return f"请输入{n}.in的行数\n"


def in_lines(n):
    return f"请输入{n}.in\n"


def out_count(n):
    return f"请输入{n}.out的行数\n"


def out_lines(n):
    return f"请输入{n}.out\n"


def failed(body):
    return screen(FILE_FAILED_TITLE, body)


class FileModeTest(PipedTest):
    def run_session(self, stdin, before=None, links=None, dirs=(), fifos=(), unprivileged=False,
                    file_size_limit=None):
        """Runs a session in a folder prepared with files, symlinks, directories and FIFOs; returns
        the run with its elapsed-time lines checked and replaced by ELAPSED and its failure reasons
        collected."""
        for name, content in (before or {}).items():
            self.put(name, content)
        for name, target in (links or {}).items():
            os.symlink(target, os.path.join(self.folder, name))
        for name in dirs:
            os.mkdir(os.path.join(self.folder, name))
        for name in fifos:
            os.mkfifo(os.path.join(self.folder, name))
        run = self.run_piped(stdin, unprivileged=unprivileged, file_size_limit=file_size_limit)
        for match in ELAPSED_LINE.finditer(run.stdout):
            ms, whole, fraction = match.groups()
            self.assertLessEqual(abs(int(ms) - (int(whole) * 1000 + int(fraction) // 1000)), 1000, match.group())
        run.stdout = ELAPSED_LINE.sub(ELAPSED, run.stdout)
        run.reasons = REASON.findall(run.stdout)
        run.stdout = REASON.sub("，原因：<reason>", run.stdout)
        return run

    def check(self, run, expected, status, files):
        """Whole output and status, then every file named in `files` (None: absent)."""
        self.assertScreens(run, expected, status)
        for name, content in files.items():
            self.assertEqual(run.file(name), content, name)


class ModeTable:
    """The case table of one mode, for a FileModeTest: MODE is the menu number, CASES rows of
    typed input after it, expected screens after the menu, exit status, files before, files after
    (None: absent)."""

    def test_cases(self):
        # Scripts made on Windows end their lines with CR LF: the same screens and files.
        for line_end in ("\n", "\r\n"):
            for name, typed, expected, status, before, after in self.CASES:
                with self.subTest(name, line_end=repr(line_end)):
                    self.setUp()
                    script = (f"shi\n{self.MODE}\n" + typed).replace("\n", line_end)
                    run = self.run_session(script, before)
                    self.check(run, session(START, MENU, expected), status, after)


class FillMode(ModeTable, FileModeTest):
    MODE = 1
    CASES = [
        # name, typed after the menu's 1, expected screens after the menu, exit status,
        # files before, files after
        ("multi-line blocks, count 0, text after a count, blanks kept",
         "2\n0\n0\n确认开始\n3\na\n b \n\n0\n2 x\ny\n1\n  \n",
         FILL_HEAD + GATE_OK + in_count(1) + in_lines(1) + out_count(1) + out_lines(1) + progress(2, 0)
         + in_count(2) + in_lines(2) + out_count(2) + out_lines(2) + REPORT_DONE + MENU_PASS, 0,
         {"_1.out": "old\n"},
         {"_1.in": "a\n b \n\n", "_1.out": "", "_2.in": "x\ny\n", "_2.out": "  \n"}),
        ("single lines both, an empty single line",
         "2 1 1\nquerenkaishi\nin one\n\n 2 \nout two\n",
         FILL_HEAD + GATE_OK + in_lines(1) + out_lines(1) + progress(2, 0) + in_lines(2) + out_lines(2)
         + REPORT_DONE + MENU_PASS, 0, {},
         {"_1.in": "in one\n", "_1.out": "\n", "_2.in": " 2 \n", "_2.out": "out two\n"}),
        ("single-line inputs, multi-line outputs with count 0",
         "1\n1\n0\n确认开始\n中文 输入\n0\n",
         FILL_HEAD + GATE_OK + in_lines(1) + out_count(1) + out_lines(1) + progress(1, 0) + REPORT_DONE
         + MENU_PASS, 0, {}, {"_1.in": "中文 输入\n", "_1.out": ""}),
        ("count 0 touches nothing", "0\n0\n0\n确认开始\n",
         FILL_HEAD + GATE_OK + REPORT_DONE + MENU_PASS, 0, {"_1.in": "keep\n"}, {"_1.in": "keep\n", "_1.out": None}),
        ("rejected line count: earlier cases complete, its file empty, later files untouched",
         "3\n0\n1\n确认开始\n1\nA\nB\nabc\nmore\n",
         FILL_HEAD + GATE_OK + in_count(1) + in_lines(1) + out_lines(1) + progress(3, 0) + in_count(2)
         + INVALID_NUMBER + MENU_PASS + INVALID_NUMBER + MENU_PASS, 0,
         {"_2.in": "old\n", "_2.out": "old\n", "_3.in": "old\n"},
         {"_1.in": "A\n", "_1.out": "B\n", "_2.in": "", "_2.out": "old\n", "_3.in": "old\n", "_3.out": None}),
        ("rejected output count leaves the input complete", "1\n0\n0\n确认开始\n1\nA\n-1\n",
         FILL_HEAD + GATE_OK + in_count(1) + in_lines(1) + out_count(1) + INVALID_NUMBER + MENU_PASS, 0,
         {"_1.out": "old\n"}, {"_1.in": "A\n", "_1.out": ""}),
        ("invalid answers restart the mode", "5 2\n1 01\n1 1 是\n",
         FILL_IN_ASKED + RESTART + RESTART_PASS + FILL_IN_ASKED + RESTART + RESTART_PASS + FILL_HEAD + RESTART
         + RESTART_PASS + FILL_COUNT_ASKED, 1, {}, {"_1.in": None}),
        ("refused gate words restart the mode and touch no file",
         "1 1 1 QUERENKAISHI 1 1 1 确认 1 1 1 是 1 1 1 1\n",
         (FILL_HEAD + GATE_REFUSED + RESTART_PASS) * 4 + FILL_COUNT_ASKED, 1, {"_1.in": "keep\n"}, {"_1.in": "keep\n", "_1.out": None}),
        ("input ends mid-block: every line read is in its file, the last without a line end too",
         "1\n0\n0\n确认开始\n5\nfirst\nsecond",
         FILL_HEAD + GATE_OK + in_count(1) + in_lines(1), 1, {}, {"_1.in": "first\nsecond\n", "_1.out": None}),
        ("input ends right after a line end: no line is made up, no success shown",
         "1\n1\n0\n确认开始\nx\n2\ny\n",
         FILL_HEAD + GATE_OK + in_lines(1) + out_count(1) + out_lines(1), 1, {}, {"_1.in": "x\n", "_1.out": "y\n"}),
        ("input ends before the single line", "1 1 1 确认开始", FILL_HEAD + GATE_OK + in_lines(1), 1, {},
         {"_1.in": "", "_1.out": None}),
    ]


    def test_progress_after_cases_1_6_11_of_12(self):
        lines = "".join(f"i{n}\no{n}\n" for n in range(1, 13))
        run = self.run_session("shi\n1\n12\n1\n1\n确认开始\n" + lines)
        expected = FILL_HEAD + GATE_OK
        for n in range(1, 13):
            expected += in_lines(n) + out_lines(n) + (progress(12, n - 1) if (n - 1) % 5 == 0 else "")
        self.check(run, session(START, MENU, expected, REPORT_DONE, MENU_PASS), 0,
                   {f"_{n}.{kind}": f"{kind[0]}{n}\n" for n in range(1, 13) for kind in ("in", "out")})
        self.assertEqual([line for line in progress_run(12)],
                         ["当前正在填充：0相当于0.00%\r", "当前正在填充：5相当于41.67%\r", "当前正在填充：10相当于83.33%\r"])

    FAILURES = [
        # name, typed after the menu's 1, expected screens after the gate, exit status, reason,
        # files after, the directories made in the file's place
        ("a directory named _1.in: its lines are read and dropped, the other files written",
         "2 1 1 确认开始\nlost\nkept\n2 lost\n2 kept\n",
         in_lines(1) + out_lines(1) + progress(2, 0) + in_lines(2) + out_lines(2)
         + failed("文件_1.in未能写入，原因：<reason>") + MENU_PASS, 2, IS_A_DIRECTORY,
         {"_1.out": "kept\n", "_2.in": "2 lost\n", "_2.out": "2 kept\n"}, ["_1.in"]),
        ("data typed for a file that cannot be written is never a menu choice or a command",
         "2 0 0 querenkaishi\n1\n5\n1\n25\n2\ntouch MARKER\n8\n1\n10\n",
         in_count(1) + in_lines(1) + out_count(1) + out_lines(1) + progress(2, 0) + in_count(2) + in_lines(2)
         + out_count(2) + out_lines(2) + failed("文件_2.in未能写入，原因：<reason>") + MENU_PASS, 2, IS_A_DIRECTORY,
         {"_1.in": "5\n", "_1.out": "25\n", "_2.out": "10\n", "MARKER": None}, ["_2.in"]),
        ("data of a failed file that runs short ends the program, nothing taken as a choice",
         "2 0 0 querenkaishi\n1\n5\n1\n25\n8\ntouch MARKER\n1\n2\n3\n4\n10\n",
         in_count(1) + in_lines(1) + out_count(1) + out_lines(1) + progress(2, 0) + in_count(2) + in_lines(2),
         1, IS_A_DIRECTORY, {"_1.in": "5\n", "_1.out": "25\n", "MARKER": None}, ["_2.in"]),
        ("two failed files: both named after the last case",
         "1 1 1 确认开始\nx\ny\n", in_lines(1) + out_lines(1) + progress(1, 0)
         + failed("共2个文件未能写入：_1.in、_1.out，原因：<reason>") + MENU_PASS, 2, IS_A_DIRECTORY,
         {}, ["_1.in", "_1.out"]),
    ]

    def test_failures_run_to_the_end_then_name_the_files(self):
        for name, typed, after_gate, status, reason, after, dirs in self.FAILURES:
            with self.subTest(name):
                self.setUp()
                run = self.run_session("shi\n1\n" + typed, dirs=dirs)
                self.check(run, session(START, MENU, FILL_HEAD, GATE_OK, after_gate), status, after)
                if not ON_WINDOWS and status == 2:
                    self.assertEqual(run.reasons, [reason])

    @unittest.skipIf(ON_WINDOWS, "no file-size limit under Wine")
    def test_a_failure_at_a_flush_counts_the_same(self):
        # Past the file-size limit a write fails with EFBIG instead of killing the program.
        line = "x" * 3000 + "\n"
        run = self.run_session("shi\n1\n1 0 1 确认开始\n2\n" + line * 2 + "done\n", file_size_limit=4096)
        self.check(run, session(START, MENU, FILL_HEAD, GATE_OK, in_count(1), in_lines(1), out_lines(1),
                                progress(1, 0), failed("文件_1.in未能写入，原因：<reason>"), MENU_PASS), 2,
                   {"_1.out": "done\n"})
        self.assertEqual(run.reasons, [FILE_TOO_LARGE])
        self.assertLessEqual(len(run.file("_1.in")), 4096)

    @unittest.skipIf(os.geteuid() == 0 and not CAN_DROP_PRIVILEGES,
                     "root writes into read-only files, and no Wine prefix of another user is set")
    def test_read_only_input_file(self):
        self.put("_1.in", "keep\n", mode=0o444)
        run = self.run_session("shi\n1\n1 1 1 确认开始\nlost\nout\n", unprivileged=True)
        self.check(run, session(START, MENU, FILL_HEAD, GATE_OK, in_lines(1), out_lines(1), progress(1, 0),
                                failed("文件_1.in未能写入，原因：<reason>"), MENU_PASS), 2,
                   {"_1.in": "keep\n", "_1.out": "out\n"})
        if not ON_WINDOWS:
            self.assertEqual(run.reasons, [PERMISSION])


@unittest.skipIf(ON_WINDOWS, "Windows has no FIFOs, devices or sockets among a folder's names")
class SpecialFiles(FileModeTest):
    """A FIFO or a device in a case file's place: a failure with a clear reason, never a wait and
    never a success."""

    def test_every_mode_refuses_them_without_blocking(self):
        cases = [
            # name, typed after the verification, failure body
            ("fill", "1\n1 1 1 确认开始\na\nb\n", "文件_1.in未能写入，原因：<reason>"),
            ("uniform fill", "3\n1\n确认开始\n1\na\n1\nb\n", "共1个文件未能写入：_1.in，原因：<reason>"),
            ("clear", "2\n1\n确认开始\n", "共1个文件未能清空：_1.in，原因：<reason>"),
            ("delete", "4\n1\n确认开始\n", "共1个文件未能删除：_1.in，原因：<reason>"),
        ]
        for name, typed, body in cases:
            # A link to a device is deleted like any link; the device stays.
            for kind in ("fifo",) if name == "delete" else ("fifo", "device"):
                with self.subTest(name, kind=kind):
                    self.setUp()
                    run = self.run_session("shi\n" + typed, fifos=["_1.in"] if kind == "fifo" else [],
                                           links={"_1.in": "/dev/full"} if kind == "device" else {})
                    self.assertIn(failed(body) + MENU_PASS, run.stdout)
                    self.assertNotIn(REPORT_DONE, run.stdout)
                    self.assertEqual((run.status, run.reasons), (2, [NOT_REGULAR]))
                    self.assertTrue(os.path.lexists(os.path.join(self.folder, "_1.in")))


def uniform(count, in_text_typed, out_text_typed):
    """Typed input of a uniform fill run after the menu's 3."""
    return f"{count}\n确认开始\n{in_text_typed}{out_text_typed}"


class UniformFillMode(ModeTable, FileModeTest):
    MODE = 3
    CASES = [
        # name, typed after the menu's 3, expected screens after the menu, status, before, after
        ("text after the count, blanks and empty lines kept, range only, replaced whole",
         uniform(3, "2 abc\n def \n", "3\n\n中文\n \n"),
         UNIFORM_HEAD + GATE_OK + UNIFORM_IN + UNIFORM_WRITING_IN + progress(3, 0) + UNIFORM_OUT
         + UNIFORM_WRITING_OUT + progress(3, 0) + REPORT_DONE + MENU_PASS, 0,
         {"_2.out": "a much longer old content\n", "_4.in": "keep\n"},
         {**{f"_{n}.in": "abc\n def \n" for n in (1, 2, 3)}, **{f"_{n}.out": "\n中文\n \n" for n in (1, 2, 3)},
          "_4.in": "keep\n", "_4.out": None}),
        ("line count 0 leaves empty files", uniform(2, "0\n", "0\n"),
         UNIFORM_HEAD + GATE_OK + UNIFORM_IN + UNIFORM_WRITING_IN + progress(2, 0) + UNIFORM_OUT
         + UNIFORM_WRITING_OUT + progress(2, 0) + REPORT_DONE + MENU_PASS, 0,
         {"_1.in": "old\n"}, {"_1.in": "", "_1.out": "", "_2.in": "", "_2.out": ""}),
        ("count 0: both texts read, no file", uniform(0, "1\nx\n", "1\ny\n"),
         UNIFORM_HEAD + GATE_OK + UNIFORM_IN + UNIFORM_WRITING_IN + UNIFORM_OUT + UNIFORM_WRITING_OUT
         + REPORT_DONE + MENU_PASS, 0, {}, {"_1.in": None}),
        ("progress at 1, 6, 11 of 12 in both loops", uniform(12, "1\ni\n", "1\no\n"),
         UNIFORM_HEAD + GATE_OK + UNIFORM_IN + UNIFORM_WRITING_IN + "".join(progress_run(12)) + UNIFORM_OUT
         + UNIFORM_WRITING_OUT + "".join(progress_run(12)) + REPORT_DONE + MENU_PASS, 0, {},
         {"_12.in": "i\n", "_12.out": "o\n", "_13.in": None}),
        ("rejected output line count: inputs rewritten, outputs untouched", uniform(2, "1\nnew\n", "x\n"),
         UNIFORM_HEAD + GATE_OK + UNIFORM_IN + UNIFORM_WRITING_IN + progress(2, 0) + "请输入统一的输出样例行数\n"
         + INVALID_NUMBER + MENU_PASS, 0, {"_1.in": "old\n", "_1.out": "old\n"},
         {"_1.in": "new\n", "_2.in": "new\n", "_1.out": "old\n", "_2.out": None}),
        ("refused gate restarts the mode and touches no file", "2\n确认\n",
         UNIFORM_HEAD + GATE_REFUSED + RESTART_PASS + UNIFORM_HEAD, 1, {"_1.in": "keep\n"},
         {"_1.in": "keep\n", "_2.in": None}),
        ("input ends in the text: no file written", uniform(2, "3\na\nb", ""),
         UNIFORM_HEAD + GATE_OK + UNIFORM_IN, 1, {"_1.in": "keep\n"}, {"_1.in": "keep\n", "_2.in": None}),
    ]


    def test_failures_run_to_the_end_then_name_the_files(self):
        dirs = ["_1.in", "_2.in", "_4.in", "_5.in", "_2.out"]
        run = self.run_session("shi\n3\n" + uniform(5, "1\nin\n", "1\nout\n"), dirs=dirs)
        expected = (UNIFORM_HEAD + GATE_OK + UNIFORM_IN + UNIFORM_WRITING_IN + "".join(progress_run(5))
                    + UNIFORM_OUT + UNIFORM_WRITING_OUT + "".join(progress_run(5))
                    + failed("共5个文件未能写入：_1.in、_2.in、_4.in等，原因：<reason>") + MENU_PASS)
        self.check(run, session(START, MENU, expected), 2,
                   {"_3.in": "in\n", "_1.out": "out\n", "_3.out": "out\n", "_5.out": "out\n"})
        if not ON_WINDOWS:
            self.assertEqual(run.reasons, [IS_A_DIRECTORY])


class ClearMode(ModeTable, FileModeTest):
    MODE = 2
    CASES = [
        # name, typed after the menu's 2, expected screens after the menu, status, before, after
        ("empties the range, creates missing files, leaves others", "3\n确认开始\n",
         CLEAR_HEAD + GATE_OK + CLEAR_WORKING + progress(3, 0) + REPORT_DONE + MENU_PASS, 0,
         {"_1.in": "a\n", "_1.out": "b\n", "_5.in": "keep\n", "_1.ans": "keep\n"},
         {"_1.in": "", "_1.out": "", "_2.in": "", "_3.out": "", "_4.in": None, "_5.in": "keep\n",
          "_1.ans": "keep\n"}),
        ("count 0", "0\n确认开始\n", CLEAR_HEAD + GATE_OK + CLEAR_WORKING + REPORT_DONE + MENU_PASS, 0,
         {"_1.in": "a\n"}, {"_1.in": "a\n"}),
        ("progress at 1, 6, 11 of 12", "12\nquerenkaishi\n",
         CLEAR_HEAD + GATE_OK + CLEAR_WORKING + "".join(progress_run(12)) + REPORT_DONE + MENU_PASS, 0, {},
         {"_12.out": "", "_13.in": None}),
        ("refused gate restarts the mode and touches no file", "1\nno\n",
         CLEAR_HEAD + GATE_REFUSED + RESTART_PASS + CLEAR_HEAD, 1, {"_1.in": "a\n"}, {"_1.in": "a\n", "_1.out": None}),
    ]


    def test_a_file_that_cannot_be_emptied_is_named(self):
        run = self.run_session("shi\n2\n2\n确认开始\n", before={"_2.in": "x\n"}, dirs=["_1.out"])
        self.check(run, session(START, MENU, CLEAR_HEAD, GATE_OK, CLEAR_WORKING, progress(2, 0),
                                failed("共1个文件未能清空：_1.out，原因：<reason>"), MENU_PASS), 2,
                   {"_1.in": "", "_2.in": "", "_2.out": ""})
        if not ON_WINDOWS:
            self.assertEqual(run.reasons, [IS_A_DIRECTORY])


class DeleteMode(ModeTable, FileModeTest):
    MODE = 4
    CASES = [
        # name, typed after the menu's 4, expected screens after the menu, status, before, after
        ("deletes the range, passes over missing files silently", "10\n确认开始\n",
         DELETE_HEAD + GATE_OK + delete_working(10) + "".join(progress_run(10)) + REPORT_DONE + MENU_PASS, 0,
         {"_1.in": "a\n", "_3.out": "b\n", "_10.in": "c\n", "_11.in": "keep\n", "_1.ans": "keep\n"},
         {"_1.in": None, "_3.out": None, "_10.in": None, "_11.in": "keep\n", "_1.ans": "keep\n"}),
        ("count 0", "0\n确认开始\n", DELETE_HEAD + GATE_OK + delete_working(0) + REPORT_DONE + MENU_PASS, 0,
         {"_1.in": "a\n"}, {"_1.in": "a\n"}),
        ("refused gate restarts the mode and touches no file", "1\nQUERENKAISHI\n",
         DELETE_HEAD + GATE_REFUSED + RESTART_PASS + DELETE_HEAD, 1, {"_1.in": "a\n"}, {"_1.in": "a\n"}),
    ]


    def test_a_file_that_cannot_be_deleted_is_named(self):
        os.mkdir(os.path.join(self.folder, "_1.in"))  # an empty folder is not a file to delete
        run = self.run_session("shi\n4\n2\n确认开始\n", before={"_1.out": "x\n", "_2.in": "y\n"})
        self.check(run, session(START, MENU, DELETE_HEAD, GATE_OK, delete_working(2), progress(2, 0),
                                failed("共1个文件未能删除：_1.in，原因：<reason>"), MENU_PASS), 2,
                   {"_1.out": None, "_2.in": None})
        self.assertTrue(os.path.isdir(os.path.join(self.folder, "_1.in")))
        if not ON_WINDOWS:
            self.assertEqual(run.reasons, [IS_A_DIRECTORY])


if __name__ == "__main__":
    unittest.main()
