#include "judge/subtask_packages.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>

#include "judge/check_report.h"
#include "judge/judge_configs.h"

namespace ovelan::judge {

namespace {

// The packed case of each planned case, in the plan's order (a copied case again); false when
// one is not among `packed`.
bool planned_cases(const std::vector<TestCase>& packed, const JudgeContext& context, std::vector<TestCase>& out) {
    std::map<std::string, const TestCase*> by_input;
    for (const TestCase& c : packed) by_input[c.input] = &c;
    for (const auto& planned : context.planned_files) {
        const auto found = by_input.find(planned.first);
        if (found == by_input.end()) return false;
        out.push_back(*found->second);
    }
    return true;
}

// Which planned positions belong to a subtask; the others are the samples.
std::vector<bool> grouped_positions(const SubtaskPlan& plan) {
    std::vector<bool> grouped(plan.case_order.size(), false);
    for (const PlannedSubtask& s : plan.subtasks) {
        for (const std::size_t p : s.cases) grouped[p] = true;
    }
    return grouped;
}

// The ending of a file name after its last dot, lower case; empty when none.
std::string ending_of(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? "" : lower_ascii(name.substr(dot + 1));
}

// A subtask's name kept in a folder name when it is plain: letters, digits, '-' and '_'.
bool plain_name(const std::string& name) {
    return !name.empty() && name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_") ==
                                std::string::npos;
}

// Puts a case as STEM.in and STEM.ans, the names of a Kattis-style package.
void put_case_as(const TestCase& c, const std::string& stem, PackLayout& layout) {
    layout.files.push_back({c.input, stem + ".in"});
    layout.files.push_back({c.output, stem + ".ans"});
}

// The part of a Kattis-style package outside the subtasks' groups: the samples as
// data/sample/K, or, with no subtasks, every case as data/secret/K (K zero-padded, so that the
// judge's order by name is the cases' order).
void put_cases_outside_groups(const std::vector<TestCase>& cases, const SubtaskPlan& plan, PackLayout& layout) {
    if (plan.subtasks.empty()) {
        for (std::size_t p = 0; p < cases.size(); ++p) {
            put_case_as(cases[p], "data/secret/" + zero_padded(p + 1, cases.size()), layout);
        }
        return;
    }
    const std::vector<bool> grouped = grouped_positions(plan);
    const std::size_t samples = std::count(grouped.begin(), grouped.end(), false);
    std::size_t k = 0;
    for (std::size_t p = 0; p < cases.size(); ++p) {
        if (!grouped[p]) put_case_as(cases[p], "data/sample/" + zero_padded(++k, samples), layout);
    }
}

// Subtask t's group folder under data/secret/: K-NAME (K zero-padded over the subtasks; the name
// only when it is plain enough for a folder name).
std::string group_folder_name(const SubtaskPlan& plan, std::size_t t) {
    const std::string& name = plan.subtasks[t].name;
    return zero_padded(t + 1, plan.subtasks.size()) + (plain_name(name) ? "-" + name : "");
}

// DOMjudge (DOMjudge/domjudge a023fd3ec375f6baec9a1293dfd2ba12c76a51b2,
// webapp/src/Service/ImportProblemService.php importZippedProblem and parseTestCaseGroupMeta;
// webapp/src/Service/SubmissionService.php maybeSetScoringResult): every folder of data/ with a
// testdata.yaml (or test_group.yaml) is a test group whose parent is the folder above it, and
// data's group scores the problem; a case belongs to the group of its own folder. A group of
// cases without score files scores its accept_score when every case is correct, else 0; a
// group of groups adds their scores (grader_flags sum, the default) and, with on_reject
// continue, goes on after a rejected one. So: data/ and data/secret/ add up, each subtask is
// data/secret/K-NAME/ with accept_score, and a subtask scored case by case is a folder of one
// group per case. Samples are data/sample/, outside every group. `type: scoring` makes the
// problem scored; a checker of Kattis' protocol goes in output_validators/ with `validation:
// custom` (searchAndAddValidator). No group reads require_pass: the plan copies depended-on
// cases in.
const char* const kAddingUp = "grader_flags: sum\non_reject: continue\n";

void domjudge_package(const std::vector<TestCase>& cases, const JudgeContext& context, PackLayout& layout) {
    const SubtaskPlan& plan = context.subtask_plan;
    const bool groups = !plan.subtasks.empty();
    auto put = [&](std::size_t p, const std::string& stem) { put_case_as(cases[p], stem, layout); };
    put_cases_outside_groups(cases, plan, layout);
    std::string yaml = domjudge_problem_yaml(context);
    if (groups) yaml += "type: scoring\n";
    const bool validator = context.checker_given && context.checker_style == ProgramStyle::kattis;
    if (validator) yaml += "validation: custom\n";
    layout.generated.push_back({"problem.yaml", yaml});
    if (groups) {
        layout.generated.push_back({"data/testdata.yaml", kAddingUp});
        layout.generated.push_back({"data/secret/testdata.yaml", kAddingUp});
    }
    for (std::size_t t = 0; t < plan.subtasks.size(); ++t) {
        const PlannedSubtask& s = plan.subtasks[t];
        const std::string folder = "data/secret/" + group_folder_name(plan, t) + "/";
        const std::size_t n = s.cases.size();
        if (s.rule == ScoreRule::sum) {
            layout.generated.push_back({folder + "testdata.yaml", kAddingUp});
            for (std::size_t i = 0; i < n; ++i) {
                const std::string one = folder + zero_padded(i + 1, n) + "/";
                put(s.cases[i], one + zero_padded(i + 1, n));
                layout.generated.push_back({one + "testdata.yaml", "accept_score: " + score_text(s.score / n) + "\n"});
            }
        } else {
            for (std::size_t i = 0; i < n; ++i) put(s.cases[i], folder + zero_padded(i + 1, n));
            layout.generated.push_back({folder + "testdata.yaml", "accept_score: " + score_text(s.score) + "\n"});
        }
    }
    if (validator) {
        const std::string id = domjudge_identifier(context.archive_name);
        layout.generated.push_back({"output_validators/" + (id.empty() ? "checker" : id) + "/" + context.checker_name,
                                    context.checker_source});
    }
}

// Kattis' problem package format 2025-09 (Kattis/problem-package-format
// b03c6a2f0162f4a087b95c48444daa1045d87477, its 2025-09 format document). Samples are
// data/sample/; without subtasks the cases are data/secret/; with them each subtask is the group
// data/secret/K-NAME/ with a test_group.yaml: max_score (an integer, required of every group
// when secret's is bounded), score_aggregation pass-fail (all or nothing) or sum (each case
// max_score / N), and require_pass naming earlier groups, which must be pass-fail ("Result
// aggregation"); data/secret/test_group.yaml gives secret's max_score, the groups' sum. Groups
// and cases are used in the lexicographic order of their names, hence zero-padded numbers. A
// checker of Kattis' protocol is the one program of output_validator/.
void kattis_package(const std::vector<TestCase>& cases, const JudgeContext& context, PackLayout& layout) {
    const SubtaskPlan& plan = context.subtask_plan;
    const bool groups = !plan.subtasks.empty();
    auto put = [&](std::size_t p, const std::string& stem) { put_case_as(cases[p], stem, layout); };
    put_cases_outside_groups(cases, plan, layout);
    layout.generated.push_back({"problem.yaml", kattis_problem_yaml(context, groups)});
    std::vector<std::string> names;
    long long total = 0;
    for (std::size_t t = 0; t < plan.subtasks.size(); ++t) {
        const PlannedSubtask& s = plan.subtasks[t];
        names.push_back("secret/" + group_folder_name(plan, t));
        const long long score = std::llround(s.score);
        total += score;
        std::string yaml = "max_score: " + std::to_string(score) + "\nscore_aggregation: " +
                           (s.rule == ScoreRule::sum ? "sum" : "pass-fail") + "\n";
        if (!s.depends.empty()) {
            yaml += "require_pass:\n";
            for (const std::size_t d : s.depends) yaml += "  - " + names[d] + "\n";
        }
        const std::string folder = "data/" + names.back() + "/";
        layout.generated.push_back({folder + "test_group.yaml", yaml});
        for (std::size_t i = 0; i < s.cases.size(); ++i) put(s.cases[i], folder + zero_padded(i + 1, s.cases.size()));
    }
    if (groups) layout.generated.push_back({"data/secret/test_group.yaml", "max_score: " + std::to_string(total) + "\n"});
    if (context.checker_given && context.checker_style == ProgramStyle::kattis) {
        layout.generated.push_back({"output_validator/" + context.checker_name, context.checker_source});
    }
}

// Every planned case as k.in / k.out, k its position from 1: the judges below number cases so
// and take a copied case only under a name of its own.
void numbered_files(const std::vector<TestCase>& cases, PackLayout& layout) {
    for (std::size_t p = 0; p < cases.size(); ++p) {
        const std::string k = std::to_string(p + 1);
        layout.files.push_back({cases[p].input, k + ".in"});
        layout.files.push_back({cases[p].output, k + ".out"});
    }
}

// Each planned position's whole points: each subtask's score shared out over its cases;
// samples and cases in no subtask 0. With `subtask_of`, each position's subtask from 1 (0 none).
std::vector<long long> points_of_cases(const SubtaskPlan& plan, std::vector<std::size_t>* subtask_of = nullptr) {
    std::vector<long long> points(plan.case_order.size(), 0);
    if (subtask_of) subtask_of->assign(plan.case_order.size(), 0);
    for (std::size_t t = 0; t < plan.subtasks.size(); ++t) {
        const PlannedSubtask& s = plan.subtasks[t];
        const std::vector<long long> shares = whole_shares(s.score, s.cases.size());
        for (std::size_t i = 0; i < s.cases.size(); ++i) {
            points[s.cases[i]] += shares[i];
            if (subtask_of) (*subtask_of)[s.cases[i]] = t + 1;
        }
    }
    return points;
}

// Luogu's config.yml: a mapping from each input's name to its timeLimit (ms), memoryLimit (KiB),
// score and subtaskId. Luogu publishes no code; the keys are those third-party tools write, so
// --help names the source as uncertain. A case belongs to one subtask, and the plan copies
// shared and depended-on cases.
void luogu_package(const std::vector<TestCase>& cases, const JudgeContext& context, PackLayout& layout) {
    numbered_files(cases, layout);
    std::vector<std::size_t> subtask_of;
    const std::vector<long long> points = points_of_cases(context.subtask_plan, &subtask_of);
    std::string yaml;
    for (std::size_t p = 0; p < cases.size(); ++p) {
        yaml += std::to_string(p + 1) + ".in:\n";
        if (context.time_limit_ms) yaml += "  timeLimit: " + std::to_string(context.time_limit_ms) + "\n";
        if (context.memory_limit_mb) yaml += "  memoryLimit: " + std::to_string(context.memory_limit_mb * 1024) + "\n";
        yaml += "  score: " + std::to_string(points[p]) + "\n  subtaskId: " + std::to_string(subtask_of[p]) + "\n";
    }
    layout.generated.push_back({"config.yml", yaml});
}

// QDUOJ (QingdaoU/OnlineJudge df873278ab1b29510aa3a0979677d7aa9a53ca0e, problem/serializers.py
// CreateTestCaseScoreSerializer: a whole score of at least 0 per case, entered in the problem's
// form in OI mode, not read from the archive): the cases numbered from 1, each with its share
// of its subtask's score, to enter by hand.
void qduoj_package(const std::vector<TestCase>& cases, const JudgeContext& context, PackLayout& layout) {
    numbered_files(cases, layout);
    const std::vector<double>& points = context.subtask_plan.case_scores;
    for (std::size_t p = 0; p < cases.size(); ++p) {
        const std::string k = std::to_string(p + 1);
        layout.setting += k + ".in " + k + ".out " + std::to_string(std::llround(points[p])) + "\n";
    }
}

// SYZOJ (syzoj/judge-v3 a8c7fcfac628084225cef6670bfcc4f5429fa336, src/daemon/testData.ts
// parseYamlContent): the cases numbered from 1 as K.in / K.out, and data.yml with inputFile
// '#.in', outputFile '#.out' and each subtask's score, type (sum or min) and the numbers of its
// cases; a case depended on is listed again by the subtask that depends on it. The samples are
// a first subtask of score 0, so that they are judged and shown like the other cases.
void syzoj_package(const std::vector<TestCase>& cases, const JudgeContext& context, PackLayout& layout) {
    numbered_files(cases, layout);
    const SubtaskPlan& plan = context.subtask_plan;
    const std::vector<bool> grouped = grouped_positions(plan);
    std::string yaml = "subtasks:\n";
    auto subtask = [&](double score, const char* type, const std::vector<std::size_t>& positions) {
        yaml += "  - score: " + score_text(score) + "\n    type: " + type + "\n    cases: [";
        for (std::size_t i = 0; i < positions.size(); ++i) yaml += (i ? ", " : "") + std::to_string(positions[i] + 1);
        yaml += "]\n";
    };
    std::vector<std::size_t> samples;
    for (std::size_t p = 0; p < grouped.size(); ++p) {
        if (!grouped[p]) samples.push_back(p);
    }
    if (!samples.empty()) subtask(0, "sum", samples);
    for (const PlannedSubtask& s : plan.subtasks) subtask(s.score, s.rule == ScoreRule::sum ? "sum" : "min", s.cases);
    yaml += "inputFile: '#.in'\noutputFile: '#.out'\n";
    layout.generated.push_back({"data.yml", yaml});
}

// LibreOJ (lyrio-dev/lyrio f477a3d962117bc587e3b61f61e2f01df1f9828c,
// src/problem-type/types/traditional/problem-judge-info.interface.ts, validated by
// src/problem-type/common/meta-and-subtasks.ts and checker.ts): the judge info is set in the
// problem's editor, the data uploaded file by file. timeLimit (ms) and memoryLimit (MiB) are
// required whole numbers; each subtask has scoringType GroupMin or Sum, points, dependencies
// (0-based) and testcases by file name; a testlib checker is a custom checker naming its file
// among the data, with its language and compile options (src/code-language/compile-and-run-options).
void loj_package(const std::vector<TestCase>& packed, const std::vector<TestCase>& cases, const JudgeContext& context,
                 PackLayout& layout) {
    for (const TestCase& c : packed) {
        layout.files.push_back({c.input, c.input});
        layout.files.push_back({c.output, c.output});
    }
    const SubtaskPlan& plan = context.subtask_plan;
    std::string j = "{\n  \"timeLimit\": " + std::to_string(context.time_limit_ms ? context.time_limit_ms : 1000) +
                    ",\n  \"memoryLimit\": " + std::to_string(context.memory_limit_mb ? context.memory_limit_mb : 256) +
                    ",\n  \"runSamples\": true,\n  \"subtasks\": [";
    for (std::size_t t = 0; t < plan.subtasks.size(); ++t) {
        const PlannedSubtask& s = plan.subtasks[t];
        j += std::string(t ? "," : "") + "\n    {\"scoringType\": \"" + (s.rule == ScoreRule::sum ? "Sum" : "GroupMin") +
             "\", \"points\": " + score_text(s.score) + ", \"dependencies\": [";
        for (std::size_t d = 0; d < s.depends.size(); ++d) j += (d ? ", " : "") + std::to_string(s.depends[d]);
        j += "], \"testcases\": [";
        for (std::size_t i = 0; i < s.cases.size(); ++i) {
            const TestCase& c = cases[s.cases[i]];
            j += std::string(i ? ", " : "") + "{\"inputFile\": " + json_string(c.input) +
                 ", \"outputFile\": " + json_string(c.output) + "}";
        }
        j += "]}";
    }
    j += "\n  ],\n  \"checker\": ";
    const std::string ending = ending_of(context.checker_name);
    const bool cpp = ending == "cpp" || ending == "cc" || ending == "cxx";
    if (context.checker_given && context.checker_style == ProgramStyle::testlib && (cpp || ending == "py")) {
        j += "{\"type\": \"custom\", \"interface\": \"testlib\", \"language\": \"" + std::string(cpp ? "cpp" : "python") +
             "\", \"compileAndRunOptions\": " +
             (cpp ? "{\"compiler\": \"g++\", \"std\": \"c++17\", \"O\": \"2\", \"m\": \"64\"}" : "{\"version\": \"3.10\"}") +
             ", \"filename\": " + json_string(context.checker_name) + "}";
        layout.generated.push_back({context.checker_name, context.checker_source});
    } else {
        j += "{\"type\": \"lines\", \"caseSensitive\": false}";
    }
    layout.setting = j + "\n}\n";
}

}  // namespace

bool lay_out_subtask_package(const std::string& judge, const std::vector<TestCase>& packed,
                             const JudgeContext& context, PackLayout& layout) {
    const SubtaskPlan& plan = context.subtask_plan;
    if (context.planned_files.empty() || context.planned_files.size() != plan.case_order.size()) return false;
    const bool scored = !plan.subtasks.empty() || !plan.case_scores.empty();
    const bool has_package =
        judge == "domjudge" || judge == "kattis" ||
        (scored && (judge == "luogu" || judge == "qduoj" || judge == "loj" || judge == "syzoj"));
    std::vector<TestCase> cases;
    if (!has_package || !planned_cases(packed, context, cases)) return false;
    PackLayout laid;
    if (judge == "domjudge") domjudge_package(cases, context, laid);
    if (judge == "kattis") kattis_package(cases, context, laid);
    if (judge == "luogu") luogu_package(cases, context, laid);
    if (judge == "qduoj") qduoj_package(cases, context, laid);
    if (judge == "loj") loj_package(packed, cases, context, laid);
    if (judge == "syzoj") syzoj_package(cases, context, laid);
    layout = std::move(laid);
    return true;
}

bool checker_travels(const std::string& judge, ProgramStyle style, const std::string& source) {
    const std::string ending = ending_of(source);
    const bool cpp = ending == "cpp" || ending == "cc" || ending == "cxx";
    const bool testlib = style == ProgramStyle::testlib;
    if (judge == "hydro") return true;
    if (judge == "uoj") return testlib && cpp;
    if (judge == "dmoj") return testlib;
    if (judge == "domjudge" || judge == "kattis") return style == ProgramStyle::kattis;
    if (judge == "loj") return testlib && (cpp || ending == "py");
    return false;
}

}  // namespace ovelan::judge
