"""Packages other tools wrote, read back by check and pack: a Polygon package (problem.xml) and a
Kattis package (problem.yaml, data/secret groups) each go to Hydro, UOJ and DMOJ in one command
with their groups, scores, dependencies and limits, in a folder and zipped; every file not
taken is named with its reason. Run as the real binary (also as ovelan.exe under Wine)."""
import json
import os
import shutil
import unittest
import zipfile

import judge_readers
from harness import ON_WINDOWS, PipedTest

POLYGON_XML = b"""<?xml version="1.0" encoding="utf-8" standalone="no"?>
<problem revision="7" short-name="sum-pairs" url="https://polygon.example/p/sum-pairs">
    <names><name language="english" value="Sum of pairs"/></names>
    <judging cpu-name="Intel(R) Core(TM) i3-8100 CPU @ 3.60GHz" cpu-speed="3600" input-file="" output-file="">
        <testset name="tests">
            <time-limit>2000</time-limit>
            <memory-limit>536870912</memory-limit>
            <test-count>6</test-count>
            <input-path-pattern>tests/%02d</input-path-pattern>
            <answer-path-pattern>tests/%02d.a</answer-path-pattern>
            <tests>
                <test method="manual" sample="true" group="0"/>
                <test cmd="gen 1 5" method="generated" group="1"/>
                <test cmd="gen 2 5" method="generated" group="1"/>
                <test cmd="gen 3 100" method="generated" group="2"/>
                <test cmd="gen 4 100" method="generated" group="3"/>
                <test cmd="gen 5 100000" method="generated" group="3"/>
            </tests>
            <groups>
                <group feedback-policy="complete" name="0" points="0" points-policy="each-test"/>
                <group feedback-policy="icpc" name="1" points="20" points-policy="complete-group">
                    <dependencies><dependency group="0"/></dependencies>
                </group>
                <group feedback-policy="icpc" name="2" points="30" points-policy="complete-group">
                    <dependencies><dependency group="1"/></dependencies>
                </group>
                <group feedback-policy="icpc" name="3" points="50" points-policy="complete-group">
                    <dependencies><dependency group="1"/><dependency group="2"/></dependencies>
                </group>
            </groups>
        </testset>
    </judging>
    <files><resources><file path="files/testlib.h" type="h.g++"/></resources></files>
    <assets>
        <checker name="check.cpp" type="testlib">
            <source path="files/check.cpp" type="cpp.g++17"/>
            <binary path="check.exe" type="exe.win32"/>
        </checker>
        <solutions><solution tag="main"><source path="solutions/main.cpp" type="cpp.g++17"/></solution></solutions>
    </assets>
</problem>
"""

CHECKER = b'#include "testlib.h"\nint main(int argc, char* argv[]) { registerTestlibCmd(argc, argv); }\n'
# A stand-in for the checker library written here (the real one is not in the tree): enough of
# its interface for CHECKER to compile, so that test runs the package's checker, which accepts.
TESTLIB_STAND_IN = b"static void registerTestlibCmd(int, char**) {}\n"


def polygon_package():
    files = {"problem.xml": POLYGON_XML, "files/check.cpp": CHECKER, "files/testlib.h": TESTLIB_STAND_IN,
             "check.exe": b"MZ", "solutions/main.cpp": b"int main() {}\n", "statements/english/problem.tex": b"Sum\n"}
    for k in range(1, 7):
        files["tests/%02d" % k] = b"%d %d\n" % (k, k)
        files["tests/%02d.a" % k] = b"%d\n" % (2 * k)
    return files


def kattis_package():
    """Names without digits; groups with scores; group3 requires the other two."""
    files = {"problem.yaml": b"problem_format_version: 2025-09\nname: Sum of pairs\ntype: scoring\n"
                             b"limits:\n  time_limit: 1.5\n  memory: 512\n",
             "data/sample/hello.in": b"1 1\n", "data/sample/hello.ans": b"2\n",
             "data/secret/group1/test_group.yaml": b"max_score: 20\n",
             "data/secret/group2/test_group.yaml": b"max_score: 30\nrequire_pass: secret/group1\n",
             "data/secret/group3/test_group.yaml": b"max_score: 50\nrequire_pass: [secret/group1, secret/group2]\n",
             "output_validator/validator.cpp": b"int main() { return 42; }\n",
             "submissions/accepted/main.cpp": b"int main() {}\n",
             "data/secret/group2/lonely.in": b"9 9\n"}
    for group, names in (("group1", ["tiny", "small"]), ("group2", ["medium"]), ("group3", ["large", "huge"])):
        for k, name in enumerate(names):
            files["data/secret/%s/%s.in" % (group, name)] = b"%s %d\n" % (group.encode(), k)
            files["data/secret/%s/%s.ans" % (group, name)] = b"%d\n" % k
    return files


def yaml_value(text):
    import yaml  # python3-yaml, the reader Hydro's and DMOJ's YAML is written for
    return yaml.safe_load(text)


def uoj_subtasks(conf):
    """problem.conf's subtasks: (end, score, dependencies) each, read as UOJ's judger reads the keys."""
    keys = dict(line.split(" ", 1) for line in conf.strip().splitlines())
    subtasks = []
    for k in range(1, int(keys.get("n_subtasks", "0")) + 1):
        dep = keys.get("subtask_dependence_%d" % k)
        if dep == "many":
            deps, i = [], 1
            while "subtask_dependence_%d_%d" % (k, i) in keys:
                deps.append(int(keys["subtask_dependence_%d_%d" % (k, i)]))
                i += 1
        else:
            deps = [int(dep)] if dep else []
        subtasks.append((int(keys["subtask_end_%d" % k]), int(keys["subtask_score_%d" % k]), deps))
    return keys, subtasks


# The groups each package holds, as each judge must get them: Hydro's (score, cases' inputs,
# if), UOJ's (end, score, dependencies) over its data numbers, DMOJ's batches (points, inputs,
# dependencies). The packed names are N.in in the package's order, samples first.
POLYGON_EXPECTED = {
    "hydro": [(20, ["2.in", "3.in"], None), (30, ["4.in"], [1]), (50, ["5.in", "6.in"], [1, 2])],
    "uoj": [(2, 20, []), (3, 30, [1]), (5, 50, [1, 2])],
    "dmoj": [(20, ["2.in", "3.in"], None), (30, ["4.in"], [1]), (50, ["5.in", "6.in"], [1, 2])],
}
KATTIS_EXPECTED = POLYGON_EXPECTED


def read_groups(files, groups):
    """The groups as a judge's reading gives them: (score, min, the inputs' bytes, 0-based
    dependencies), from (score, [input paths], [dependencies]) of the package `files`."""
    return [(score, "min", [files[path] for path in inputs], deps) for score, inputs, deps in groups]


# The same groups as the judges' own reading code (tests/e2e/judge_readers.py) gets them from
# each package pack writes: the samples, each group with its cases' inputs, and the checker.
POLYGON_READ = read_groups(polygon_package(), [(20, ["tests/02", "tests/03"], []), (30, ["tests/04"], [0]),
                                               (50, ["tests/05", "tests/06"], [0, 1])])
KATTIS_READ = read_groups(kattis_package(), [(20, ["data/secret/group1/small.in", "data/secret/group1/tiny.in"], []),
                                             (30, ["data/secret/group2/medium.in"], [0]),
                                             (50, ["data/secret/group3/huge.in", "data/secret/group3/large.in"], [0, 1])])


class PackageTest(PipedTest):
    def put_files(self, files, folder):
        for name, content in files.items():
            path = os.path.join(self.folder, folder, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(content)

    def zip_files(self, name, files, top=""):
        with zipfile.ZipFile(os.path.join(self.folder, name), "w", zipfile.ZIP_DEFLATED) as z:
            for entry, content in files.items():
                z.writestr(top + entry, content)

    def entries(self, name):
        with zipfile.ZipFile(os.path.join(self.folder, name)) as z:
            self.assertIsNone(z.testzip())
            return {i.filename: z.read(i.filename) for i in z.infolist()}

    def assert_groups(self, judge, archive, expected, time_ms, memory_mib, checker):
        """The package written for `judge` holds the groups, limits and checker expected."""
        stored = self.entries(archive)
        if judge == "hydro":
            config = yaml_value(stored["config.yaml"])
            self.assertEqual(config["time"], "%dms" % time_ms)
            self.assertEqual(config["memory"], "%dm" % memory_mib)
            got = [(s["score"], [c["input"] for c in s["cases"]], s.get("if")) for s in config["subtasks"]]
            self.assertEqual(got, expected)
            if checker:
                self.assertEqual(config["checker_type"], checker)
                self.assertIn(config["checker"], stored)
            for s in config["subtasks"]:
                for c in s["cases"]:
                    self.assertIn(c["input"], stored)
                    self.assertIn(c["output"], stored)
        elif judge == "uoj":
            keys, subtasks = uoj_subtasks(stored["problem.conf"].decode())
            self.assertEqual(subtasks, expected)
            self.assertEqual(keys["n_sample_tests"], "1")
            self.assertEqual(keys["memory_limit"], str(memory_mib))
            self.assertIn("ex_data1.in", stored)
            for k in range(1, int(keys["n_tests"]) + 1):
                self.assertIn("data%d.in" % k, stored)
                self.assertIn("data%d.out" % k, stored)
            self.assertEqual("chk.cpp" in stored, checker == "testlib")
        else:
            with open(os.path.join(self.folder, "init.yml"), "rb") as f:
                init = yaml_value(f.read())
            self.assertEqual(init["archive"], archive)
            batches = [t for t in init["test_cases"] if "batched" in t]
            got = [(t["points"], [c["in"] for c in t["batched"]], t.get("dependencies")) for t in batches]
            self.assertEqual(got, expected)
            samples = [t for t in init["test_cases"] if "batched" not in t]
            self.assertEqual([(t["in"], t["points"]) for t in samples], [("1.in", 0)])
            for t in batches:
                for c in t["batched"]:
                    self.assertIn(c["in"], stored)
                    self.assertIn(c["out"], stored)

    def assert_read_back(self, judge, archive, groups, samples, checker):
        """The package written for `judge`, read by that judge's reading code (ported): the
        groups, the samples (where the judge has them) and the checker's source."""
        if judge == "dmoj":
            read = judge_readers.dmoj(self.folder)
        else:
            unpacked = judge_readers.unpack(os.path.join(self.folder, archive), os.path.join(self.folder, "read-" + judge))
            read = getattr(judge_readers, judge)(unpacked)
        self.assertEqual(read["groups"], groups)
        if read["samples"] is not None:
            self.assertEqual(read["samples"], samples)
        self.assertEqual(read["checker"], checker)

    def pack_each_way(self, files, expected, time_ms, memory_mib, checker, not_taken, read_back):
        """The package as a folder, zipped, and zipped inside one top folder, to each judge."""
        ways = [("a folder", "pkg", lambda: self.put_files(files, "pkg")),
                ("zipped", "pkg.zip", lambda: self.zip_files("pkg.zip", files)),
                ("zipped inside its folder", "top.zip", lambda: self.zip_files("top.zip", files, "sum-pairs/"))]
        for label, source, make in ways:
            for judge in ("hydro", "uoj", "dmoj"):
                with self.subTest(way=label, judge=judge):
                    for name in os.listdir(self.folder):
                        path = os.path.join(self.folder, name)
                        shutil.rmtree(path) if os.path.isdir(path) else os.remove(path)
                    make()
                    archive = "out-%s.zip" % judge
                    run = self.run_piped("", args=["pack", source, "--judge", judge, "-o", archive, "--json"])
                    report = json.loads(run.stdout)
                    self.assertEqual(report["archive"], archive, run.stderr)
                    self.assertTrue(report["judges"][judge]["accepts"], report)
                    # Every file not taken is named, with its reason; the warning makes the status 1.
                    self.assertEqual(run.status, 1, run.stderr)
                    prefix = "sum-pairs/" if source == "top.zip" else ""
                    if not ON_WINDOWS:
                        for path, reason in not_taken.items():
                            line = [l for l in run.stderr.splitlines() if reason in l]
                            self.assertTrue(line and prefix + path in line[0], (path, run.stderr))
                    self.assert_groups(judge, archive, expected[judge], time_ms, memory_mib, checker)
                    self.assert_read_back(judge, archive, *read_back[judge])

    def test_a_polygon_package_goes_to_hydro_uoj_and_dmoj_with_its_groups(self):
        package = polygon_package()
        read_back = {judge: (POLYGON_READ, [package["tests/01"]], CHECKER) for judge in ("hydro", "uoj", "dmoj")}
        self.pack_each_way(package, POLYGON_EXPECTED, 2000, 512, "testlib",
                           {"statements/english/problem.tex": "不是测试数据", "check.exe": "不是测试数据"}, read_back)

    def test_a_kattis_package_goes_to_hydro_uoj_and_dmoj_with_its_groups(self):
        package = kattis_package()
        samples = [package["data/sample/hello.in"]]
        # Only Hydro takes a checker of Kattis' protocol.
        validator = package["output_validator/validator.cpp"]
        read_back = {"hydro": (KATTIS_READ, samples, validator), "uoj": (KATTIS_READ, samples, None),
                     "dmoj": (KATTIS_READ, samples, None)}
        self.pack_each_way(package, KATTIS_EXPECTED, 1500, 512, "kattis",
                           {"data/secret/group2/lonely.in": "输入没有对应的答案",
                            "submissions/accepted/main.cpp": "不是测试数据"}, read_back)

    def test_check_reads_each_package_with_its_cases_groups_and_files_not_taken(self):
        rows = [
            ("polygon", polygon_package(), "tests/01", 6, "problem.xml",
             {"check.exe": "outside-data", "files/testlib.h": "outside-data",
              "statements/english/problem.tex": "outside-data"}, 0),
            ("kattis", kattis_package(), "data/sample/hello.in", 6, "problem.yaml",
             {"data/secret/group2/lonely.in": "no-answer", "submissions/accepted/main.cpp": "outside-data"}, 1),
        ]
        for label, files, first, count, config, not_taken, status in rows:
            for zipped in (False, True):
                with self.subTest(label, zipped=zipped):
                    for name in os.listdir(self.folder):
                        path = os.path.join(self.folder, name)
                        shutil.rmtree(path) if os.path.isdir(path) else os.remove(path)
                    if zipped:
                        self.zip_files("pkg.zip", files)
                    else:
                        self.put_files(files, "pkg")
                    run = self.run_piped("", args=["check", "pkg.zip" if zipped else "pkg", "--json",
                                                   "--judge", "hydro,uoj,dmoj"])
                    result = json.loads(run.stdout)
                    self.assertEqual(len(result["cases"]), count)
                    self.assertEqual(result["cases"][0]["input"], first)
                    for judge in ("hydro", "uoj", "dmoj"):
                        self.assertTrue(result["judges"][judge]["accepts"], result["judges"][judge])
                        # Only Hydro takes a checker of Kattis' protocol, as pack tells.
                        lost = [] if label == "polygon" or judge == "hydro" else ["checker-not-packed"]
                        self.assertEqual([loss["code"] for loss in result["subtasks"][judge]["losses"]], lost)
                    self.assertEqual({n["file"]: n["code"] for n in result["not_taken"]}, not_taken)
                    self.assertEqual(run.status, status, run.stdout)

    def test_check_shows_each_judge_the_configuration_and_losses_pack_writes(self):
        # A problem folder whose data is already there, and a Polygon package: each with a
        # testlib checker, which the configurations name (UOJ then has no builtin checker line).
        problem = {"ovelan.toml": b'name = "pair"\ntime_limit = 1\nchecker = "chk.cpp"\n'
                                  b'samples = [{ in = "1 1\\n" }]\n'
                                  b'[[subtasks]]\nname = "a"\nscore = 40\ntests = [{ in = "2 2\\n" }]\n'
                                  b'[[subtasks]]\nname = "b"\nscore = 60\ndepends = ["a"]\n'
                                  b'tests = [{ in = "3 3\\n" }, { in = "4 4\\n" }]\n',
                   "chk.cpp": CHECKER}
        for k in range(1, 5):
            problem["_%d.in" % k] = b"%d %d\n" % (k, k)
            problem["_%d.out" % k] = b"%d\n" % (2 * k)
        judges = ["hydro", "uoj", "dmoj", "luogu", "syzoj", "domjudge", "kattis", "qduoj", "loj"]
        for label, files in (("ovelan.toml", problem), ("polygon", polygon_package())):
            for name in os.listdir(self.folder):
                path = os.path.join(self.folder, name)
                shutil.rmtree(path) if os.path.isdir(path) else os.remove(path)
            self.put_files(files, "pkg")
            check = json.loads(self.run_piped("", args=["check", "pkg", "--json", "--judge", ",".join(judges)]).stdout)
            self.assertIn("checker_type: testlib", check["judges"]["hydro"]["config"]["text"])
            self.assertNotIn("use_builtin_checker", check["judges"]["uoj"]["config"]["text"])
            for judge in judges:
                with self.subTest(label, judge=judge):
                    # Where pack puts it by default, as DMOJ's init.yml names the archive.
                    run = self.run_piped("", args=["pack", "pkg", "--judge", judge, "--json"])
                    packed = json.loads(run.stdout)
                    self.assertIsNotNone(packed["archive"], run.stderr)
                    self.assertEqual([loss["code"] for loss in check["subtasks"][judge]["losses"]],
                                     packed["subtask_notes"])
                    self.assertEqual(check["judges"][judge]["accepts"], packed["judges"][judge]["accepts"])
                    config = check["judges"][judge].get("config")
                    if config is None:
                        continue
                    if judge == "dmoj":
                        with open(os.path.join(self.folder, "pkg", config["file"]), "rb") as f:
                            written = f.read()
                    else:
                        written = self.entries(packed["archive"].replace("\\", "/"))[config["file"]]
                    self.assertEqual(config["text"], written.decode())

    @unittest.skipIf(ON_WINDOWS, "the solution is a Python script, which ovelan.exe under Wine cannot start")
    def test_test_and_run_take_a_package_folder_or_archive(self):
        # Polygon's answers are twice the case's number; Kattis' are the number after the group.
        with open(os.path.join(self.folder, "poly.py"), "w") as f:
            f.write("a, b = input().split()\nprint(2 * int(a))\n")
        with open(os.path.join(self.folder, "kat.py"), "w") as f:
            f.write("a, b = input().split()\nprint(b if a.startswith('group') else int(a) + int(b))\n")
        self.put_files(polygon_package(), "poly")
        self.zip_files("poly.zip", polygon_package())
        kattis = {k: v for k, v in kattis_package().items() if "lonely" not in k}
        self.put_files(kattis, "kat")
        self.zip_files("kat.zip", kattis)
        solution = {"poly": "poly.py", "kat": "kat.py"}
        for source in ("poly", "poly.zip", "kat", "kat.zip"):
            with self.subTest(source):
                run = self.run_piped("", args=["test", "-C", source, "--json", "python3",
                                               solution[source.split(".")[0]]])
                report = json.loads(run.stdout)
                self.assertEqual(report["summary"]["AC"], 6, run.stdout + run.stderr)
                self.assertEqual(run.status, 0)
                # The package's own checker judges, under the package's limits.
                checker = "files/check.cpp" if source.startswith("poly") else "output_validator/validator.cpp"
                self.assertIn("：检查器 " + checker, run.stderr)
        # run writes each case's answer in the package; an archive cannot be written.
        os.remove(os.path.join(self.folder, "poly", "tests", "03.a"))
        run = self.run_piped("", args=["run", "-C", "poly", "python3", "poly.py"])
        self.assertEqual(run.status, 0, run.stderr)
        with open(os.path.join(self.folder, "poly", "tests", "03.a"), "rb") as f:
            self.assertEqual(f.read(), b"6\n")
        run = self.run_piped("", args=["run", "-C", "poly.zip", "python3", "poly.py"])
        self.assertEqual(run.status, 2)
        self.assertIn("run 不能把输出写进压缩包", run.stderr)

    def test_a_package_that_cannot_be_read_is_named_and_nothing_is_written(self):
        broken = polygon_package()
        rows = [
            ("a problem.xml that does not close", dict(broken, **{"problem.xml": b"<problem><judging>\n"}),
             "problem.xml:1: an element does not close: <judging>"),
            ("a test problem.xml names that is missing",
             {k: v for k, v in broken.items() if k != "tests/04"}, "tests/04"),
            ("a Hydro subtask naming a missing case",
             {"config.yaml": b"subtasks:\n  - score: 100\n    cases:\n      - {input: 1.in, output: 1.out}\n",
              "2.in": b"1\n"}, "config.yaml:4"),
        ]
        for label, files, where in rows:
            with self.subTest(label):
                for name in os.listdir(self.folder):
                    path = os.path.join(self.folder, name)
                    shutil.rmtree(path) if os.path.isdir(path) else os.remove(path)
                self.put_files(files, "pkg")
                run = self.run_piped("", args=["pack", "pkg", "--judge", "hydro"])
                self.assertEqual(run.status, 2)
                if not ON_WINDOWS:
                    self.assertIn(where, run.stderr.replace("\\", "/"))
                self.assertFalse(os.path.exists(os.path.join(self.folder, "pkg", "data.zip")))
                self.assertEqual(self.run_piped("", args=["check", "pkg"]).status, 2)


if __name__ == "__main__":
    unittest.main()
