"""The pack mode with pipes: what goes into data.zip, replacing it, and failures that keep it."""
import io
import os
import signal
import subprocess
import time
import unittest
import zipfile

from harness import BIN, environment, skip_on_wine
from test_piped_file_modes import FileModeTest
from texts import MENU, MENU_PASS, PACK_DONE, PACK_WORKING, REPORT_DONE, START, pack_failed, session

NOTHING = "未找到可压缩的文件\n"

PACKED_OK = session(START, MENU, PACK_WORKING, PACK_DONE, REPORT_DONE, MENU_PASS)


@skip_on_wine("PowerShell under Wine is a stub that packs nothing and returns 0")
class PackMode(FileModeTest):
    def archive(self):
        with open(os.path.join(self.folder, "data.zip"), "rb") as f:
            data = f.read()
        with zipfile.ZipFile(io.BytesIO(data)) as z:
            self.assertIsNone(z.testzip())
            return {info.filename: z.read(info) for info in z.infolist()}

    def test_packs_test_data_and_nothing_else(self):
        for name, content in {"_1.in": "1 2\n", "_1.out": "3\n", "B.IN": "b\n", "x.ans": "a\n", "中文.in": "中\n",
                              "x.in.txt": "no\n", ".hidden.in": "no\n", "notes.txt": "no\n"}.items():
            self.put(name, content)
        os.mkdir(os.path.join(self.folder, "sub"))
        self.put(os.path.join("sub", "_2.in"), "no\n")
        run = self.run_session("shi\n9\n10\n")
        self.check(run, PACKED_OK, 0, {})
        self.assertEqual(self.archive(), {"B.IN": b"b\n", "_1.in": b"1 2\n", "_1.out": b"3\n", "x.ans": b"a\n",
                                          "中文.in": "中\n".encode()})
        self.assertEqual(sorted(n for n in run.files() if n.startswith(".data.zip")), [], "no temporary file left")

    def test_packing_again_replaces_the_archive(self):
        self.put("_1.in", "old\n")
        self.run_session("shi\n9\n10\n")
        os.remove(os.path.join(self.folder, "_1.in"))
        self.put("_2.in", "new\n")
        run = self.run_session("shi\n9\n10\n")
        self.check(run, PACKED_OK, 0, {})
        self.assertEqual(self.archive(), {"_2.in": b"new\n"})

    def test_nothing_to_pack_keeps_the_old_archive(self):
        self.put("data.zip", b"old archive")
        self.put("readme.txt", "x\n")
        run = self.run_session("shi\n9\n10\n")
        self.check(run, session(START, MENU, PACK_WORKING, NOTHING, pack_failed(1), MENU_PASS), 0, {})
        with open(os.path.join(self.folder, "data.zip"), "rb") as f:
            self.assertEqual(f.read(), b"old archive")

    def test_an_unreadable_file_fails_and_keeps_the_old_archive(self):
        self.put("data.zip", b"old archive")
        self.put("_1.in", "fine\n", mode=0o644)
        self.put("_2.in", "secret\n", mode=0o000)
        run = self.run_piped("shi\n9\n10\n", unprivileged=True)
        self.assertEqual(run.status, 2, "a failed pack ends the session with status 2")
        self.assertIn("_2.in: Permission denied\n" + pack_failed(2), run.stdout)
        self.assertNotIn("压缩成功", run.stdout)
        with open(os.path.join(self.folder, "data.zip"), "rb") as f:
            self.assertEqual(f.read(), b"old archive")
        self.assertEqual(run.files(), ["_1.in", "_2.in", "data.zip"], "the temporary file is gone")

    def test_a_file_size_limit_fails_the_pack_and_keeps_the_old_archive(self):
        self.put("data.zip", b"old archive")
        self.put("_1.in", os.urandom(1 << 20))  # incompressible: the archive outgrows the limit
        run = self.run_session("shi\n9\n10\n", file_size_limit=256 << 10)
        self.assertEqual(run.status, 2, "not killed by the signal, and the session reports the failure")
        self.assertIn(pack_failed(2), run.stdout)
        self.assertIn("File too large", run.stdout)
        with open(os.path.join(self.folder, "data.zip"), "rb") as f:
            self.assertEqual(f.read(), b"old archive")
        self.assertEqual(run.files(), ["_1.in", "data.zip"], "the temporary file is gone")

    def test_control_characters_in_a_failing_name_are_shown_escaped(self):
        self.put("_1.in", "fine\n")
        self.put("\x1b]0;owned\x07.in", "secret\n", mode=0o000)
        run = self.run_piped("shi\n9\n10\n", unprivileged=True)
        self.assertEqual(run.status, 2)
        self.assertIn("\\x1b]0;owned\\x07.in: Permission denied\n" + pack_failed(2), run.stdout)
        self.assertNotIn("\x1b", run.stdout)

    def test_an_archive_that_cannot_be_replaced_fails_and_stays(self):
        os.mkdir(os.path.join(self.folder, "data.zip"))
        self.put(os.path.join("data.zip", "keep"), "k\n")
        self.put("_1.in", "x\n")
        run = self.run_session("shi\n9\n10\n")
        self.assertEqual(run.status, 2)
        self.assertIn(pack_failed(2), run.stdout)
        self.assertNotIn("压缩成功", run.stdout)
        self.assertEqual(run.file(os.path.join("data.zip", "keep")), "k\n")
        self.assertEqual(run.files(), ["_1.in", "data.zip"])

    def test_an_interrupted_pack_leaves_no_temporary_file(self):
        self.put("data.zip", b"old archive")
        with open(os.path.join(self.folder, "big.in"), "wb") as f:
            f.truncate(8 << 30)  # sparse: keeps the archiver busy for seconds, costs no disk
        proc = subprocess.Popen([BIN], stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, cwd=self.folder,
                                env=environment(self.folder))
        self.addCleanup(proc.kill)
        proc.stdin.write(b"shi\n9\n")
        proc.stdin.flush()
        deadline = time.monotonic() + 30
        while not any(n.startswith(".data.zip.") for n in os.listdir(self.folder)):
            self.assertLess(time.monotonic(), deadline, "the archiver never started its temporary file")
            self.assertIsNone(proc.poll(), "the program ended before it was interrupted")
            time.sleep(0.01)
        proc.send_signal(signal.SIGINT)
        self.assertEqual(proc.wait(timeout=30), -signal.SIGINT)
        self.assertEqual(sorted(os.listdir(self.folder)), ["big.in", "data.zip"])
        with open(os.path.join(self.folder, "data.zip"), "rb") as f:
            self.assertEqual(f.read(), b"old archive")

    def test_the_notice_is_shown_before_the_work(self):
        with open(os.path.join(self.folder, "big.in"), "wb") as f:
            f.truncate(8 << 30)
        proc = subprocess.Popen([BIN], stdin=subprocess.PIPE, stdout=subprocess.PIPE, cwd=self.folder,
                                env=environment(self.folder))
        self.addCleanup(proc.stdout.close)
        self.addCleanup(proc.kill)
        proc.stdin.write(b"shi\n9\n")
        proc.stdin.flush()
        seen = b""
        while "正在压缩...".encode() not in seen:
            chunk = os.read(proc.stdout.fileno(), 65536)
            self.assertTrue(chunk, "the output ended before the notice")
            seen += chunk
        self.assertIsNone(proc.poll(), "the notice came only after the work")
        proc.send_signal(signal.SIGINT)
        self.assertEqual(proc.wait(timeout=30), -signal.SIGINT)


if __name__ == "__main__":
    unittest.main()
