"""Runs the real binary in a pseudo-terminal and renders what it writes with pyte.

Every wait polls the rendered screen for the expected text; nothing sleeps to synchronise.
A failed wait dumps the screen.
"""
import os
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
    def __init__(self, folder, argv=None):
        """Runs the program, or `argv` (a wrapper such as a job-control shell) when given."""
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

    def in_key_wait(self):
        lflag = termios.tcgetattr(self.child.child_fd)[3]
        return not (lflag & termios.ICANON) and not (lflag & termios.ECHO)

    def wait_key_wait(self, timeout=10):
        """Waits until the program has put the terminal in no-echo, non-canonical mode."""
        deadline = time.monotonic() + timeout
        while not self.in_key_wait():
            if time.monotonic() > deadline:
                raise AssertionError("the program never waited for a key\n" + self.dump())
            try:
                self._pump(0.01)
            except pexpect.EOF:
                raise AssertionError("program ended before its key wait\n" + self.dump())

    def key(self, data):
        self.wait_key_wait()
        self.child.send(data)

    def type(self, line):
        self.child.send(line)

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

    def terminal(self, argv=None):
        term = Terminal(self.folder, argv)
        self.addCleanup(term.close)
        return term

    def quit(self, term):
        """Chooses mode 10 at the menu and checks that the program ends with status 0."""
        term.type("10\r")
        self.assertEqual(term.wait_exit(), (0, None))

    def pass_verification(self, term):
        term.wait_for("否则请输入“否”")
        term.type("shi\r")
        term.wait_for("10.退出")
