"""Verification, menu, number reader, usage guide and end of input, with pipes."""
import fcntl
import os
import resource
import signal
import subprocess
import unittest

from harness import BIN, ENCODING, ON_WINDOWS, WINE, PipedTest, environment
from texts import (GUIDE, INVALID_NUMBER, MENU, MENU_PASS, NO_SUCH_MODE, START, UNIFORM_HEAD, VERIFY,
                   VERIFY_FAILED, session)

# Address space for the runs that must meet a shortage of memory. AddressSanitizer reserves far
# more than this up front, so those runs need a build without it.
MEMORY_LIMIT = 256 << 20
SANITIZED = "ASAN_OPTIONS" in os.environ


class Spine(PipedTest):
    CASES = [
        # name, standard input, expected output, exit status
        ("accepted answers", "shi\n10\n", session(START, MENU), 0),
        ("chinese answer", "是\n10\n", session(START, MENU), 0),
        ("refusals ask again", "SHI\nShi\n是的\n否\nshi\n10\n",
         session(*[START + VERIFY_FAILED] * 4, START, MENU), 0),
        ("empty lines are no answer", "\n  \n\nshi\n\n\t\n10\n", session(START, MENU), 0),
        ("answer and mode on one line", "是 010\n", session(START, MENU), 0),
        ("no such mode", "shi\n11\n99\n10\n",
         session(START, MENU, NO_SUCH_MODE, MENU_PASS, NO_SUCH_MODE, MENU_PASS), 0),
        ("rejected numbers", "shi\n-1\nabc\n1.5\n2147483648\n99999999999999999999\n+3\n10\n",
         session(START, MENU, *[INVALID_NUMBER + MENU_PASS] * 6), 0),
        ("usage guide and back", "shi\n0\n00\n10\n", session(START, MENU, GUIDE, MENU_PASS, GUIDE, MENU_PASS), 0),
        ("text after the guide's number waits for the menu", "shi\n0 11\n10\n",
         session(START, MENU, GUIDE, MENU_PASS, NO_SUCH_MODE, MENU_PASS), 0),
        ("input ends at the question", "", START, 0),
        ("input ends after refusals", "no\n", session(START, VERIFY_FAILED, START), 0),
        ("input ends at the menu", "shi\n", session(START, MENU), 0),
        ("input ends after an error screen", "shi\nx", session(START, MENU, INVALID_NUMBER, MENU_PASS), 0),
    ]

    def test_cases(self):
        for name, stdin, expected, status in self.CASES:
            with self.subTest(name):
                self.assertScreens(self.run_piped(stdin), expected, status)

    def test_thousands_of_passes_behave_like_one(self):
        run = self.run_piped("shi\n" + "11\n" * 3000 + "10\n")
        self.assertEqual(run.status, 0)
        self.assertEqual(run.stdout, session(START, MENU, *[NO_SUCH_MODE + MENU_PASS] * 3000))

    def test_lines_ended_with_cr_lf_read_as_with_lf(self):
        for name, stdin, expected, status in self.CASES:
            with self.subTest(name):
                self.assertScreens(self.run_piped(stdin.replace("\n", "\r\n")), expected, status)

    def test_no_file_is_written(self):
        run = self.run_piped("shi\n0\n11\nx\n10\n")
        self.assertEqual(run.files(), [])


@unittest.skipIf(ON_WINDOWS, "POSIX signals, descriptors and resource limits")
class HardInput(PipedTest):
    def start(self, stdin, preexec=None):
        proc = subprocess.Popen([BIN], stdin=stdin, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                cwd=self.folder, env=environment(self.folder), preexec_fn=preexec)
        self.addCleanup(proc.stdout.close)
        self.addCleanup(proc.kill)
        return proc

    def read_until(self, proc, text):
        """Reads the program's output until `text` has appeared; returns all of it."""
        seen = b""
        while text.encode(ENCODING) not in seen:
            chunk = os.read(proc.stdout.fileno(), 65536)
            self.assertTrue(chunk, f"the output ended before {text!r}: {seen.decode(ENCODING, 'replace')}")
            seen += chunk
        return seen

    def test_an_ignored_hangup_stays_ignored(self):
        # As under nohup: the signal was ignored when the program started.
        proc = self.start(subprocess.PIPE, preexec=lambda: signal.signal(signal.SIGHUP, signal.SIG_IGN))
        self.read_until(proc, VERIFY)
        proc.send_signal(signal.SIGHUP)
        proc.stdin.write("shi\n10\n".encode(ENCODING))
        proc.stdin.close()
        self.assertEqual(proc.wait(timeout=30), 0)

    def test_non_blocking_standard_input_is_waited_for(self):
        read_end, write_end = os.pipe()
        flags = fcntl.fcntl(read_end, fcntl.F_GETFL)
        fcntl.fcntl(read_end, fcntl.F_SETFL, flags | os.O_NONBLOCK)
        proc = self.start(read_end)
        os.close(read_end)
        self.read_until(proc, VERIFY)
        os.write(write_end, "shi\n".encode(ENCODING))
        self.read_until(proc, "10.退出")
        os.write(write_end, b"10\n")
        os.close(write_end)
        self.assertEqual(proc.wait(timeout=30), 0)

    def limited(self, stdin):
        def limit():
            resource.setrlimit(resource.RLIMIT_AS, (MEMORY_LIMIT, MEMORY_LIMIT))
        proc = self.start(subprocess.PIPE, preexec=limit)
        # Fed from a thread of its own, so that the program's output is read meanwhile.
        out, _ = proc.communicate(stdin, timeout=120)
        return out.decode(ENCODING, "replace"), proc.returncode

    @unittest.skipIf(SANITIZED, "AddressSanitizer needs more address space than the limit")
    def test_an_endless_token_is_an_invalid_number_not_the_end_of_input(self):
        token = b"7" * (MEMORY_LIMIT + (64 << 20))
        out, status = self.limited(b"shi\n" + token + b" 10\n")
        self.assertEqual((out, status), (session(START, MENU, INVALID_NUMBER, MENU_PASS), 0))

    @unittest.skipIf(SANITIZED, "AddressSanitizer needs more address space than the limit")
    def test_memory_running_out_is_said_and_fails_the_session(self):
        line = b"y" * (1 << 20) + b"\n"
        lines = MEMORY_LIMIT // len(line) + 64
        out, status = self.limited("shi\n3\n2\n确认开始\n".encode()
                                   + str(lines).encode() + b"\n" + line * lines)
        self.assertIn(UNIFORM_HEAD, out)
        self.assertTrue(out.endswith("内存不足，程序已结束\n"), out[-200:])
        self.assertEqual(status, 2)


if __name__ == "__main__":
    unittest.main()
