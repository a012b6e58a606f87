"""Titles and keyboard of the outside modes, in a real pseudo-terminal."""
import os
import unittest

from pty_harness import PtyTest


class TerminalModeOnATerminal(PtyTest):
    def test_commands_share_the_terminal(self):
        term = self.terminal()
        self.pass_verification(term)
        term.type("8\r")
        term.wait_for("输入exit以退出")
        self.assertEqual(term.screen.title, "终端模式-Ovelan软件 v1.2.3")
        self.assertTrue(term.display().startswith("已经开启 终端模式"), "the mode starts on a cleared screen")
        # A command that reads the keyboard gets it from the same terminal.
        term.type("read answer; echo got:$answer\r")
        term.type("yes\r")
        term.wait_for("got:yes")
        term.type("exit\r")
        term.wait_for("10.退出")
        self.assertEqual(term.screen.title, "Ovelan软件 v1.2.3")
        self.quit(term)

    def test_lines_pasted_before_the_mode_never_run(self):
        term = self.terminal()
        self.start_fill(term)
        self.pass_gate(term)
        # The case's two lines and surplus ones in one paste: the 8 reaches the menu.
        term.type("3\r4\r8\rtouch X\r")
        term.wait_for("输入exit以退出")
        term.wait_key_wait()
        term.type("exit\r")
        term.wait_for("10.退出")
        self.quit(term)
        self.assertFalse(os.path.exists(os.path.join(self.folder, "X")), "a pasted line ran as a command")
        self.wait_file(term, "_1.out", "4\n")

    def test_folder_mode_title_and_notice(self):
        term = self.terminal()
        self.pass_verification(term)
        term.type("7\r")
        term.wait_for("一秒后打开当前文件夹")
        self.assertEqual(term.screen.title, "即将打开当前文件夹...-Ovelan软件 v1.2.3")
        term.wait_for("10.退出")
        self.quit(term)


class PackModeOnATerminal(PtyTest):
    def test_success_gives_way_to_the_completion_screen(self):
        with open(os.path.join(self.folder, "_1.in"), "w") as f:
            f.write("1 2\n")
        term = self.terminal()
        self.pass_verification(term)
        term.type("9\r")
        term.wait_for("操作成功:操作执行完毕")
        self.assertEqual(term.screen.title, "压缩文件-Ovelan软件 v1.2.3")
        self.assertNotIn("压缩成功", term.display(), "the completion screen replaces the success line")
        term.key("k")
        term.wait_for("填充完毕，用时")
        term.key("k")
        term.wait_for("10.退出")
        self.assertTrue(os.path.isfile(os.path.join(self.folder, "data.zip")))
        self.quit(term)


if __name__ == "__main__":
    unittest.main()
