"""The pack mode's Windows path end to end under Wine: cmd starts the stand-in powershell.exe
(powershell_fixture.cpp) from the working folder, which records its command line and exits with
the status the test chose."""
import os
import re
import shutil

from harness import BIN, WINE
from test_piped_file_modes import FileModeTest
from texts import MENU, MENU_PASS, PACK_DONE, PACK_WORKING, REPORT_DONE, START, pack_failed, session
from wine_console import FIXTURES

# The command line of the pack mode, as PowerShell must receive it.
ARCHIVE_COMMAND_LINE = (
    "powershell -Command \"$files = Get-ChildItem -File | Where-Object { @('.in','.out','.ans') -contains "
    "$_.Extension }; if ($files) { Compress-Archive -Path $files.FullName -DestinationPath 'data.zip' -Force } "
    "else { Write-Output '未找到可压缩的文件'; exit 1 }\"").encode("gbk")
ELAPSED_MS = re.compile(r"填充完毕，用时(\d+)ms")


class PackModeThroughCmd(FileModeTest):
    def setUp(self):
        if not (BIN and WINE):
            self.skipTest("the Windows build under Wine only")
        super().setUp()

    def pack(self, status, milliseconds=0, run=None):
        """Runs the pack mode once (with `run`, run_session by default) with the stand-in
        answering `status` after `milliseconds`."""
        shutil.copy(os.path.join(FIXTURES, "powershell.exe"), self.folder)
        self.put("powershell.status", f"{status} {milliseconds}\n")
        return (run or self.run_session)("shi\n9\n10\n")

    def recorded_command_line(self):
        with open(os.path.join(self.folder, "powershell.cmdline"), "rb") as f:
            return f.read()

    def test_statuses(self):
        # PowerShell's status, the screens after the menu, the session's exit status: 1 is the
        # folder with nothing to pack, any other failure is a file failing (status 2).
        for status, after_menu, session_status in (
                (0, PACK_WORKING + PACK_DONE + REPORT_DONE + MENU_PASS, 0),
                (1, PACK_WORKING + pack_failed(1) + MENU_PASS, 0),
                (7, PACK_WORKING + pack_failed(7) + MENU_PASS, 2),
                (255, PACK_WORKING + pack_failed(255) + MENU_PASS, 2)):
            with self.subTest(status=status):
                self.setUp()
                run = self.pack(status)
                self.check(run, session(START, MENU, after_menu), session_status, {})
                self.assertEqual(self.recorded_command_line(), ARCHIVE_COMMAND_LINE)

    def test_the_elapsed_time_covers_the_run(self):
        run = self.pack(0, 1500, self.run_piped)
        match = ELAPSED_MS.search(run.stdout)
        self.assertIsNotNone(match, run.stdout)
        self.assertGreaterEqual(int(match.group(1)), 1500)


if __name__ == "__main__":
    import unittest
    unittest.main()
