"""Fill mode in a real pseudo-terminal: each typed line is on the disk while the next read waits."""
import unittest

from harness import BIN
from pty_harness import PtyTest


class TypedLinesReachTheDisk(PtyTest):
    def test_each_line_is_in_its_file_while_the_next_one_is_awaited(self):
        term = self.terminal()
        self.start_fill(term, "1\r0\r0\r")
        self.pass_gate(term, "请输入1.in的行数")
        term.type("3\r")
        term.wait_for_line("请输入1.in")
        typed = ""
        for line in ("first line", "  second 中文  "):
            term.type(line + "\r")
            typed += line + "\n"
            term.wait_for(line.strip())
            # The program now waits for the next line; what was typed must already be in the file.
            self.wait_file(term, "_1.in", typed)
        term.type("third\r")
        term.wait_for("请输入1.out的行数")
        self.wait_file(term, "_1.in", typed + "third\n")
        term.type("1\r")
        term.wait_for_line("请输入1.out")
        term.type("answer\r")
        term.wait_for("操作成功:操作执行完毕")
        self.wait_file(term, "_1.out", "answer\n")
        term.key(" ")
        term.wait_for("约合")
        term.key(" ")
        term.wait_for("10.退出")
        self.quit(term)


class TypedAndPastedData(PtyTest):
    """What is typed or pasted for a file arrives whole, edited as the terminal's line mode
    would edit it, and never taken by a key wait."""

    def test_lines_pasted_at_the_gate_are_left_for_the_files(self):
        term = self.terminal()
        self.start_fill(term)
        term.type("querenkaishi\rIN-LINE\rOUT-LINE\r")  # one write, as a terminal delivers a paste
        self.wait_file(term, "_1.out", "OUT-LINE\n")
        self.wait_file(term, "_1.in", "IN-LINE\n")
        self.finish(term)

    def test_a_pasted_line_longer_than_the_driver_limit_arrives_whole(self):
        term = self.terminal()
        self.start_fill(term)
        self.pass_gate(term)
        line = " ".join(str(n) for n in range(20000))  # 108,889 bytes
        term.paste(line + "\r")
        term.wait_for("请输入1.out", timeout=30)
        self.wait_file(term, "_1.in", line + "\n")
        term.type("x\r")
        self.finish(term)

    def test_editing_keys(self):
        cases = [
            # typed before Enter, the line in the file, what the screen shows of it
            ("abc\x7fd", "abd", "abd"),
            ("ab\x08c", "ac", "ac"),
            ("中文\x7f", "中", "中"),
            ("xyz\x15ok", "ok", "ok"),
            ("one two \x17three", "one three", "one three"),
            ("\x7f\x7fz", "z", "z"),
            ("1 3\x1b[D\x1b[D\x7f2", "2 3", "2 3"),  # ← ←, Backspace, 2: edited mid-line
            ("a\x1b[Ab\x1b[B\x1b[Hx\x1b[F\x1b[D\x1b[3~", "xa", "xa"),  # ↑ ↓ dropped; Home, End, ←, Delete
            ("ab\t\x7fc", "abc", "abc"),
            (("a\x1b", "b"), "ab", "ab"),  # Esc pressed by itself, the next key after it
        ]
        for typed, stored, shown in cases:
            with self.subTest(typed=typed):
                self.setUp()
                term = self.terminal()
                self.start_fill(term)
                self.pass_gate(term)
                # Each part is typed once the program has echoed the one before and waits in a
                # read again: after Esc alone it first gives up waiting for the rest of a key.
                parts = typed if isinstance(typed, tuple) else (typed,)
                for number, part in enumerate(parts):
                    term.wait_key_wait()
                    start = len(term.raw)
                    term.type(part)
                    if number + 1 < len(parts):
                        term.wait_written(part.replace("\x1b", ""), start)
                term.type("\r")
                term.wait_for("请输入1.out")
                self.wait_file(term, "_1.in", stored + "\n")
                row = term.find("请输入1.in")[0]
                self.assertEqual(term.display().splitlines()[row + 1], shown)
                term.type("x\r")
                self.finish(term)

    def test_the_progress_line_is_erased_before_the_next_prompt(self):
        term = self.terminal()
        self.start_fill(term, "2\r1\r1\r")
        self.pass_gate(term)
        term.type("a\rb\r")
        # The progress line of case 1 is longer than this prompt, which is written over it.
        term.wait_for_line("请输入2.in")
        term.type("c\rd\r")
        self.wait_file(term, "_2.out", "d\n")
        self.finish(term)

    def test_typed_text_shows_with_a_read_only_terminal_and_the_output_elsewhere(self):
        term = self.terminal(["/bin/sh", "-c", f"exec '{BIN}' </dev/tty >screen.txt"])
        term.wait_until(lambda: not term.in_line_mode(), "the program reads the keyboard")
        term.type("shi\r")
        term.wait_for("shi")
        term.type("10\r")
        self.assertEqual(term.wait_exit(), (0, None))

    def test_ctrl_d_at_the_start_of_a_line_ends_the_input(self):
        term = self.terminal()
        self.start_fill(term, "1\r0\r1\r")
        self.pass_gate(term, "请输入1.in的行数")
        term.type("3\rone\r\x04")
        self.assertEqual(term.wait_exit(), (1, None))
        self.assertTrue(term.in_line_mode(), "line mode and echo are back")
        self.wait_file(term, "_1.in", "one\n")

    def test_ctrl_c_while_a_line_is_typed_restores_the_terminal(self):
        term = self.terminal()
        self.start_fill(term)
        self.pass_gate(term)
        term.type("half a line")
        term.wait_for("half a line")
        term.type("\x03")
        self.assertEqual(term.wait_exit(), (None, 2))
        self.assertTrue(term.in_line_mode(), "line mode and echo are back")
        self.assertTrue(term.raw.endswith(b"\x1b[0m"), "the colour is reset")


if __name__ == "__main__":
    unittest.main()
