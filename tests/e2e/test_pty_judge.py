"""`ovelan stress` in a pseudo-terminal: the progress line is redrawn in place, and Ctrl-C prints
the summary, ends with status 130 and leaves no program of the stress test running."""
import os
import unittest

from pty_harness import PtyTest
from harness import BIN

FIXTURES = os.environ.get("OVELAN_JUDGE_FIXTURES", "")


def running_fixtures():
    """Processes whose program is one of the fixtures."""
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            exe = os.readlink(f"/proc/{pid}/exe")
        except OSError:
            continue
        if os.path.dirname(exe) == FIXTURES:
            found.append((pid, exe))
    return found


class StressInTerminal(PtyTest):
    def setUp(self):
        super().setUp()
        if not FIXTURES:
            self.skipTest("OVELAN_JUDGE_FIXTURES is not set")

    def test_ctrl_c_prints_the_summary_and_leaves_nothing_running(self):
        fixture = lambda name: os.path.join(FIXTURES, name)  # noqa: E731
        term = self.terminal([BIN, "stress", "-j", "2", fixture("gen_seeded"), fixture("aplusb"),
                              fixture("aplusb")])
        term.wait_for("每秒")
        # Redrawn in place: one progress line on the screen, drawn again after a carriage return.
        term.wait_until(lambda: term.raw.count(b"\r") >= 4, "the progress line is drawn again")
        self.assertEqual(sum("已完成" in line for line in term.screen.display), 1, term.dump())
        term.child.sendintr()
        term.wait_for("已中断")
        self.assertEqual(term.wait_exit(), (130, None))
        self.assertIn("组不同的输入，跳过", term.display())
        self.assertNotIn("已完成", term.display())
        self.assertEqual(running_fixtures(), [])


if __name__ == "__main__":
    unittest.main()
