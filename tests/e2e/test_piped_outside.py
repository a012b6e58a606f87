"""Questionnaire, website, folder and terminal modes, with pipes."""
import unittest

from harness import ON_WINDOWS, PipedTest
from texts import MENU, MENU_PASS, START, session

QUESTIONNAIRE = "https://survey.example.com/vm/ovelan.aspx#"
WEBSITE = "http://ovelan.example.org/tools/Ovelan软件"
TERMINAL = "已经开启 终端模式...  目前无法使用路径  输入exit以退出\n"


class OpenersMode(PipedTest):
    def test_pages_and_folder_open_after_their_notices(self):
        if ON_WINDOWS:
            self.skipTest("under Wine the browser and the file manager are Wine's own, not the stub")
        run = self.run_piped("shi\n5\n6\n7\n10\n")
        self.assertScreens(run, session(
            START, MENU,
            "将在三秒后跳转至问卷网页，感谢您的参与\n", MENU_PASS,
            "在三秒后进入官网，感谢您的使用！\n", MENU_PASS,
            "一秒后打开当前文件夹", MENU_PASS), 0)
        self.assertEqual(self.opened(3), [QUESTIONNAIRE, WEBSITE, "."])


class TerminalMode(PipedTest):
    def setUp(self):
        super().setUp()
        if ON_WINDOWS:
            self.skipTest("the command lines of these cases are POSIX shell lines")

    def test_only_exact_exit_leaves(self):
        run = self.run_piped("shi\n8\nEXIT\nexit \nExit\n\necho still here\nexit\n10\n")
        self.assertScreens(run, session(START, MENU, TERMINAL, "still here\n", MENU_PASS), 0)

    def test_every_line_starts_in_the_working_folder(self):
        run = self.run_piped("shi\n8\ncd ..\npwd\nX=1\necho [$X]\nexit\n10\n")
        self.assertScreens(run, session(START, MENU, TERMINAL, self.folder + "\n[]\n", MENU_PASS), 0)

    def test_text_after_the_mode_number_runs_first(self):
        run = self.run_piped("shi\n8 echo first\necho second\nexit\n10\n")
        self.assertScreens(run, session(START, MENU, TERMINAL, "first\nsecond\n", MENU_PASS), 0)

    def test_output_of_commands_and_program_stays_in_order(self):
        run = self.run_piped("shi\n8\nprintf 'a'\nprintf 'b\\n' >&1\nexit\n10\n")
        self.assertEqual(run.stdout, session(START, MENU, TERMINAL, "ab\n", MENU_PASS))

    def test_end_of_input_ends_the_program(self):
        run = self.run_piped("shi\n8\necho last")
        self.assertScreens(run, session(START, MENU, TERMINAL, "last\n"), 1)


if __name__ == "__main__":
    unittest.main()
