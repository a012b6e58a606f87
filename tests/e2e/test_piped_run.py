"""ovelan gen and ovelan run against the real binary: piped, and Ctrl-C in a pseudo-terminal.
The programs are small fixtures (C ones built by the test build, Python and C++ sources
written here)."""
import glob
import json
import os
import signal
import subprocess
import unittest

from harness import BIN, PipedTest
from pty_harness import PtyTest

FIXTURES = os.environ.get("OVELAN_RUN_FIXTURES", "")

A_PLUS_B = "#include <cstdio>\nint main(){long long a,b;std::scanf(\"%lld%lld\",&a,&b);std::printf(\"%lld\\n\",a+b);}\n"
# Fails on an input holding 0, and hangs on one holding "wait".
PICKY = ("import sys, time\ndata = sys.stdin.read()\n"
         "if 'wait' in data:\n    time.sleep(600)\n"
         "if '0' in data.split():\n    sys.exit('zero is not allowed')\n"
         "print(sum(map(int, data.split())))\n")


# A 2 MiB constant table: its assembly is several MiB, above the 1 MiB output limit a program
# gets. It prints the table's sum (as a generator or a solution) and exits 0 (as a checker, AC).
TABLE = ("#include <cstdio>\nunsigned table[] = {"
         + ",".join(str(i * 2654435761 % 4294967291) for i in range(200000))
         + "};\nint main() { unsigned s = 0; for (unsigned x : table) s += x; std::printf(\"%u\\n\", s); }\n")
TABLE_SUM = sum(i * 2654435761 % 4294967291 for i in range(200000)) % 2**32

# Prints ANSWER from the header beside it.
WITH_HEADER = "#include <cstdio>\n#include \"answer.h\"\nint main() { std::printf(\"%d\\n\", ANSWER); }\n"


def fixture(name):
    return os.path.join(FIXTURES, name)


def python_running(script):
    """Processes whose command line names `script` (a Python script, or a program under Wine)."""
    found = []
    for pid in os.listdir("/proc"):
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                if script.encode() in f.read():
                    found.append(pid)
        except OSError:
            continue
    return found


@unittest.skipUnless(FIXTURES, "OVELAN_RUN_FIXTURES is not set")
class GenTest(PipedTest):
    def test_cases_with_a_python_generator_and_a_name_pattern(self):
        self.put("gen.py", "import sys\nprint(sys.argv[1], int(sys.argv[2]) * 10)\n")
        run = self.run_piped("", args=["gen", "--cases", "2-3", "--name", "{}.in", "gen.py", "seed"])
        self.assertEqual(run.status, 0, run.stderr)
        self.assertEqual(run.files(), ["2.in", "3.in", "gen.py"])
        self.assertEqual(run.file("3.in"), "seed 30\n")
        self.assertIn("2.in  OK  CPU ", run.stdout)
        self.assertIn("共 2 组：OK 2\n", run.stdout)
        # A generator's time says nothing of a solution's limit.
        self.assertNotIn("建议时限", run.stdout)
        report = json.loads(self.run_piped("", args=["gen", "--json", "--cases", "2", "gen.py", "x"]).stdout)
        self.assertNotIn("suggested_time_limit_ms", report["summary"])

    def test_script_lines_are_split_with_quotes_but_no_shell(self):
        self.put("gen.txt", "# one line per case\n\n"
                 f"{fixture('echo_input')} 'a b' \"c \\\"d\\\" $HOME\" e\\ f * # a comment\r\n"
                 f"{fixture('echo_input')} '>' x ';' echo 2 > 5\n"
                 f"{fixture('echo_input')} a#b > $\n")
        run = self.run_piped("", args=["gen", "--script", "gen.txt"])
        self.assertEqual(run.status, 0, run.stderr)
        self.assertEqual(run.file("_1.in"), '[a b][c "d" $HOME][e f][*]\n')
        self.assertEqual(run.file("_5.in"), "[>][x][;][echo][2]\n")
        self.assertEqual(run.file("_6.in"), "[a#b]\n")
        self.assertEqual(sorted(n for n in run.files() if n.endswith(".in")), ["_1.in", "_5.in", "_6.in"])

        rows = [
            (f"{fixture('echo_input')} 'open\n", "脚本第 1 行：引号或反斜杠没有结束"),
            (f"{fixture('echo_input')} 1\n{fixture('echo_input')} > x ; echo 2\n", "脚本第 2 行：; | & < >"),
            (f"{fixture('echo_input')} 1\n\n{fixture('echo_input')} 2 2>/dev/null\n", "脚本第 3 行：; | & < >"),
            (f"{fixture('echo_input')} 1 > 2\n{fixture('echo_input')} 2 > 2\n", "脚本第 2 行：> N 的编号"),
        ]
        for text, message in rows:
            with self.subTest(text=text):
                self.put("bad.txt", text)
                run = self.run_piped("", args=["gen", "--script", "bad.txt"])
                self.assertEqual(run.status, 2)
                self.assertIn(message, run.stderr)
                self.assertNotIn("_2.in", run.files())

    def test_a_failing_case_keeps_its_old_file(self):
        self.put("_1.in", "old\n")
        self.put("gen.py", "import sys\nif sys.argv[1] == '1':\n    print('half')\n    sys.exit(3)\n"
                 "if sys.argv[1] == '3':\n    1 / 0\nprint('new')\n")
        run = self.run_piped("", args=["gen", "--cases", "1-3", "gen.py"])
        self.assertEqual(run.status, 1)
        self.assertEqual(run.file("_1.in"), "old\n")
        self.assertEqual(run.file("_2.in"), "new\n")
        self.assertIn("_1.in  RE（退出码 3）", run.stdout)
        # A Python failure is shown by its exception's line, not the traceback's heading.
        self.assertRegex(run.stdout, r"_3.in  RE（退出码 1）.*  ZeroDivisionError: division by zero\n")
        self.assertNotIn("Traceback", run.stdout)


@unittest.skipUnless(FIXTURES, "OVELAN_RUN_FIXTURES is not set")
class RunTest(PipedTest):
    def test_a_cpp_solution_writes_out_or_the_existing_ans(self):
        self.put("sol.cpp", A_PLUS_B)
        for name, content in {"_1.in": "1 2\n", "_2.in": "3 4\n", "_2.ans": "old\n", "a10.in": "5 6\n"}.items():
            self.put(name, content)
        run = self.run_piped("", args=["run", "--json", "-j", "2", "sol.cpp"])
        self.assertEqual(run.status, 0, run.stderr)
        self.assertEqual((run.file("_1.out"), run.file("_2.ans"), run.file("a10.out")), ("3\n", "7\n", "11\n"))
        self.assertNotIn("_2.out", run.files())
        report = json.loads(run.stdout)
        self.assertEqual(sorted(c["file"] for c in report["cases"]), ["_1.out", "_2.ans", "a10.out"])
        case = report["cases"][0]
        self.assertEqual(set(case), {"case", "file", "verdict", "cpu_ms", "wall_ms", "memory_kib", "exit",
                                     "signal", "stderr", "ran_again_alone"})
        self.assertEqual((case["verdict"], case["exit"], case["signal"]), ("OK", 0, None))
        self.assertEqual(report["summary"]["OK"], 3)
        self.assertEqual(report["summary"]["suggested_time_limit_ms"], 500)
        # The build is cached in the user's cache (here HOME is the folder): nothing beside the data.
        self.assertEqual([f for f in run.files() if f != ".cache"], ["_1.in", "_1.out", "_2.ans", "_2.in", "a10.in", "a10.out", "sol.cpp"])

    def test_failures_are_reported_and_leave_their_files_as_they_were(self):
        self.put("picky.py", PICKY)
        for n, content in enumerate(["1 2\n", "0 5\n", "wait\n"], 1):
            self.put(f"_{n}.in", content)
            self.put(f"_{n}.out", "old\n")
        run = self.run_piped("", args=["run", "-t", "0.3", "--cases", "1-3", "picky.py"])
        self.assertEqual(run.status, 1)
        self.assertEqual([run.file(f"_{n}.out") for n in (1, 2, 3)], ["3\n", "old\n", "old\n"])
        self.assertIn("_2.in  RE（退出码 1）", run.stdout)
        self.assertIn("zero is not allowed\n", run.stdout)
        self.assertIn("_3.in  TLE", run.stdout)
        self.assertIn("共 3 组：OK 1，TLE 1，RE 1\n", run.stdout)
        self.assertEqual(python_running(os.path.join(self.folder, "picky.py")), [])

    def test_a_report_reader_that_goes_ends_the_runs_and_leaves_nothing_behind(self):
        # `run | head -1`: the next line meets a closed pipe (SIGPIPE) while case 2 still hangs.
        self.put("picky.py", PICKY)
        for n, content in enumerate(["1 2\n", "wait\n", "3 4\n", "5 6\n"], 1):
            self.put(f"_{n}.in", content)
        p = subprocess.Popen([BIN, "run", "-j", "2", "picky.py"], cwd=self.folder, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE)
        self.assertIn("_1.in  OK", p.stdout.readline().decode())
        p.stdout.close()
        self.assertNotEqual(p.wait(timeout=60), 0)
        self.assertIn("已中断", p.stderr.read().decode())
        p.stderr.close()
        self.assertEqual([f for f in sorted(os.listdir(self.folder)) if f.startswith(".") or f == "_2.out"], [])
        self.assertEqual(python_running(os.path.join(self.folder, "picky.py")), [])

    def test_json_with_no_case_and_after_an_interrupt_is_still_one_object(self):
        run = self.run_piped("", args=["run", "--json", "/bin/cat"])
        self.assertEqual(run.status, 2, run.stderr)
        report = json.loads(run.stdout)
        self.assertEqual((report["cases"], report["summary"]["OK"], report["summary"]["suggested_time_limit_ms"]),
                         ([], 0, None))

        # The report is written as the cases end: an interrupt closes it with what was done.
        self.put("picky.py", PICKY)
        for n, content in enumerate(["1 2\n", "wait\n", "wait\n", "3 4\n"], 1):
            self.put(f"_{n}.in", content)
        p = subprocess.Popen([BIN, "run", "--json", "-j", "2", "picky.py"], cwd=self.folder, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE)
        out = b""
        while b'"case": 1,' not in out:
            piece = os.read(p.stdout.fileno(), 4096)
            self.assertTrue(piece, "the report ended before case 1")
            out += piece
        p.send_signal(signal.SIGINT)
        rest, err = p.communicate(timeout=60)
        out += rest
        self.assertEqual(p.returncode, 130, err)
        report = json.loads(out)
        self.assertEqual(([c["case"] for c in report["cases"]], report["summary"]["OK"], report["interrupted"]),
                         ([1], 1, True))

    def test_targets_that_must_not_be_replaced_are_refused_and_the_others_go_on(self):
        self.put("_1.in", "1\n")
        self.put("_2.in", "2\n")
        self.put("elsewhere", "kept\n")
        os.symlink("elsewhere", os.path.join(self.folder, "_1.out"))
        run = self.run_piped("", args=["run", fixture("echo_input")])
        self.assertEqual(run.status, 1, run.stderr)
        self.assertIn("_1.in  无法启动", run.stdout)
        self.assertEqual((run.file("elsewhere"), run.file("_2.out")), ("kept\n", "2\n"))
        self.assertTrue(os.path.islink(os.path.join(self.folder, "_1.out")))

    def test_nothing_can_run(self):
        self.put("_1.in", "1\n")
        self.put("_1.ans", "1\n")
        self.put("bad.c", "int main(void) { return x; }\n")
        self.put("gen.py", "print(1)\n")
        # Exists and is executable, but has no #! line: Exec format error.
        self.put("no-shebang", "echo 1\n", mode=0o755)
        for args, status, message in [
            (["run", "no-such-program"], 2, "找不到程序：no-such-program"),
            (["run", "./missing.py"], 2, "找不到程序：./missing.py"),
            (["run", "bad.c"], 2, "编译失败：bad.c"),
            (["run", "./no-shebang"], 2, "无法启动"),
            (["gen", "--cases", "1", "./no-shebang"], 2, "无法启动"),
            (["test", "./no-shebang"], 2, "无法启动"),
            (["test", "--checker", "./no-shebang", "/bin/cat"], 2, "检查器"),
            (["stress", "--rounds", "1", "gen.py", "/bin/cat", "./no-shebang"], 2, "无法启动"),
            (["run", "-C", "none", "/bin/cat"], 2, "无法读取：none"),
            (["run"], 64, "缺少要运行的程序"),
            (["run", "-t", "0", "/bin/cat"], 64, "参数值无效：-t 0"),
            (["gen", "/bin/echo"], 64, "gen 需要 --cases"),
        ]:
            with self.subTest(args=args):
                run = self.run_piped("", args=args)
                self.assertEqual(run.status, status, run.stdout + run.stderr)
                self.assertIn(message, run.stderr + run.stdout)
        self.assertIn("'x' undeclared", self.run_piped("", args=["run", "bad.c"]).stderr.replace("‘", "'").replace("’", "'"))


@unittest.skipUnless(FIXTURES, "OVELAN_RUN_FIXTURES is not set")
class CompileTest(PipedTest):
    def test_a_source_with_a_large_assembly_compiles_in_gen_run_and_as_a_checker(self):
        self.put("_1.ans", "anything\n")
        for name, args, target in [
            ("gen_table.cpp", ["gen", "--cases", "1", "gen_table.cpp"], "_1.in"),
            ("run_table.cpp", ["run", "run_table.cpp"], "_1.ans"),
            ("check_table.cpp", ["test", "--checker", "check_table.cpp", "/bin/cat"], None),
        ]:
            with self.subTest(args=args):
                self.put(name, TABLE)
                run = self.run_piped("", args=args, timeout=300)
                self.assertEqual(run.status, 0, run.stderr + run.stdout)
                self.assertIn("编译 " + name, run.stderr)
                if target:
                    self.assertEqual(run.file(target), f"{TABLE_SUM}\n")

    def test_a_build_is_keyed_on_the_headers_it_read(self):
        for folder, answer in (("a", 1), ("b", 2)):
            os.mkdir(os.path.join(self.folder, folder))
            self.put(f"{folder}/sol.cpp", WITH_HEADER)
            self.put(f"{folder}/answer.h", f"#define ANSWER {answer}\n")
            self.put(f"{folder}/_1.in", "")
        for folder, answer, compiled in (("a", 1, True), ("b", 2, True), ("a", 1, False)):
            run = self.run_piped("", args=["run", "-C", folder, f"{folder}/sol.cpp"])
            self.assertEqual((run.status, run.file(f"{folder}/_1.out")), (0, f"{answer}\n"), run.stderr)
            self.assertEqual("编译 " in run.stderr, compiled, run.stderr)
        self.put("a/answer.h", "#define ANSWER 3\n")
        run = self.run_piped("", args=["run", "-C", "a", "a/sol.cpp"])
        self.assertEqual((run.status, run.file("a/_1.out")), (0, "3\n"), run.stderr)

    def test_compiler_messages_are_shown_whole(self):
        # Two thousand errors: far beyond what a failing run keeps of its standard error.
        self.put("bad.cpp", "".join(f"int f{n}() {{ return undeclared{n}; }}\n" for n in range(2000)))
        self.put("_1.in", "")
        run = self.run_piped("", args=["run", "bad.cpp"], timeout=300)
        self.assertEqual(run.status, 2)
        self.assertIn("编译失败：bad.cpp", run.stderr)
        self.assertIn("undeclared0", run.stderr)
        self.assertIn("undeclared1999", run.stderr)


@unittest.skipUnless(FIXTURES, "OVELAN_RUN_FIXTURES is not set")
class InterruptTest(PtyTest):
    def test_ctrl_c_during_parallel_runs_kills_them_and_keeps_finished_files(self):
        with open(os.path.join(self.folder, "picky.py"), "w") as f:
            f.write(PICKY)
        for n, content in enumerate(["1 2\n", "wait\n", "wait\n", "3 4\n"], 1):
            with open(os.path.join(self.folder, f"_{n}.in"), "w") as f:
                f.write(content)
            with open(os.path.join(self.folder, f"_{n}.out"), "w") as f:
                f.write("old\n")
        term = self.terminal([BIN, "run", "-j", "2", "picky.py"])
        term.wait_for("[1/4] _1.in  OK")
        term.wait_until(lambda: len(glob.glob(os.path.join(self.folder, ".*.tmp"))) == 2,
                        "both hanging cases run")
        term.type("\x03")
        self.assertEqual(term.wait_exit(), (130, None))
        self.assertEqual(sorted(os.listdir(self.folder)),
                         ["_1.in", "_1.out", "_2.in", "_2.out", "_3.in", "_3.out", "_4.in", "_4.out", "picky.py"])
        contents = []
        for n in (1, 2, 3, 4):
            with open(os.path.join(self.folder, f"_{n}.out")) as f:
                contents.append(f.read())
        self.assertEqual(contents, ["3\n", "old\n", "old\n", "old\n"])
        self.assertEqual(python_running(os.path.join(self.folder, "picky.py")), [])
        self.assertTrue(term.in_line_mode())


if __name__ == "__main__":
    unittest.main()
