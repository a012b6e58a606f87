"""`ovelan stress` in a pseudo-terminal: the progress line is redrawn in place, and Ctrl-C prints
the summary, ends with status 130 and leaves no program of the stress test running."""
import os
import unittest

from pty_harness import PtyTest, Terminal
from harness import BIN

FIXTURES = os.environ.get("OVELAN_JUDGE_FIXTURES", "")


def running_with(marker):
    """Processes whose environment holds `marker` (the programs the test started, whatever
    other tests run beside it)."""
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/environ", "rb") as f:
                if marker.encode() in f.read().split(b"\0"):
                    found.append((pid, os.readlink(f"/proc/{pid}/exe")))
        except OSError:
            continue
    return found


class StressInTerminal(PtyTest):
    def setUp(self):
        super().setUp()
        if not FIXTURES:
            self.skipTest("OVELAN_JUDGE_FIXTURES is not set")

    def test_ctrl_c_prints_the_summary_and_leaves_nothing_running(self):
        fixture = lambda name: os.path.join(FIXTURES, name)  # noqa: E731
        marker = f"OVELAN_STRESS_TEST={os.getpid()}"
        term = Terminal(self.folder, [BIN, "stress", "-j", "2", fixture("gen_seeded"), fixture("aplusb"),
                                      fixture("aplusb")], extra_env=dict([marker.split("=")]))
        self.addCleanup(term.close)
        term.wait_for("每秒")
        # Redrawn in place: one progress line on the screen, drawn again after a carriage return.
        term.wait_until(lambda: term.raw.count(b"\r") >= 4, "the progress line is drawn again")
        self.assertEqual(sum("已完成" in line for line in term.screen.display), 1, term.dump())
        term.child.sendintr()
        term.wait_for("已中断")
        self.assertEqual(term.wait_exit(), (130, None))
        self.assertIn("组不同的输入，跳过", term.display())
        self.assertNotIn("已完成", term.display())
        self.assertEqual(running_with(marker), [])


if __name__ == "__main__":
    unittest.main()
