"""Each judge's reading of a package, ported from its own code (cited at each function), so a
test can read what `ovelan pack --judge` wrote as the judge would. CI has no network and no
third-party source is kept here, so these are faithful ports of the parts that read.

Every reader returns the same shape: the samples' inputs, then each group the judge scores as
(score, [inputs], [0-based groups it depends on]), and the checker's source (None without)."""
import json
import os
import shutil
import subprocess
import zipfile

import yaml


class Refused(Exception):
    """The judge refuses the package, with its message."""


def unpack(archive, into):
    with zipfile.ZipFile(archive) as z:
        z.extractall(into)
    return into


def read(folder, name):
    with open(os.path.join(folder, name), "rb") as f:
        return f.read()


def check_file(folder, name, what):
    if not name or not os.path.isfile(os.path.join(folder, name)):
        raise Refused(f"Cannot find {what} {name}.")
    return name


def parse_time_ms(text):
    # hydro-dev/Hydro framework/utils/lib/common.ts parseTimeMS (commit 409af9270b44eb85735d6b784c54b0b07dc9360e)
    text = str(text).strip().lower()
    for unit, factor in (("ms", 1), ("s", 1000)):
        if text.endswith(unit):
            return int(float(text[:-len(unit)]) * factor)
    return int(float(text))


def hydro(folder):
    """hydro-dev/Hydro 409af9270b44eb85735d6b784c54b0b07dc9360e: packages/hydrojudge/src/cases.ts
    readCases (config.yaml over the defaults, isValidConfig's checker rule), packages/common/cases.ts
    readYamlCases (a checker name with a dot is a file of the data) and packages/common/subtask.ts
    normalizeSubtasks (sorted by id, type min by default, every case file checked)."""
    config = {"checker_type": "default", "subtasks": []}
    config.update(yaml.safe_load(read(folder, "config.yaml")) or {})
    checker = None
    if config.get("checker"):
        name = config["checker"] if isinstance(config["checker"], str) else config["checker"]["file"]
        if "." not in name:
            raise Refused("a built-in checker, not the problem's")
        checker = read(folder, check_file(folder, name, "checker"))
    if config["checker_type"] not in ("default", "strict") and not config.get("checker"):
        raise Refused("You did not specify a checker.")
    parse_time_ms(config.get("time", "1000ms"))
    subtasks = sorted(config["subtasks"], key=lambda s: s["id"])
    ids = [s["id"] for s in subtasks]
    groups = []
    for s in subtasks:
        inputs = [read(folder, check_file(folder, c["input"], "input file")) for c in s["cases"]]
        for c in s["cases"]:
            check_file(folder, c["output"], "output file")
        groups.append((s["score"], s.get("type", "min"), inputs, [ids.index(i) for i in s.get("if", [])]))
    return {"samples": None, "groups": groups, "checker": checker}


def dmoj(folder):
    """DMOJ/judge-server 3ea44acaf9cd801eca3354d373095f260b44a4fc: dmoj/problem.py
    (_resolve_testcases numbers batches alone from 1; BatchedTestCase refuses nested batches
    and a dependency that is not an earlier batch; the archive holds the cases) and
    dmoj/checkers/bridged.py (the checker's files are read from the problem's folder)."""
    init = yaml.safe_load(read(folder, "init.yml"))
    archive = zipfile.ZipFile(os.path.join(folder, init["archive"]))
    checker = None
    if "checker" in init:
        setting = init["checker"]
        if setting["name"] != "bridged" or setting["args"].get("type") != "testlib":
            raise Refused("not a bridged testlib checker")
        files = setting["args"]["files"]
        files = [files] if isinstance(files, str) else files
        checker = read(folder, check_file(folder, files[0], "checker"))
    samples, groups, batch = [], [], 0
    for case in init["test_cases"]:
        if "batched" in case:
            batch += 1
            deps = case.get("dependencies", [])
            if any(d >= batch for d in deps):
                raise Refused("dependencies depends on non-earlier batch")
            if any(d < 1 for d in deps):
                raise Refused("dependencies must be positive integers")
            if any("batched" in c for c in case["batched"]):
                raise Refused("nested batches")
            inputs = [archive.read(c["in"]) for c in case["batched"]]
            for c in case["batched"]:
                archive.getinfo(c["out"])
            groups.append((case["points"], "min", inputs, [d - 1 for d in deps]))
        else:
            archive.getinfo(case["out"])
            if case["points"]:
                raise Refused("a case outside a batch scores alone")
            samples.append(archive.read(case["in"]))
    return {"samples": samples, "groups": groups, "checker": checker}


def uoj(folder):
    """UniversalOJ/UOJ-System cd327c03a12b4b54b11c29007079e8e009840e68:
    judger/uoj_judger/builtin/judger/judger.cpp ordinary_test (subtask t holds tests
    subtask_end_{t-1}+1 .. subtask_end_t, subtask_score_t, subtask_dependence_t or `many` with
    subtask_dependence_t_p until one is 0; subtask_type packed by default) and
    judger/uoj_judger/include/uoj_judger.h conf_input_file_name (ex_ before an example test's
    name); without use_builtin_checker the data's chk.cpp is compiled."""
    conf = {}
    for line in read(folder, "problem.conf").decode().splitlines():
        key, _, value = line.partition(" ")
        conf[key] = value.strip()

    def conf_int(key, default=0):
        try:
            return int(conf.get(key, default))
        except ValueError:
            return 0

    def name(kind, k, example=False):
        return ("ex_" if example else "") + conf.get(kind + "_pre", "input" if kind == "input" else "output") + \
            str(k) + "." + conf.get(kind + "_suf", "txt")
    n, m, nt = conf_int("n_tests", 10), conf_int("n_ex_tests"), conf_int("n_subtasks")
    for k in range(1, n + 1):
        check_file(folder, name("output", k), "output")
    samples = [read(folder, check_file(folder, name("input", k, True), "example")) for k in range(1, m + 1)]
    groups = []
    for t in range(1, nt + 1):
        start, end = conf_int(f"subtask_end_{t - 1}") + 1, conf_int(f"subtask_end_{t}")
        deps = []
        if conf.get(f"subtask_dependence_{t}", "none") == "many":
            p = 1
            while conf_int(f"subtask_dependence_{t}_{p}"):
                deps.append(conf_int(f"subtask_dependence_{t}_{p}"))
                p += 1
        elif conf_int(f"subtask_dependence_{t}"):
            deps.append(conf_int(f"subtask_dependence_{t}"))
        kind = {"packed": "min"}.get(conf.get(f"subtask_type_{t}", "packed"), "?")
        inputs = [read(folder, check_file(folder, name("input", k), "input")) for k in range(start, end + 1)]
        groups.append((conf_int(f"subtask_score_{t}", 100 // nt), kind, inputs, [d - 1 for d in deps]))
    checker = None if "use_builtin_checker" in conf else read(folder, check_file(folder, "chk.cpp", "checker"))
    return {"samples": samples, "groups": groups, "checker": checker}


def domjudge(folder):
    """DOMjudge/domjudge a023fd3ec375f6baec9a1293dfd2ba12c76a51b2:
    webapp/src/Service/ImportProblemService.php (importZippedProblem: a testdata.yaml or
    test_group.yaml under data/ makes its folder a group, the parent is the folder above it, a
    case belongs to the group of its folder, samples then secret cases sorted as strings;
    parseTestCaseGroupMeta: accept_score, grader_flags, on_reject; parseYaml: type;
    searchAndAddValidator: output_validators/) and webapp/src/Service/SubmissionService.php
    maybeSetScoringResult (a group of cases scores accept_score when all are correct; a group
    of groups adds its children's scores). Each group of cases is reported as scored; a group
    whose children are one case each (a subtask scored by case) as one group of their sum."""
    problem = yaml.safe_load(read(folder, "problem.yaml")) or {}
    groups_meta = {}
    for root, _, files in os.walk(os.path.join(folder, "data")):
        for meta in ("test_group.yaml", "testdata.yaml"):
            if meta in files:
                rel = os.path.relpath(root, folder).replace(os.sep, "/")
                data = yaml.safe_load(read(root, meta)) or {}
                if not data:
                    raise Refused(f"Could not parse test group metadata file '{rel}/{meta}'.")
                groups_meta[rel] = data
    if "data" not in groups_meta and "scoring" in str(problem.get("type", "")):
        raise Refused("a scoring problem without the data group")
    cases = {}
    for kind in ("sample", "secret"):
        found = []
        for root, _, files in os.walk(os.path.join(folder, "data", kind)):
            for f in files:
                if f.endswith(".in") and os.path.isfile(os.path.join(root, f[:-3] + ".ans")):
                    found.append(os.path.relpath(os.path.join(root, f[:-3]), folder).replace(os.sep, "/"))
        cases[kind] = sorted(found)
    samples = [read(folder, c + ".in") for c in cases["sample"]]
    leaves = {}
    for c in cases["secret"]:
        leaves.setdefault(os.path.dirname(c), []).append(c)
    groups = []
    for name in sorted(g for g in groups_meta if g.startswith("data/secret/") and os.path.dirname(g) == "data/secret"):
        meta = groups_meta[name]
        if name in leaves:
            inputs = [read(folder, c + ".in") for c in leaves[name]]
            groups.append((float(meta["accept_score"]), "min", inputs, []))
        else:
            children = sorted(g for g in groups_meta if os.path.dirname(g) == name)
            if meta.get("grader_flags", "sum") != "sum":
                raise Refused("children not added up")
            inputs = [read(folder, c + ".in") for child in children for c in leaves[child]]
            groups.append((sum(float(groups_meta[c]["accept_score"]) for c in children), "sum", inputs, []))
    checker = None
    validators = [os.path.join(r, f) for r, _, fs in os.walk(os.path.join(folder, "output_validators")) for f in fs]
    if problem.get("validation") == "custom":
        if not validators:
            raise Refused("Custom validator specified but not found.")
        with open(validators[0], "rb") as f:
            checker = f.read()
    return {"samples": samples, "groups": groups, "checker": checker, "type": problem.get("type")}


KATTIS_KEYS = {"problem_format_version", "type", "name", "uuid", "version", "credits", "source", "license",
               "rights_owner", "embargo_until", "limits", "keywords", "languages", "allow_file_writing", "constants"}


def kattis(folder):
    """Kattis/problem-package-format b03c6a2f0162f4a087b95c48444daa1045d87477, its 2025-09 format
    document (Kattis/problemtools a185fe9741dd28ba838a7bd21ab98b11211f6521 reads only the legacy
    and 2023-07 formats, problemtools/formatversion.py, so the document's rules are what is
    ported): "Problem metadata" (problem_format_version 2025-09, name and uuid required, any
    other key undefined is an error), "Test cases" (X.in needs X.ans), "Test data groups" (a
    folder of data/secret with test_group.yaml is a group; groups or cases in data/secret, not
    both; every folder there a group; no group inside a group), "Test data configuration" and
    "Result aggregation" (scoring keys only in a scoring problem; max_score a non-negative
    integer, required of every group while secret's is bounded, 100 by default; the groups'
    scores within secret's; score_aggregation pass-fail (the default), sum or min; require_pass
    names sample or earlier groups of pass-fail aggregation), names used in lexicographic order,
    and the custom checker in output_validator/."""
    problem = yaml.safe_load(read(folder, "problem.yaml")) or {}
    for key in set(problem) - KATTIS_KEYS:
        raise Refused(f"unknown key {key} in problem.yaml")
    for key in ("problem_format_version", "name", "uuid"):
        if key not in problem:
            raise Refused(f"problem.yaml lacks {key}")
    if str(problem["problem_format_version"]) != "2025-09":
        raise Refused("not the 2025-09 format")
    types = problem.get("type", "pass-fail")
    types = [types] if isinstance(types, str) else types
    scoring = "scoring" in types

    def cases_under(path):
        found = []
        for root, _, files in os.walk(os.path.join(folder, path)):
            for f in files:
                if f.endswith(".in"):
                    stem = os.path.join(root, f[:-3])
                    check_file(folder, os.path.relpath(stem + ".ans", folder), "answer")
                    found.append(os.path.relpath(stem, folder).replace(os.sep, "/"))
        return [read(folder, c + ".in") for c in sorted(found)]

    def config(path):
        name = os.path.join(folder, path, "test_group.yaml")
        return (yaml.safe_load(read(folder, os.path.join(path, "test_group.yaml"))) or {}) if os.path.isfile(name) else None

    samples = cases_under("data/sample") if os.path.isdir(os.path.join(folder, "data/sample")) else []
    secret = os.path.join(folder, "data", "secret")
    entries = sorted(os.listdir(secret))
    group_names = [e for e in entries if config(f"data/secret/{e}") is not None]
    groups, names = [], []
    if not group_names:
        groups = [(None, "pass-fail", cases_under("data/secret"), [])]
    elif any(not os.path.isdir(os.path.join(secret, e)) and e.endswith(".in") for e in entries):
        raise Refused("data/secret holds groups and cases")
    elif any(os.path.isdir(os.path.join(secret, e)) and e not in group_names for e in entries):
        raise Refused("a folder of data/secret that is no group")
    top = config("data/secret") or {}
    secret_max = top.get("max_score", 100)
    for g in group_names:
        path = f"data/secret/{g}"
        for root, _, files in os.walk(os.path.join(folder, path)):
            if root != os.path.join(folder, path) and "test_group.yaml" in files:
                raise Refused("a group inside a group")
        settings = config(path)
        if not scoring and set(settings) & {"max_score", "score_aggregation", "require_pass"}:
            raise Refused("scoring keys in a pass-fail problem")
        aggregation = settings.get("score_aggregation", "pass-fail")
        if aggregation not in ("pass-fail", "sum", "min"):
            raise Refused(f"score_aggregation {aggregation}")
        if scoring and secret_max != "unbounded" and "max_score" not in settings:
            raise Refused("a group without max_score under a bounded secret")
        score = settings.get("max_score")
        if score is not None and (not isinstance(score, int) or score < 0):
            raise Refused("max_score is no non-negative integer")
        required = settings.get("require_pass", [])
        deps = []
        for name in [required] if isinstance(required, str) else required:
            if name == "sample":
                continue
            if name not in names:
                raise Refused(f"require_pass names no earlier group: {name}")
            if groups[names.index(name)][1] != "pass-fail":
                raise Refused(f"require_pass names a group not of pass-fail aggregation: {name}")
            deps.append(names.index(name))
        inputs = cases_under(path)
        if not inputs:
            raise Refused("a group without cases")
        groups.append((score, aggregation, inputs, deps))
        names.append(f"secret/{g}")
    if scoring and secret_max != "unbounded" and sum(g[0] for g in groups) > secret_max:
        raise Refused("the groups score more than secret")
    checker = None
    validators = sorted(os.path.join(r, f) for r, _, fs in os.walk(os.path.join(folder, "output_validator")) for f in fs)
    if validators:
        with open(validators[0], "rb") as f:
            checker = f.read()
    return {"samples": samples, "groups": groups, "checker": checker, "type": types}


def qduoj(folder, setting):
    """QingdaoU/OnlineJudge df873278ab1b29510aa3a0979677d7aa9a53ca0e: problem/views/admin.py
    filter_name_list (1.in with 1.out, 2.in with 2.out, ... up to the first missing) and
    problem/serializers.py CreateTestCaseScoreSerializer (a whole score of at least 0 per case,
    entered in the form). One group per case."""
    names, k = [], 1
    while os.path.isfile(os.path.join(folder, f"{k}.in")) and os.path.isfile(os.path.join(folder, f"{k}.out")):
        names.append(f"{k}.in")
        k += 1
    scores = {}
    for line in setting.splitlines():
        inp, out, score = line.split()
        if int(score) < 0:
            raise Refused("a score below 0")
        scores[inp] = int(score)
    return {"samples": None, "groups": [(scores[n], "case", [read(folder, n)], []) for n in names], "checker": None}


def syzoj(folder):
    """syzoj/judge-v3 a8c7fcfac628084225cef6670bfcc4f5429fa336: src/daemon/testData.ts
    readRulesFile and parseYamlContent (data.yml: each subtask's score and cases; parseScoringType
    takes sum, mul or min and throws on anything else; case c is inputFile with its first '#'
    replaced by c, its answer outputFile so; specialJudge's fileName is read from the data), and
    syzoj/syzoj 573796fa7670e28d428692f1d91e7ea50ee154e5 utility.js parseTestdata (a listed input
    or output missing from the data is refused). No dependencies."""
    config = yaml.safe_load(read(folder, "data.yml"))
    groups = []
    for subtask in config["subtasks"]:
        if subtask["type"] not in ("sum", "mul", "min"):
            raise Refused("Subtask type must be one of the following: sum, mul, min")
        inputs = []
        for case in subtask["cases"]:
            inputs.append(read(folder, check_file(folder, config["inputFile"].replace("#", str(case), 1), "input")))
            check_file(folder, config["outputFile"].replace("#", str(case), 1), "output")
        groups.append((subtask["score"], subtask["type"], inputs, []))
    judge = config.get("specialJudge")
    checker = read(folder, check_file(folder, judge["fileName"], "special judge")) if judge else None
    return {"samples": None, "groups": groups, "checker": checker}


def luogu(folder):
    """Luogu publishes no code: config.yml as third-party writers give it, each input's name
    mapping to its score and subtaskId; a subtask is the cases of one subtaskId."""
    config = yaml.safe_load(read(folder, "config.yml"))
    samples, by_subtask = [], {}
    for name, keys in config.items():
        check_file(folder, name[:-3] + ".out", "output")
        if keys["subtaskId"] == 0:
            samples.append(read(folder, name))
            continue
        score, inputs = by_subtask.get(keys["subtaskId"], (0, []))
        by_subtask[keys["subtaskId"]] = (score + keys["score"], inputs + [read(folder, name)])
    return {"samples": samples, "groups": [(s, "min", i, []) for _, (s, i) in sorted(by_subtask.items())], "checker": None}


# LibreOJ: lyrio-dev/lyrio f477a3d962117bc587e3b61f61e2f01df1f9828c
# src/problem-type/common/meta-and-subtasks.ts validateMetaAndSubtasks and
# src/problem-type/common/checker.ts validateChecker, the parts that read the judge info: the
# limits, each subtask's scoringType, points (0 to 100), dependencies (0-based, in range),
# testcases naming files of the test data, and a custom checker naming one.
LYRIO_PORT = r"""
const { judgeInfo, testData } = JSON.parse(require('fs').readFileSync(0, 'utf8'));
const has = (f) => testData.some((file) => file.filename === f);
const fail = (e) => { console.log(JSON.stringify({ error: e })); process.exit(0); };
for (const limit of [judgeInfo.timeLimit, judgeInfo.memoryLimit])
  if (!Number.isSafeInteger(limit) || limit <= 0) fail(['INVALID_LIMIT', limit]);
if (judgeInfo.subtasks && !judgeInfo.subtasks.length) fail(['NO_TESTCASES']);
(judgeInfo.subtasks || []).forEach((subtask, i) => {
  const { scoringType, points, dependencies, testcases } = subtask;
  if (!['Sum', 'GroupMin', 'GroupMul'].includes(scoringType)) fail(['INVALID_SCORING_TYPE', i + 1, scoringType]);
  if (points != null && (typeof points !== 'number' || points < 0 || points > 100)) fail(['INVALID_POINTS_SUBTASK', i + 1, points]);
  if (Array.isArray(dependencies)) dependencies.forEach((d) => {
    if (!Number.isSafeInteger(d) || d < 0 || d >= judgeInfo.subtasks.length) fail(['INVALID_DEPENDENCY', i + 1, d]);
  });
  if (!Array.isArray(testcases) || testcases.length === 0) fail(['SUBTASK_HAS_NO_TESTCASES', i + 1]);
  testcases.forEach(({ inputFile, outputFile }, j) => {
    if (!has(inputFile)) fail(['NO_SUCH_INPUT_FILE', i + 1, j + 1, inputFile]);
    if (!has(outputFile)) fail(['NO_SUCH_OUTPUT_FILE', i + 1, j + 1, outputFile]);
  });
});
const checker = judgeInfo.checker;
if (checker.type === 'custom') {
  if (!['testlib', 'legacy', 'lemon', 'hustoj', 'qduoj', 'domjudge'].includes(checker.interface)) fail(['INVALID_CHECKER_INTERFACE']);
  if (!has(checker.filename)) fail(['NO_SUCH_CHECKER_FILE', checker.filename]);
}
console.log(JSON.stringify({ judgeInfo }));
"""


def loj(folder, setting):
    node = shutil.which("node")
    if node is None:
        return None
    files = [{"filename": f} for f in sorted(os.listdir(folder))]
    run = subprocess.run([node, "-e", LYRIO_PORT], input=json.dumps({"judgeInfo": json.loads(setting), "testData": files}),
                         capture_output=True, text=True, check=True)
    result = json.loads(run.stdout)
    if "error" in result:
        raise Refused(result["error"])
    info = result["judgeInfo"]
    kinds = {"GroupMin": "min", "Sum": "sum"}
    groups = [(s["points"], kinds[s["scoringType"]], [read(folder, c["inputFile"]) for c in s["testcases"]],
               s.get("dependencies", [])) for s in info["subtasks"]]
    checker = read(folder, info["checker"]["filename"]) if info["checker"]["type"] == "custom" else None
    return {"samples": None, "groups": groups, "checker": checker}
