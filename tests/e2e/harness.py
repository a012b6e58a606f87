"""Runs the real binary with piped standard input and output in a fresh folder.

The same case tables serve the Linux build and the Windows build under Wine: texts are written
here in UTF-8 with "\\n" line ends and translated to what the platform's build writes (GBK and
CR LF on Windows) by this module.

Environment: OVELAN_BIN is the program; OVELAN_WINE, when set, is the wine command that runs it;
OVELAN_WINE_USER_PREFIX, when set, is a Wine prefix of the user nobody, for the runs that drop
privileges under Wine (Wine runs only in a prefix of its own user).
"""
import atexit
import os
import resource
import shutil
import subprocess
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
BIN = os.environ.get("OVELAN_BIN", "")
WINE = os.environ.get("OVELAN_WINE", "")
ON_WINDOWS = bool(WINE)
WINE_USER_PREFIX = os.environ.get("OVELAN_WINE_USER_PREFIX", "")
# Whether a run can drop root's privileges: always natively, under Wine only with nobody's prefix.
CAN_DROP_PRIVILEGES = not ON_WINDOWS or bool(WINE_USER_PREFIX)
ENCODING = "gbk" if ON_WINDOWS else "utf-8"
NEWLINE = "\r\n" if ON_WINDOWS else "\n"
STUBS = os.path.join(HERE, "stubs")


_REACHABLE = {}


def reachable_copy(path):
    """A copy of the program that any user can run, for runs that drop privileges: the checkout
    may sit in a folder only its owner can enter."""
    if path not in _REACHABLE:
        folder = tempfile.mkdtemp(prefix="ovelan-bin-")
        os.chmod(folder, 0o755)
        copy = os.path.join(folder, os.path.basename(path))
        shutil.copy2(path, copy)
        os.chmod(copy, 0o755)
        _REACHABLE[path] = copy
        atexit.register(shutil.rmtree, folder, True)
    return _REACHABLE[path]


def skip_on_wine(reason):
    """Decorator for a test or a test class whose behaviour Wine cannot show; says why."""
    return unittest.skipIf(ON_WINDOWS, "not under Wine: " + reason)


class Run:
    def __init__(self, stdout, status, folder):
        self.stdout = stdout
        self.status = status
        self.folder = folder

    def file(self, name):
        """A file of the run's folder as text with "\\n" line ends, or None when absent."""
        path = os.path.join(self.folder, name)
        if not os.path.isfile(path):
            return None
        with open(path, "rb") as f:
            data = f.read().decode(ENCODING)
        if ON_WINDOWS:
            assert "\n" not in data.replace("\r\n", ""), f"{name}: bare LF in a Windows text file"
            data = data.replace("\r\n", "\n")
        return data

    def files(self):
        return sorted(os.listdir(self.folder))


def environment(folder):
    env = {
        "PATH": STUBS + os.pathsep + "/usr/local/bin:/usr/bin:/bin",
        "LANG": "C.UTF-8",
        "LC_ALL": "C.UTF-8",
        "HOME": folder,
        "OVELAN_STUB_LOG": os.path.join(folder, ".opened"),
    }
    for key in ("WINEPREFIX", "WINEDEBUG", "WINEDLLOVERRIDES", "WINESERVER", "ASAN_OPTIONS", "UBSAN_OPTIONS"):
        if key in os.environ:
            env[key] = os.environ[key]
    if ON_WINDOWS:
        env["LANG"] = env["LC_ALL"] = "zh_CN.UTF-8"
    return env


class PipedTest(unittest.TestCase):
    """Base class: self.run_piped() runs the program in a temporary folder of its own."""

    def setUp(self):
        if not BIN:
            self.skipTest("OVELAN_BIN is not set")
        self.folder = tempfile.mkdtemp(prefix="ovelan-e2e-")
        self.addCleanup(self._cleanup)

    def _cleanup(self):
        # Files made read-only by a test must not stop the clean-up.
        for root, dirs, _ in os.walk(self.folder):
            for d in dirs:
                os.chmod(os.path.join(root, d), 0o755)
        shutil.rmtree(self.folder, ignore_errors=True)

    def put(self, name, content, mode=None):
        path = os.path.join(self.folder, name)
        with open(path, "wb") as f:
            f.write(content.replace("\n", NEWLINE).encode(ENCODING) if isinstance(content, str) else content)
        if mode is not None:
            os.chmod(path, mode)
        return path

    def run_piped(self, stdin, timeout=60, unprivileged=False, file_size_limit=None, args=(), extra_env=None):
        """Runs the program on `stdin`, with the command-line arguments `args` and `extra_env`
        added to the fixed environment. With unprivileged,
        a run as root drops to the user nobody, so that file permissions bind it (the folder is
        opened up to let it work there, and the program is run from a copy that user can reach).
        file_size_limit sets RLIMIT_FSIZE's soft limit (the hard one stays, so that a program
        Ovelan runs may get a limit of its own)."""
        program = BIN
        drop_privileges = unprivileged and os.geteuid() == 0
        if drop_privileges:
            os.chmod(self.folder, 0o777)
            program = reachable_copy(BIN)

        def prepare():
            if file_size_limit is not None:
                hard = resource.getrlimit(resource.RLIMIT_FSIZE)[1]
                resource.setrlimit(resource.RLIMIT_FSIZE, (file_size_limit, hard))
            if drop_privileges:
                os.setgroups([])
                os.setgid(65534)
                os.setuid(65534)
        command = ([WINE] if WINE else []) + [program] + list(args)
        drop = prepare if (drop_privileges or file_size_limit is not None) else None
        env = environment(self.folder)
        env.update(extra_env or {})
        if drop_privileges and WINE:
            env["WINEPREFIX"] = WINE_USER_PREFIX
        data = stdin.encode(ENCODING) if isinstance(stdin, str) else stdin
        # Under Wine the file manager started by the folder mode outlives the program and holds
        # on to its standard error: a pipe there would never reach its end.
        errors = subprocess.DEVNULL if ON_WINDOWS else subprocess.PIPE
        proc = subprocess.run(command, input=data, stdout=subprocess.PIPE, stderr=errors,
                              cwd=self.folder, env=env, timeout=timeout,
                              preexec_fn=drop)
        out = proc.stdout.decode(ENCODING, errors="replace")
        if ON_WINDOWS:
            out = out.replace("\r\n", "\n")
        run = Run(out, proc.returncode, self.folder)
        run.stderr = "" if proc.stderr is None else proc.stderr.decode(ENCODING, errors="replace")
        return run

    def opened(self, count, timeout=10):
        """The first `count` things handed to the browser/file-manager opener. The opener runs
        detached, so its record may land just after the program ends: poll for it."""
        path = os.path.join(self.folder, ".opened")
        deadline = time.monotonic() + timeout
        while True:
            lines = []
            if os.path.exists(path):
                with open(path, encoding="utf-8") as f:
                    lines = f.read().splitlines()
            if len(lines) >= count or time.monotonic() > deadline:
                return lines
            time.sleep(0.02)

    def assertScreens(self, run, expected, status):
        """Compares the whole standard output, then the exit status."""
        self.maxDiff = None
        self.assertEqual(run.stdout, expected)
        self.assertEqual(run.status, status)
