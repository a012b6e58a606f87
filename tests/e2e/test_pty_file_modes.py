"""Fill mode in a real pseudo-terminal: each typed line is on the disk while the next read waits."""
import os
import time
import unittest

from pty_harness import PtyTest


class TypedLinesReachTheDisk(PtyTest):
    def wait_file(self, term, name, content, timeout=10):
        """Waits until the file holds exactly `content`, reading the terminal meanwhile; fails
        with what the file holds."""
        path = os.path.join(self.folder, name)
        deadline = time.monotonic() + timeout
        held = None
        while time.monotonic() < deadline:
            if os.path.exists(path):
                with open(path, encoding="utf-8") as f:
                    held = f.read()
                if held == content:
                    return
            term._pump(0.01)  # takes the program's output while the file is checked again
        self.fail(f"{name} holds {held!r}, not {content!r}")

    def test_each_line_is_in_its_file_while_the_next_one_is_awaited(self):
        term = self.terminal()
        self.pass_verification(term)
        term.type("1\r")
        term.wait_for("请输入要填充几组测试样例")
        term.type("1\r0\r0\r")
        term.wait_for("querenkaishi”")
        term.type("querenkaishi\r")
        term.wait_for("通过验证:验证成功，已开始清除")
        term.key(" ")
        term.wait_for("请输入1.in的行数")
        term.type("3\r")
        term.wait_for("请输入1.in")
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
        term.wait_for("请输入1.out")
        term.type("answer\r")
        term.wait_for("操作成功:操作执行完毕")
        self.wait_file(term, "_1.out", "answer\n")
        term.key(" ")
        term.wait_for("约合")
        term.key(" ")
        term.wait_for("10.退出")
        self.quit(term)


if __name__ == "__main__":
    unittest.main()
