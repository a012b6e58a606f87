// DOMjudge: its reading of a problem archive, and the package with its groups it imports.
#include "judge/judges/judge_row.h"
#include "judge/judges/judge_support.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "judge/check_report.h"
#include "judge/judge_configs.h"
#include "judge/problem_yaml.h"
#include "text/judge_texts.h"

namespace ovelan::judge {

using namespace detail;

namespace {

// DOMjudge, DOMjudge/domjudge webapp/src/Service/ImportProblemService.php (commit
// 30fbb1e963d7c84036e9c44d18282dc77e8413c5), importZippedProblem: an archive without
// problem.yaml or domjudge-problem.ini is refused; cases are data/sample/X.in, then
// data/secret/X.in, each with the X.ans beside it, sorted as strings within each folder.
JudgeVerdict domjudge_verdict(const std::vector<ArchiveEntry>& entries, const JudgeContext& context) {
    const OwnReading own(entries);
    JudgeVerdict v;
    v.config = {"problem.yaml", domjudge_problem_yaml(context)};
    const std::set<std::string> names = name_set(entries);
    if (domjudge_identifier(context.archive_name).empty()) {
        refuse(v, "no-identifier", text::reason_domjudge_identifier + context.archive_name);
    }
    if (!names.count("problem.yaml") && !names.count("domjudge-problem.ini")) {
        refuse(v, "no-config", text::reason_domjudge_flat);
        if (!own.paired.empty()) v.pack_fix = text::fix_pack_domjudge;
        return v;
    }
    const auto yaml = context.configs.find("problem.yaml");
    if (yaml != context.configs.end()) {
        v.config = {"problem.yaml", yaml->second};
        const ProblemYamlReading r = read_problem_yaml(yaml->second);
        const std::string at = std::to_string(r.line);
        if (r.outcome == ProblemYamlReading::Outcome::refused) {
            refuse(v, "bad-yaml", r.line ? text::reason_domjudge_yaml + at + text::reason_domjudge_yaml_line + r.fault
                                         : text::reason_domjudge_yaml_whole + r.fault);
        } else if (r.outcome == ProblemYamlReading::Outcome::not_read) {
            v.warnings.push_back({"yaml-unread", text::warn_domjudge_yaml_unread + at + text::reason_domjudge_yaml_line + r.fault, true});
        }
    }
    for (const char* folder : {"data/sample/", "data/secret/"}) {
        std::vector<std::string> found;
        for (const ArchiveEntry& e : entries) {
            if (!starts_with(e.name, folder) || !ends_with(e.name, ".in")) continue;
            if (names.count(e.name.substr(0, e.name.size() - 3) + ".ans")) found.push_back(e.name);
        }
        std::sort(found.begin(), found.end());
        v.order.insert(v.order.end(), found.begin(), found.end());
    }
    require_every_case(own.paired, v);
    return v;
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

// DOMjudge takes the package of the plan, or without one every case in data/secret/.
void domjudge_lay_out(const std::vector<TestCase>& packed, const JudgeContext& context, PackLayout& layout) {
    std::vector<TestCase> cases;
    if (planned_cases(packed, context, cases)) {
        domjudge_package(cases, context, layout);
        return;
    }
    put_cases_outside_groups(packed, SubtaskPlan(), layout);
    layout.generated.push_back({"problem.yaml", domjudge_problem_yaml(context)});
}

// A test group is a folder of data/secret, so a case is in one group; its scoring reads no
// `require_pass` (DOMjudge/domjudge a023fd3ec375f6baec9a1293dfd2ba12c76a51b2,
// webapp/src/Service/ImportProblemService.php); the checker in output_validators/.
JudgeAbilities domjudge_abilities() {
    JudgeAbilities a;
    a.dependencies = false;
    a.shared_cases = false;
    return a;
}

bool domjudge_checker_travels(ProgramStyle style, const std::string&) { return style == ProgramStyle::kattis; }

}  // namespace

// The keys DOMjudge reads (DOMjudge/domjudge webapp/src/Service/ImportProblemService.php, commit
// 30fbb1e963d7c84036e9c44d18282dc77e8413c5, parseYaml): name, limits.time_limit in seconds,
// limits.memory in MiB.
std::string domjudge_problem_yaml(const JudgeContext& context) {
    std::string t = "name: " + yaml_scalar(context.problem_name.empty() ? "problem" : context.problem_name) + "\n";
    return t + limits_yaml(context);
}

// DOMjudge/domjudge webapp/src/Service/ImportProblemService.php (commit
// a023fd3ec375f6baec9a1293dfd2ba12c76a51b2), importZippedProblem: the external identifier and
// the short name (and the name, when problem.yaml has none) are
// preg_replace('/[^a-zA-Z0-9-_]/', '', basename($clientName, '.zip')); an empty one is refused.
std::string domjudge_identifier(const std::string& archive_name) {
    std::string base = archive_name.substr(archive_name.find_last_of('/') == std::string::npos
                                               ? 0
                                               : archive_name.find_last_of('/') + 1);
    if (base.size() > 4 && ends_with(base, ".zip")) base.resize(base.size() - 4);
    std::string id;
    for (const char c : base) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_') id += c;
    }
    return id;
}

std::string domjudge_archive_name(const std::string& folder) {
    const std::string id = domjudge_identifier(folder);
    return (id.empty() ? std::string("problem") : id) + ".zip";
}

const JudgeRow& domjudge_judge() {
    static const JudgeRow row{"domjudge", text::source_domjudge, domjudge_verdict, domjudge_lay_out, domjudge_checker_travels,
                              domjudge_abilities()};
    return row;
}

}  // namespace ovelan::judge
