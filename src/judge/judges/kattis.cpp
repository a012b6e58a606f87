// Kattis: its reading of a 2025-09 problem package, and that package with its groups.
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
#include "judge/yaml_values.h"
#include "text/judge_texts.h"

namespace ovelan::judge {

using namespace detail;

namespace {

// Kattis, the problem package format 2025-09 (Kattis/problem-package-format
// b03c6a2f0162f4a087b95c48444daa1045d87477, its 2025-09 format document): problem.yaml is
// required, with problem_format_version, name and uuid, and a key the format does not define
// is an error ("Problem metadata"); a case is X.in with X.ans under data/sample/ or
// data/secret/ at any depth ("Test cases"); data/secret holds groups (folders with
// test_group.yaml) or cases, not both ("Test data groups"); cases and groups are used in the
// lexicographic order of their names.
JudgeVerdict kattis_verdict(const std::vector<ArchiveEntry>& entries, const JudgeContext& context) {
    const OwnReading own(entries);
    JudgeVerdict v;
    const std::set<std::string> names = name_set(entries);
    if (!names.count("problem.yaml")) {
        refuse(v, "no-config", text::reason_kattis_flat);
        if (!own.paired.empty()) v.pack_fix = text::fix_pack_kattis;
        return v;
    }
    const auto yaml = context.configs.find("problem.yaml");
    if (yaml != context.configs.end()) {
        v.config = {"problem.yaml", yaml->second};
        const YamlReading r = read_yaml(yaml->second);
        if (!r.ok) {
            refuse(v, "bad-yaml", text::reason_kattis_yaml + std::to_string(r.line) + text::reason_domjudge_yaml_line + r.fault);
        } else {
            static const std::set<std::string> known = {
                "problem_format_version", "type", "name", "uuid", "version", "credits", "source", "license",
                "rights_owner", "embargo_until", "limits", "keywords", "languages", "allow_file_writing", "constants"};
            for (const char* required : {"problem_format_version", "name", "uuid"}) {
                if (!r.root.find(required)) refuse(v, "missing-key", text::reason_kattis_missing_key + std::string(required));
            }
            for (const auto& key : r.root.keys) {
                if (!known.count(key.first)) refuse(v, "unknown-key", text::reason_kattis_unknown_key + key.first);
            }
        }
    }
    bool grouped = false, loose = false;
    for (const ArchiveEntry& e : entries) {
        if (!starts_with(e.name, "data/secret/")) continue;
        const std::string rest = e.name.substr(12);
        const std::size_t slash = rest.find('/');
        if (slash == std::string::npos && ends_with(rest, ".in")) loose = true;
        if (slash != std::string::npos && rest.substr(slash) == "/test_group.yaml") grouped = true;
    }
    if (grouped && loose) refuse(v, "groups-and-cases", text::reason_kattis_groups_and_cases);
    // Each folder's names in order, a folder's cases and groups together: part by part.
    auto parts_less = [](const std::string& a, const std::string& b) {
        std::size_t i = 0, j = 0;
        for (;;) {
            const std::size_t x = std::min(a.find('/', i), a.size()), y = std::min(b.find('/', j), b.size());
            const int c = a.compare(i, x - i, b, j, y - j);
            if (c != 0 || x == a.size() || y == b.size()) return c != 0 ? c < 0 : x == a.size() && y != b.size();
            i = x + 1;
            j = y + 1;
        }
    };
    for (const char* folder : {"data/sample/", "data/secret/"}) {
        std::vector<std::string> found;
        for (const ArchiveEntry& e : entries) {
            if (!starts_with(e.name, folder) || !ends_with(e.name, ".in")) continue;
            if (names.count(e.name.substr(0, e.name.size() - 3) + ".ans")) found.push_back(e.name.substr(0, e.name.size() - 3));
        }
        std::sort(found.begin(), found.end(), parts_less);
        for (const std::string& stem : found) v.order.push_back(stem + ".in");
    }
    require_every_case(own.paired, v);
    return v;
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

// Kattis takes the package of the plan, or without one every case in data/secret/.
void kattis_lay_out(const std::vector<TestCase>& packed, const JudgeContext& context, PackLayout& layout) {
    std::vector<TestCase> cases;
    if (planned_cases(packed, context, cases)) {
        kattis_package(cases, context, layout);
        return;
    }
    put_cases_outside_groups(packed, SubtaskPlan(), layout);
    layout.generated.push_back({"problem.yaml", kattis_problem_yaml(context, false)});
}

// The 2025-09 package format (Kattis/problem-package-format
// b03c6a2f0162f4a087b95c48444daa1045d87477, its 2025-09 format document, "Test data groups" and
// "Group dependencies"): a group is a folder of data/secret, so a case is in one group;
// require_pass may name only groups of pass-fail aggregation, so a subtask scored case by case
// that others depend on has its cases copied into them; the checker in output_validator/, of
// Kattis' protocol.
JudgeAbilities kattis_abilities() {
    JudgeAbilities a;
    a.shared_cases = false;
    a.depend_on_partial = false;
    return a;
}

bool kattis_checker_travels(ProgramStyle style, const std::string&) { return style == ProgramStyle::kattis; }

}  // namespace

// Kattis/problem-package-format b03c6a2f0162f4a087b95c48444daa1045d87477, its 2025-09 format
// document, "Problem metadata": problem_format_version, name and uuid are required, unknown
// keys are errors; type scoring; limits time_limit in seconds and memory in MiB.
std::string kattis_problem_yaml(const JudgeContext& context, bool scoring) {
    const std::string name = context.problem_name.empty() ? "problem" : context.problem_name;
    // Two 64-bit FNV-1a hashes of the name, so the same problem keeps its uuid; the version
    // nibble 8 and the variant bits mark a uuid made so (RFC 9562, version 8).
    std::uint64_t high = 14695981039346656037ull, low = 1099511628211ull * 31;
    for (const unsigned char c : name) {
        high = (high ^ c) * 1099511628211ull;
        low = (low ^ c) * 1099511628211ull + 0x9e3779b97f4a7c15ull;
    }
    char uuid[40];
    std::snprintf(uuid, sizeof uuid, "%08x-%04x-8%03x-%04x-%012llx", static_cast<unsigned>(high >> 32),
                  static_cast<unsigned>((high >> 16) & 0xffff), static_cast<unsigned>(high & 0xfff),
                  static_cast<unsigned>(0x8000 | ((low >> 48) & 0x3fff)),
                  static_cast<unsigned long long>(low & 0xffffffffffffull));
    std::string t = "problem_format_version: \"2025-09\"\nname: " + yaml_scalar(name) + "\nuuid: " + uuid + "\n";
    if (scoring) t += "type: scoring\n";
    return t + limits_yaml(context);
}

const JudgeRow& kattis_judge() {
    static const JudgeRow row{"kattis", text::source_kattis, kattis_verdict, kattis_lay_out, kattis_checker_travels,
                              kattis_abilities()};
    return row;
}

}  // namespace ovelan::judge
