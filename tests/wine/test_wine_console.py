"""ovelan.exe in a real Wine console on code pages 936 and 65001: Chinese drawn and typed right,
colours, clears, titles, key waits, fill mode's file bytes and Ctrl-C."""
import os
import shutil

from harness import BIN
from wine_console import CONTROL_C_EXIT, RED, WHITE, WineConsoleTest, on_code_pages


def gbk_lines(*lines):
    """The bytes of a Windows text file holding `lines`."""
    return "".join(line + "\r\n" for line in lines).encode("gbk")


def read_only_file_keep(path):
    """A read-only file holding the line "keep"."""
    with open(path, "wb") as f:
        f.write(gbk_lines("keep"))
    os.chmod(path, 0o444)


class Screens:
    def test_the_console_is_on_the_code_page(self):
        # Guards every other test: the program must really run on this code page.
        term = self.console("chcp")
        term.wait_for(str(self.CODE_PAGE))

    def test_banner_colours_title_and_a_typed_chinese_answer(self):
        term = self.console()
        term.wait_for("否则请输入“否”", timeout=30)
        lines = term.display().splitlines()
        self.assertTrue(lines[0].startswith("欢迎使用Ovelan系统！"), term.dump())
        self.assertTrue(lines[7].startswith("如果shell中无法输入中文"), term.dump())
        for row in range(7):
            self.assertEqual(term.colours_of(lines[row][:4]), {WHITE}, lines[row])
        self.assertEqual(term.colours_of("如果shell中无法输入中文"), {RED})
        self.assertEqual(term.colours_of("接下来进入安全认证程序"), {WHITE})
        self.assertEqual(term.screen.title, "Ovelan软件 v1.2.3")
        term.type("是\r")
        term.wait_for("10.退出")
        self.assertTrue(term.display().startswith("请选择模式："), "the screen is cleared before the menu\n" + term.dump())
        term.type("0\r")
        term.wait_for("按下任意键继续......")
        self.assertEqual(term.screen.title, "解释模式-Ovelan软件 v1.2.3")
        self.assertEqual(term.colours_of("（慎用）"), {RED})
        self.assertEqual(term.colours_of("模式3 统一填充"), {WHITE})
        term.key("q")
        term.wait_for("10.退出")
        self.quit(term)

    def test_a_key_wait_takes_one_whole_key_without_echo(self):
        term = self.console()
        self.pass_verification(term)
        # Each key answers one key wait; were any of it left to the number reader, the final 10
        # would be read with it as another token.
        for key in ("x", "5", "\x1b[A", "是", "\r", " "):
            with self.subTest(key=key):
                term.type("11\r")
                term.wait_for("请按任意键继续. . .")
                term.key(key)
                term.wait_for("10.退出")
                self.assertNotIn("请按任意键继续", term.display())
        self.quit(term)

    def test_pasted_lines_are_left_for_the_reads_after_a_key_wait(self):
        term = self.console()
        self.start_fill(term)
        # One write, as a terminal delivers a paste: the gate's word and the two lines of data.
        term.type("querenkaishi\rIN-LINE\rOUT-LINE\r")
        term.wait_for("操作成功:操作执行完毕")
        self.wait_file(term, "_1.in", gbk_lines("IN-LINE"))
        self.wait_file(term, "_1.out", gbk_lines("OUT-LINE"))
        self.finish(term)

    def test_chinese_typed_in_fill_mode_is_written_as_gbk(self):
        term = self.console()
        self.start_fill(term, "1\r1\r0\r")
        self.pass_gate(term, word="确认开始")
        term.type("中文 한 输入\r")  # Hangul has no GBK form
        term.wait_for("请输入1.out的行数")
        self.wait_file(term, "_1.in", gbk_lines("中文 ? 输入"))
        term.type("2\r")
        term.wait_for_line("请输入1.out")
        term.type("第一行\r")
        self.wait_file(term, "_1.out", gbk_lines("第一行"))
        term.type("答案　二\r")
        term.wait_for("操作成功:操作执行完毕")
        self.wait_file(term, "_1.out", gbk_lines("第一行", "答案　二"))
        self.finish(term)

    def test_a_case_file_that_cannot_be_written_is_named_on_the_failure_screen(self):
        # name, how the folder is prepared, whether the run needs permissions to bind it
        cases = (
            ("read-only _1.in", read_only_file_keep, True),
            ("a folder named _1.in", os.mkdir, False),
        )
        for name, prepare, unprivileged in cases:
            with self.subTest(name):
                self.setUp()
                in_path = os.path.join(self.folder, "_1.in")
                prepare(in_path)
                term = self.console(unprivileged=unprivileged)
                self.start_fill(term)
                self.pass_gate(term)
                term.type("lost\r")
                term.wait_for("请输入1.out")
                term.type("out\r")
                term.wait_for("操作失败:文件_1.in未能写入，原因：")
                self.assertNotIn("操作成功", term.display())
                self.wait_file(term, "_1.out", gbk_lines("out"))
                if os.path.isfile(in_path):
                    self.wait_file(term, "_1.in", gbk_lines("keep"))
                term.key(" ")
                term.wait_for("10.退出")
                term.type("10\r")
                self.assertEqual(term.wait_exit(), (2, None), "a session with a failed file ends with 2")

    def test_screen_buffer_and_keyboard_on_a_real_console(self):
        # console_text_test.cpp: characters cut by a flush drawn whole, keys put into the
        # console read as GBK lines, Ctrl-Z (which Wine's console does not take from a terminal).
        shutil.copy(os.path.join(os.path.dirname(BIN), "console_text_test.exe"), self.folder)
        term = self.console("console_text_test.exe")
        status = term.wait_exit()
        self.assertIn("ALL PASSED", term.display(), term.dump())
        self.assertEqual(status, (0, None))

    def test_a_long_pasted_line_arrives_whole(self):
        # Test data often has lines of 10^5 numbers; a terminal in line mode would cut them.
        # ASCII only: Wine's console decodes the terminal's UTF-8 in the pieces it reads, and a
        # character cut by the end of a piece reaches the program as U+FFFD (seen once in a few
        # 100,000-byte pastes); a Windows console gets keys, not bytes.
        line = ("12345 " * 20000)[:100000]
        term = self.console()
        self.start_fill(term)
        self.pass_gate(term)
        term.paste(line + "\r")
        term.wait_for("请输入1.out", timeout=60)
        self.wait_file(term, "_1.in", gbk_lines(line))
        term.type("x\r")
        term.wait_for("操作成功:操作执行完毕")

    def test_a_chinese_file_name_typed_and_shown_in_terminal_mode(self):
        with open(os.path.join(self.folder, "中文名.in"), "wb") as f:
            f.write(gbk_lines("x"))
        term = self.console()
        self.pass_verification(term)
        term.type("8\r")
        term.wait_for("输入exit以退出")
        self.assertEqual(term.screen.title, "终端模式-Ovelan软件 v1.2.3")
        term.type("dir /b 中*.in\r")
        term.wait_for("\n中文名.in")  # cmd's listing, below the echoed command line
        term.type("exit\r")
        term.wait_for("10.退出")
        self.quit(term)


class Interrupts:
    def test_ctrl_c_at_a_key_wait_gives_the_colour_back(self):
        term = self.console_with_attribute_probe()
        self.pass_verification(term)
        term.type("0\r")
        term.wait_for("按下任意键继续......")
        term.key("\x03")
        before, after, _ = self.probe_report(term)
        self.assertEqual(after, before)
        self.assertNotEqual(before, 15, "the program's white must differ from the console's own")

    def test_ctrl_c_in_a_fill_keeps_the_lines_entered(self):
        term = self.console_with_attribute_probe()
        self.start_fill(term, "1\r0\r0\r")
        self.pass_gate(term, "请输入1.in的行数")
        term.type("3\r")
        term.wait_for_line("请输入1.in")
        term.type("第一行 one\r")
        self.wait_file(term, "_1.in", gbk_lines("第一行 one"))
        term.type("第二行 two\r")
        self.wait_file(term, "_1.in", gbk_lines("第一行 one", "第二行 two"))
        term.key("\x03")
        before, after, _ = self.probe_report(term)
        self.assertEqual(after, before)
        self.wait_file(term, "_1.in", gbk_lines("第一行 one", "第二行 two"))
        self.assertFalse(os.path.exists(os.path.join(self.folder, "_1.out")))


class InterruptStatus(WineConsoleTest):
    CODE_PAGE = 936

    def test_ctrl_c_ends_the_program_with_windows_status_for_it(self):
        # Run by wine itself, whose exit status is the low byte of the program's. (Under the
        # attribute probe Wine reports other statuses for a process ended by Ctrl-C.)
        term = self.wine_console(["ovelan.exe"])
        self.pass_verification(term)
        term.type("0\r")
        term.wait_for("按下任意键继续......")
        term.key("\x03")
        self.assertEqual(term.wait_exit(), (CONTROL_C_EXIT & 0xFF, None))


globals().update(on_code_pages(Screens))
globals().update(on_code_pages(Interrupts))

if __name__ == "__main__":
    import unittest
    unittest.main()
