"""The start screen, key waits, the usage guide, Ctrl-C and the terminal's settings, in a real
pseudo-terminal."""
import os
import re
import termios
import unittest

from harness import BIN
from pty_harness import PtyTest

WHITE = ("brightwhite", "black")
RED = ("brightred", "black")


class StartScreen(PtyTest):
    def test_banner_colours_and_title(self):
        term = self.terminal()
        term.wait_for("否则请输入“否”")
        lines = term.display().splitlines()
        self.assertTrue(lines[0].startswith("欢迎使用Ovelan系统！"))
        self.assertTrue(lines[7].startswith("如果shell中无法输入中文"))
        self.assertEqual(lines[8], "")
        self.assertTrue(lines[9].startswith("接下来进入安全认证程序"))
        for row in range(7):
            self.assertEqual(term.colours_of(lines[row][:4]), {WHITE}, lines[row])
        self.assertEqual(term.colours_of("如果shell中无法输入中文"), {RED})
        self.assertEqual(term.colours_of("接下来进入安全认证程序"), {WHITE})
        self.assertEqual(term.screen.title, "Ovelan软件 v1.2.3")
        term.type("shi\r")
        term.wait_for("10.退出")
        self.assertTrue(term.display().startswith("请选择模式："), "the menu stands alone at the top")
        self.quit(term)

    def test_no_color_and_a_dumb_terminal(self):
        any_escape = re.compile(rb"\x1b")
        colour = re.compile(rb"\x1b\[[0-9;]*m")
        for env, coloured, drawn in (({"NO_COLOR": "1"}, False, True), ({"NO_COLOR": ""}, True, True),
                                     ({"TERM": "dumb"}, False, False)):
            with self.subTest(env=env):
                term = self.terminal(env=env)
                self.pass_verification(term)
                self.assertEqual(term.screen.title == "Ovelan软件 v1.2.3", drawn)
                self.assertEqual(term.display().startswith("请选择模式："), drawn, "the screen is cleared")
                # A key wait still waits for its key.
                term.type("11\r")
                term.wait_for("请按任意键继续")
                term.wait_key_wait()
                start = len(term.raw)
                term.type("x")
                term.wait_written("10.退出", start)
                self.quit(term)
                self.assertEqual(bool(colour.search(term.raw)), coloured)
                self.assertEqual(bool(any_escape.search(term.raw)), drawn)


class KeyWaits(PtyTest):
    def test_each_key_is_consumed_whole_without_echo(self):
        term = self.terminal()
        self.pass_verification(term)
        # Each keystroke answers one key wait; none of its bytes may reach the number reader,
        # or the final 10 would be read as another token.
        for key in ("x", "5", "\x1b[A", "是", "\r", " "):
            term.type("11\r")
            term.wait_for("请按任意键继续. . .")
            term.key(key)
            term.wait_for("10.退出")
            self.assertNotIn("请按任意键继续", term.display())
            self.assertNotIn("[A", term.display())
        self.quit(term)

    def test_a_key_wait_leaves_whole_lines_typed_ahead(self):
        term = self.terminal()
        self.pass_verification(term)
        # Pasted in one go, before the key wait begins: the wait takes nothing, the menu the 0.
        term.type("11\r0\r")
        term.wait_for("按下任意键继续......")
        term.key("q")
        term.wait_for("10.退出")
        self.quit(term)

    def test_a_key_typed_ahead_without_a_line_end_still_counts(self):
        term = self.terminal()
        self.pass_verification(term)
        start = len(term.raw)
        term.type("11\rx")
        term.wait_written("10.退出", start)  # the menu on screen before the 11 does not count
        self.assertNotIn("x", term.display(), "the key wait took the x, without echo")
        self.quit(term)

    def test_invalid_number_screen_sets_its_title(self):
        term = self.terminal()
        self.pass_verification(term)
        term.type("abc\r")
        term.wait_for("输入错误:输入不合法")
        self.assertEqual(term.screen.title, "输入不合法-Ovelan软件 v1.2.3")
        term.key("k")
        term.wait_for("10.退出")
        self.assertEqual(term.screen.title, "Ovelan软件 v1.2.3")


class UsageGuide(PtyTest):
    def test_colours_cursor_and_typed_ahead_input(self):
        term = self.terminal()
        self.pass_verification(term)
        term.type("0 11\r")  # the 11 waits in the input stream through the guide
        term.wait_for("按下任意键继续......")
        self.assertEqual(term.screen.title, "解释模式-Ovelan软件 v1.2.3")
        self.assertEqual(term.colours_of("使用说明：把本程序"), {WHITE})
        self.assertEqual(term.colours_of("在放入独立的文件夹之前"), {RED})
        self.assertEqual(term.colours_of("模式1 填充样例"), {WHITE})
        self.assertEqual(term.colours_of("（慎用）"), {RED})
        self.assertEqual(term.colours_of("注意：如果出现一直跳出各种提示框"), {RED})
        self.assertEqual(term.colours_of("更多功能敬请期待"), {WHITE})
        row, col = term.find("按下任意键继续......")
        term.wait_key_wait()
        self.assertEqual((term.screen.cursor.y, term.screen.cursor.x), (row, col + len("按下任意键继续") * 2 + 6))
        term.key("q")
        term.wait_for("输入错误:不存在该功能")
        term.key("q")
        term.wait_for("10.退出")
        self.quit(term)


class Interrupt(PtyTest):
    def test_signal_keys_in_a_key_wait_restore_the_terminal(self):
        for key, signal in (("\x03", 2), ("\x1c", 3)):  # Ctrl-C, Ctrl-\\
            with self.subTest(signal=signal):
                term = self.terminal()
                self.pass_verification(term)
                term.type("0\r")
                term.wait_for("按下任意键继续......")
                term.key(key)
                self.assertEqual(term.wait_exit(), (None, signal))
                self.assertTrue(term.in_line_mode(), "line mode and echo are back")
                self.assertTrue(term.raw.endswith(b"\x1b[0m"), "the colour is reset")

    def test_a_stop_gives_the_terminal_back_until_continued(self):
        # A job-control shell, as a user's is: Ctrl-Z stops the program, the shell reads a line
        # in the terminal it got back, then brings the program to the foreground again.
        script = f"set -m; '{BIN}'; echo STOPPED-$?; read line; fg; echo DONE-$?"
        term = self.terminal(["/bin/sh", "-c", script])
        self.pass_verification(term)
        term.type("0\r")
        term.wait_for("按下任意键继续......")
        term.key("\x1a")  # Ctrl-Z
        term.wait_for("STOPPED-148")
        self.assertTrue(term.in_line_mode(), "line mode and echo while stopped")
        term.type("\r")
        term.key("q")  # waits until the continued key wait has taken the terminal again
        term.wait_for("10.退出")
        term.type("10\r")
        term.wait_for("DONE-0")


class TerminalSettings(PtyTest):
    def test_a_command_never_changes_them(self):
        # More report than a pipe holds, so that head's exit kills the command mid-report.
        for number in range(1, 3001):
            with open(os.path.join(self.folder, f"_{number}.in"), "w") as f:
                f.write("x\n")
        # In the background of a job-control shell, a change of settings would stop it (SIGTTOU).
        script = (f"set -m; {{ env --default-signal=PIPE '{BIN}' check .; echo CHECK-$? >&2; }} | head -1; "
                  f"'{BIN}' check . >/dev/null & wait $!; echo BACKGROUND-$?")
        term = self.terminal(["/bin/sh", "-c", script])
        before = termios.tcgetattr(term.child.child_fd)
        term.wait_for("CHECK-141")
        term.wait_for("BACKGROUND-")
        self.assertRegex(term.display(), r"BACKGROUND-[012]\b", "the background command ran to its end")
        self.assertEqual(termios.tcgetattr(term.child.child_fd), before)

    def test_the_menu_program_killed_by_sigpipe_gives_them_back(self):
        # The reader has closed the pipe before the answer is typed: the menu written after it
        # kills the program.
        script = (f"{{ env --default-signal=PIPE '{BIN}'; echo MENU-$? >&2; }} | "
                  "{ head -1; exec <&-; echo READER-GONE >&2; }")
        term = self.terminal(["/bin/sh", "-c", script])
        term.wait_for("READER-GONE")
        term.wait_until(lambda: not term.in_line_mode(), "the program reads the keyboard")
        term.type("shi\r")
        term.wait_for("MENU-141")
        self.assertTrue(term.in_line_mode(), "line mode and echo are back")


if __name__ == "__main__":
    unittest.main()
