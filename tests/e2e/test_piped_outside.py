"""Questionnaire, website, folder and terminal modes, with pipes."""
import unittest

from harness import ON_WINDOWS, PipedTest
from texts import MENU, MENU_PASS, START, session

QUESTIONNAIRE = "https://survey.example.com/vm/ovelan.aspx#"
WEBSITE = "http://ovelan.example.org/tools/Ovelan软件"
TERMINAL = "已经开启 终端模式...  目前无法使用路径  输入exit以退出\n"


class OpenersMode(PipedTest):
    def test_pages_and_folder_open_after_their_notices(self):
        run = self.run_piped("shi\n5\n6\n7\n10\n")
        self.assertScreens(run, session(
            START, MENU,
            "将在三秒后跳转至问卷网页，感谢您的参与\n", MENU_PASS,
            "在三秒后进入官网，感谢您的使用！\n", MENU_PASS,
            "一秒后打开当前文件夹", MENU_PASS), 0)
        if not ON_WINDOWS:  # under Wine the browser and the file manager are Wine's own
            self.assertEqual(self.opened(3), [QUESTIONNAIRE, WEBSITE, "."])


class TerminalMode(PipedTest):
    """Each line goes to the platform's interpreter: /bin/sh on POSIX, cmd under Wine."""

    def run_lines(self, *lines, menu_line="8"):
        return self.run_piped("shi\n" + menu_line + "\n" + "".join(line + "\n" for line in lines))

    def test_only_exact_exit_leaves(self):
        run = self.run_lines("EXIT", "exit ", "Exit", "", "echo still here", "exit", "10")
        self.assertScreens(run, session(START, MENU, TERMINAL, "still here\n", MENU_PASS), 0)

    def test_every_line_starts_in_the_working_folder(self):
        if ON_WINDOWS:
            folder = "Z:" + self.folder.replace("/", "\\")
            run = self.run_lines("cd ..", "cd", "set X=1", "echo [%X%]", "exit", "10")
            expected = folder + "\n[%X%]\n"
        else:
            run = self.run_lines("cd ..", "pwd", "X=1", "echo [$X]", "exit", "10")
            expected = self.folder + "\n[]\n"
        self.assertScreens(run, session(START, MENU, TERMINAL, expected, MENU_PASS), 0)

    def test_text_after_the_mode_number_runs_first(self):
        run = self.run_lines("echo second", "exit", "10", menu_line="8 echo first")
        self.assertScreens(run, session(START, MENU, TERMINAL, "first\nsecond\n", MENU_PASS), 0)

    def test_end_of_input_ends_the_program(self):
        run = self.run_piped("shi\n8\necho last")
        self.assertScreens(run, session(START, MENU, TERMINAL, "last\n"), 1)


if __name__ == "__main__":
    unittest.main()
