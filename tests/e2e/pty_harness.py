"""Runs the real binary in a pseudo-terminal and renders what it writes with pyte.

Every wait polls the rendered screen for the expected text; nothing sleeps to synchronise.
A failed wait dumps the screen.
"""
import os
import platform
import select
import shutil
import signal
import tempfile
import termios
import time
import unittest

# CI runs with standard input closed; ptyprocess needs real descriptors 0-2.
for _fd in (0, 1, 2):
    try:
        os.fstat(_fd)
    except OSError:
        os.dup2(os.open(os.devnull, os.O_RDWR), _fd)

import pexpect  # noqa: E402
import pyte  # noqa: E402
from wcwidth import wcswidth  # noqa: E402

from harness import BIN, STUBS  # noqa: E402

COLS, ROWS = 120, 40
# The number of read(2) in /proc/PID/syscall.
READ_SYSCALL = {"x86_64": "0", "aarch64": "63"}.get(platform.machine(), "0")


class BrightScreen(pyte.Screen):
    """pyte records SGR 90-97 as the plain colour plus bold; keep them apart as bright<colour>."""

    def select_graphic_rendition(self, *attrs, private=False):
        names = ["black", "red", "green", "brown", "blue", "magenta", "cyan", "white"]
        plain = []
        bright = None
        for a in attrs:
            if 90 <= a <= 97:
                bright = "bright" + names[a - 90]
            else:
                plain.append(a)
        if plain or not attrs:
            super().select_graphic_rendition(*plain)
        if bright:
            self.cursor.attrs = self.cursor.attrs._replace(fg=bright)


class Terminal:
    def __init__(self, folder, argv=None, extra_env=None):
        """Runs the program, or `argv` (a wrapper such as a job-control shell) when given; `extra_env`
        adds to the fixed environment or replaces entries of it."""
        self.screen = BrightScreen(COLS, ROWS)
        self.stream = pyte.ByteStream(self.screen)
        self.raw = b""
        env = {
            "PATH": STUBS + os.pathsep + "/usr/bin:/bin",
            "TERM": "xterm-256color",
            "LANG": "C.UTF-8",
            "LC_ALL": "C.UTF-8",
            "HOME": folder,
            "OVELAN_STUB_LOG": os.path.join(folder, ".opened"),
        }
        for key in ("ASAN_OPTIONS", "UBSAN_OPTIONS"):  # a sanitizer build aborts on a report
            if key in os.environ:
                env[key] = os.environ[key]
        env.update(extra_env or {})
        argv = argv or [BIN]
        self.child = pexpect.spawn(argv[0], argv[1:], cwd=folder, env=env, dimensions=(ROWS, COLS))
        self.child.delaybeforesend = None
        self.child.ptyproc.delayafterclose = 0
        self.child.ptyproc.delayafterterminate = 0

    def _pump(self, timeout):
        try:
            data = self.child.read_nonblocking(65536, timeout=timeout)
        except pexpect.TIMEOUT:
            return
        except pexpect.EOF:
            raise
        self.raw += data
        self.stream.feed(data)

    def display(self):
        return "\n".join(line.rstrip() for line in self.screen.display)

    def dump(self):
        return "---- screen ----\n" + self.display() + "\n---- title: " + str(self.screen.title)

    def wait_for(self, text, timeout=10):
        deadline = time.monotonic() + timeout
        while text not in self.display():
            if time.monotonic() > deadline:
                raise AssertionError(f"timed out waiting for {text!r}\n{self.dump()}")
            try:
                self._pump(0.05)
            except pexpect.EOF:
                if text in self.display():
                    break
                raise AssertionError(f"program ended before {text!r}\n{self.dump()}")

    def wait_for_line(self, text, timeout=10):
        """Waits until a line of the screen is exactly `text`: a prompt that begins another one
        already shown (请输入1.in, 请输入1.in的行数) is not taken for it."""
        self.wait_until(lambda: text in (line.rstrip() for line in self.screen.display),
                        f"a line {text!r}", timeout)

    def wait_written(self, text, since, timeout=10):
        """Waits until the program has written `text` after byte `since` of its output (taken
        from len(raw) before the input that causes it): unlike the screen, which may still show
        the same text from before, this cannot be satisfied by an older screen."""
        wanted = text.encode()
        self.wait_until(lambda: wanted in self.raw[since:], f"{text!r} is written again", timeout)

    def in_line_mode(self):
        """True when the terminal is in the driver's line mode with echo, as a shell wants it."""
        lflag = termios.tcgetattr(self.child.child_fd)[3]
        return bool(lflag & termios.ICANON) and bool(lflag & termios.ECHO)

    def reading_keyboard(self):
        """True when the terminal's foreground process is blocked reading its standard input.
        The program keeps the terminal in non-canonical mode all along, so its settings do not
        tell a key wait from any other moment; the system call it is blocked in does."""
        try:
            pid = os.tcgetpgrp(self.child.child_fd)
            with open(f"/proc/{pid}/syscall") as f:
                fields = f.read().split()
        except OSError:
            return False
        return len(fields) > 1 and fields[0] == READ_SYSCALL and int(fields[1], 16) == 0

    def wait_until(self, condition, what, timeout=10):
        """Reads the terminal until condition() holds; fails naming `what` it waited for."""
        deadline = time.monotonic() + timeout
        while not condition():
            if time.monotonic() > deadline:
                raise AssertionError(f"timed out waiting until {what}\n" + self.dump())
            try:
                self._pump(0.01)
            except pexpect.EOF:
                raise AssertionError(f"program ended before {what}\n" + self.dump())

    def wait_key_wait(self, timeout=10):
        """Waits until the program waits for the keyboard. Call it once the text shown before
        the wait is on the screen: a key sent then reaches the wait, not a read before it."""
        self.wait_until(self.reading_keyboard, "the program waits for a key", timeout)

    def key(self, data):
        self.wait_key_wait()
        self.child.send(data)

    def type(self, line):
        self.child.send(line)

    def paste(self, data, timeout=60):
        """Sends a long text while taking what the program writes meanwhile, as a terminal does:
        a plain write would block once the terminal's input queue is full while the program
        blocks on its echo, which nobody reads."""
        data = data.encode() if isinstance(data, str) else data
        fd = self.child.child_fd
        deadline = time.monotonic() + timeout
        os.set_blocking(fd, False)
        try:
            while data:
                if time.monotonic() > deadline:
                    raise AssertionError("the program stopped taking the paste\n" + self.dump())
                _, writable, _ = select.select([], [fd], [], 0.01)
                if writable:
                    try:
                        data = data[os.write(fd, data[:4096]):]
                    except BlockingIOError:
                        pass
                self._pump(0)
        finally:
            os.set_blocking(fd, True)

    def wait_exit(self, timeout=10):
        deadline = time.monotonic() + timeout
        while True:
            try:
                self._pump(0.05)
            except pexpect.EOF:
                break
            if time.monotonic() > deadline:
                raise AssertionError("the program did not end\n" + self.dump())
        self.child.wait()
        return self.child.exitstatus, self.child.signalstatus

    def find(self, text):
        """(row, column) of the first cell of text on the screen."""
        for row, line in enumerate(self.screen.display):
            index = line.find(text)
            if index >= 0:
                # display skips the second cell of a wide character: count cells, not characters.
                return row, wcswidth(line[:index])
        raise AssertionError(f"{text!r} is not on the screen\n{self.dump()}")

    def colours_of(self, text):
        """The set of (foreground, background) pairs of the cells that show text."""
        row, col = self.find(text)
        cells = range(col, col + wcswidth(text))
        return {(self.screen.buffer[row][c].fg, self.screen.buffer[row][c].bg) for c in cells
                if self.screen.buffer[row][c].data}

    def close(self):
        if self.child.isalive():
            self.child.kill(signal.SIGKILL)
            try:
                self.child.wait()  # reap it: close() does not wait once its delays are zero
            except pexpect.ExceptionPexpect:
                pass
        self.child.close(force=True)


class PtyTest(unittest.TestCase):
    def setUp(self):
        if not BIN:
            self.skipTest("OVELAN_BIN is not set")
        self.folder = tempfile.mkdtemp(prefix="ovelan-pty-")
        self.addCleanup(shutil.rmtree, self.folder, True)

    def terminal(self, argv=None, env=None):
        term = Terminal(self.folder, argv, env)
        self.addCleanup(term.close)
        return term

    def quit(self, term):
        """Chooses mode 10 at the menu and checks that the program ends with status 0."""
        term.type("10\r")
        self.assertEqual(term.wait_exit(), (0, None))

    def wait_file(self, term, name, content, timeout=10):
        """Waits until the file holds exactly `content` (text in UTF-8, or bytes), reading the
        terminal meanwhile; fails with what the file holds."""
        path = os.path.join(self.folder, name)
        deadline = time.monotonic() + timeout
        held = None
        while time.monotonic() < deadline:
            if os.path.exists(path):
                with open(path, "rb") as f:
                    held = f.read()
                if isinstance(content, str):
                    held = held.decode("utf-8", errors="replace")
                if held == content:
                    return
            try:
                term._pump(0.01)  # takes the program's output while the file is checked again
            except pexpect.EOF:
                time.sleep(0.01)  # the program has ended; its files may still be closing
        self.fail(f"{name} holds {held!r}, not {content!r}")

    def start_fill(self, term, answers="1\r1\r1\r"):
        """Fill mode with one case, single-line input and output, up to the gate."""
        self.pass_verification(term)
        term.type("1\r")
        term.wait_for("请输入要填充几组测试样例")
        term.type(answers)
        term.wait_for("querenkaishi”")

    def pass_gate(self, term, first_prompt="请输入1.in", word="querenkaishi"):
        """Types the confirmation word, takes the key wait after it, waits for `first_prompt`."""
        term.type(word + "\r")
        term.wait_for("通过验证:验证成功")
        term.key(" ")
        term.wait_for(first_prompt)

    def finish(self, term):
        """From the completion report of a fill to the program's end with status 0."""
        term.wait_for("操作成功:操作执行完毕")
        term.key(" ")
        term.wait_for("约合")
        term.key(" ")
        term.wait_for("10.退出")
        self.quit(term)

    def pass_verification(self, term):
        term.wait_for("否则请输入“否”")
        term.type("shi\r")
        term.wait_for("10.退出")
