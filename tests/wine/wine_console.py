"""Runs ovelan.exe under Wine in a real console, rendered like the Linux terminal tests.

Wine's console draws what the program writes as escape sequences on the pseudo-terminal that
wine runs in, and turns the keys typed there into console input; pty_harness renders the
terminal with pyte. The program starts through cmd, which first sets the console's code page,
so each test can run on code page 936 (Chinese Windows' default) and on 65001 (UTF-8).

Wine puts the terminal in raw mode at the program's first console read and keeps it there;
keys typed before that go through the terminal's line mode and are lost to the console. Every
key is therefore typed only once the terminal is in raw mode. Wine's console echoes typed
lines itself, so echo is checked on the rendered screen, not in the terminal's settings.

Ctrl-C reaches every process on the console, cmd too, which Wine's cmd does not always survive;
the Ctrl-C tests run the program under attribute_probe.exe instead, which survives it and then
tells what the program left behind.

Environment (set by run_wine_tests.sh): OVELAN_BIN is ovelan.exe, OVELAN_WINE the wine command,
WINEPREFIX and the other WINE* variables the prefix to run in.
"""
import os
import re
import shutil
import termios

from harness import BIN, WINE, WINE_USER_PREFIX
from pty_harness import PtyTest, Terminal

CODE_PAGES = (936, 65001)
# Wine draws attribute 15 as SGR 97 and 12 as SGR 91; a black background is left as the
# terminal's default.
WHITE = ("brightwhite", "default")
RED = ("brightred", "default")
# The helpers built next to ovelan.exe (tests/wine/CMakeLists.txt).
FIXTURES = os.path.join(os.path.dirname(BIN), "fixtures") if BIN else ""
# Windows' exit status of a process ended by Ctrl-C.
CONTROL_C_EXIT = 0xC000013A


def wine_environment():
    """What Wine needs on top of the terminal harness's environment: a Chinese UTF-8 locale, in
    which Wine's console draws Chinese characters at all, and the prefix."""
    env = {"LANG": "zh_CN.UTF-8", "LC_ALL": "zh_CN.UTF-8"}
    for key in ("WINEPREFIX", "WINEDEBUG", "WINEDLLOVERRIDES", "WINESERVER"):
        if key in os.environ:
            env[key] = os.environ[key]
    return env


# Runs a command as the user nobody, so that file permissions bind it.
AS_NOBODY = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"]


class WineConsole(Terminal):
    def __init__(self, folder, wine_argv, extra_env=None, unprivileged=False):
        """Runs `wine_argv` under Wine; `extra_env` goes on top of Wine's own variables. With
        unprivileged, a run as root runs as nobody, in nobody's prefix."""
        env = wine_environment()
        env.update(extra_env or {})
        argv = [WINE, *wine_argv]
        if unprivileged and os.geteuid() == 0:
            os.chmod(folder, 0o777)
            env["WINEPREFIX"] = WINE_USER_PREFIX
            argv = AS_NOBODY + argv
        super().__init__(folder, argv, extra_env=env)

    def in_raw_mode(self):
        lflag = termios.tcgetattr(self.child.child_fd)[3]
        return not (lflag & termios.ICANON) and not (lflag & termios.ECHO)

    def wait_key_wait(self, timeout=10):
        """Waits until Wine's console has put the terminal in raw mode (it does so at the first
        console read and keeps it): from then on keys reach the console's input buffer."""
        self.wait_until(self.in_raw_mode, "Wine's console reads the keyboard", timeout)

    def type(self, text):
        self.wait_key_wait()
        super().type(text)


class WineConsoleTest(PtyTest):
    """A folder holding a copy of ovelan.exe, where cmd finds it first."""

    CODE_PAGE = None

    def setUp(self):
        if not (BIN and WINE):
            self.skipTest("OVELAN_BIN and OVELAN_WINE are not set")
        super().setUp()
        shutil.copy(BIN, os.path.join(self.folder, "ovelan.exe"))

    def console(self, commands="ovelan.exe", extra_env=None, unprivileged=False):
        """Runs `commands` (a cmd command line) in cmd after setting the test's code page."""
        return self.wine_console(["cmd", "/c", f"chcp {self.CODE_PAGE} >nul & {commands}"], extra_env,
                                 unprivileged)

    def wine_console(self, wine_argv, extra_env=None, unprivileged=False):
        if unprivileged and os.geteuid() == 0 and not WINE_USER_PREFIX:
            self.skipTest("root writes into read-only files, and no Wine prefix of another user is set")
        term = WineConsole(self.folder, wine_argv, extra_env, unprivileged)
        self.addCleanup(term.close)
        return term

    def console_with_attribute_probe(self):
        """ovelan.exe run by attribute_probe.exe, which survives Ctrl-C and then writes the
        console's attribute before and after the program (see attribute_probe.cpp)."""
        shutil.copy(os.path.join(FIXTURES, "attribute_probe.exe"), self.folder)
        return self.wine_console(["attribute_probe.exe", str(self.CODE_PAGE), "ovelan.exe"])

    def probe_report(self, term):
        """(attribute before, attribute after, exit status) from the attribute probe."""
        term.wait_for("STATUS ")
        match = re.search(r"ATTRIBUTES (\d+) (\d+) STATUS (\d+)", term.display())
        self.assertIsNotNone(match, term.dump())
        return tuple(int(n) for n in match.groups())

    def pass_verification(self, term, answer="shi"):
        term.wait_for("否则请输入“否”", timeout=30)  # the first start of a prefix is slow
        term.type(answer + "\r")
        term.wait_for("10.退出")


def on_code_pages(base):
    """One concrete test class per code page from a mixin of console tests: returns them in a
    dict for the module's globals, named like OnCodePage936."""
    return {f"{base.__name__}OnCodePage{cp}": type(f"{base.__name__}OnCodePage{cp}", (base, WineConsoleTest),
                                                    {"CODE_PAGE": cp})
            for cp in CODE_PAGES}
