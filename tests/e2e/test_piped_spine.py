"""Verification, menu, number reader, usage guide and end of input, with pipes."""
import unittest

from harness import PipedTest
from texts import (GUIDE, INVALID_NUMBER, MENU, MENU_PASS, NO_SUCH_MODE, START, VERIFY_FAILED,
                   session)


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

    def test_no_file_is_written(self):
        run = self.run_piped("shi\n0\n11\nx\n10\n")
        self.assertEqual(run.files(), [])


if __name__ == "__main__":
    unittest.main()
