// SYZOJ: its reading of an archive and data.yml with its subtasks.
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

// SYZOJ, syzoj/judge-v3 src/daemon/testData.ts readRulesFile (commit
// a8c7fcfac628084225cef6670bfcc4f5429fa336). With data.yml: each subtask's type is sum, mul or
// min (anything else is an error), and each case K of its cases is the file inputFile with
// its first '#' replaced by K, answered by outputFile so; a case may be listed by several
// subtasks; specialJudge names a file of the data it reads. The site refuses a listed file
// that is missing (syzoj/syzoj utility.js parseTestdata, commit
// 573796fa7670e28d428692f1d91e7ea50ee154e5). Without data.yml: every top-level X.in with X.out,
// or else X.ans, is a case, sorted by the numbers in the names (src/utils.ts
// compareStringByNumber: the runs of digits compared as numbers, then the names as strings).
JudgeVerdict syzoj_verdict(const std::vector<ArchiveEntry>& entries, const JudgeContext& context) {
    const OwnReading own(entries);
    JudgeVerdict v;
    const std::set<std::string> names = name_set(entries);
    const auto config = context.configs.find("data.yml");
    if (config != context.configs.end()) {
        v.config = {"data.yml", config->second};
        const YamlReading r = read_yaml(config->second);
        if (!r.ok) {
            refuse(v, "bad-yaml", text::reason_syzoj_yaml + std::to_string(r.line) + text::reason_domjudge_yaml_line + r.fault);
            return v;
        }
        const YamlValue* subtasks = r.root.find("subtasks");
        const std::string input = r.root.find("inputFile") ? r.root.find("inputFile")->scalar() : "";
        const std::string output = r.root.find("outputFile") ? r.root.find("outputFile")->scalar() : "";
        auto file_of = [](std::string pattern, const std::string& k) {
            const std::size_t hash = pattern.find('#');
            return hash == std::string::npos ? pattern : pattern.replace(hash, 1, k);
        };
        std::set<std::string> seen;
        if (subtasks && subtasks->kind == YamlValue::Kind::sequence && !input.empty()) {
            for (const YamlValue& t : subtasks->items) {
                const std::string type = t.find("type") ? t.find("type")->scalar() : "";
                if (type != "sum" && type != "mul" && type != "min") refuse(v, "bad-type", text::reason_syzoj_type + type);
                const YamlValue* cases = t.find("cases");
                if (!cases || cases->kind != YamlValue::Kind::sequence) continue;
                for (const YamlValue& c : cases->items) {
                    const std::string in = file_of(input, c.scalar());
                    const std::string out = output.empty() ? "" : file_of(output, c.scalar());
                    if (!names.count(in)) refuse(v, "missing-file", text::reason_syzoj_missing + in);
                    if (!out.empty() && !names.count(out)) refuse(v, "missing-file", text::reason_syzoj_missing + out);
                    if (seen.insert(in).second) v.order.push_back(in);
                }
            }
        }
        const YamlValue* judge = r.root.find("specialJudge");
        const std::string checker = judge && judge->find("fileName") ? judge->find("fileName")->scalar() : "";
        if (judge && !names.count(checker)) refuse(v, "missing-file", text::reason_syzoj_missing + checker);
        require_every_case(own.paired, v);
        return v;
    }
    std::vector<std::string> inputs;
    for (const ArchiveEntry& e : entries) {
        if (e.name.find('/') != std::string::npos || !ends_with(e.name, ".in")) continue;
        const std::string stem = e.name.substr(0, e.name.size() - 3);
        if (names.count(stem + ".out") || names.count(stem + ".ans")) inputs.push_back(e.name);
    }
    auto numbers = [](const std::string& name) {
        std::vector<double> found;
        for (std::size_t i = 0; i < name.size();) {
            if (name[i] < '0' || name[i] > '9') {
                ++i;
                continue;
            }
            const std::size_t end = std::min(name.find_first_not_of("0123456789", i), name.size());
            found.push_back(std::strtod(name.substr(i, end - i).c_str(), nullptr));
            i = end;
        }
        return found;
    };
    std::stable_sort(inputs.begin(), inputs.end(), [&](const std::string& a, const std::string& b) {
        const std::string p = a.substr(0, a.size() - 3), q = b.substr(0, b.size() - 3);
        const std::vector<double> x = numbers(p), y = numbers(q);
        for (std::size_t i = 0; i < std::min(x.size(), y.size()); ++i) {
            if (x[i] != y[i]) return x[i] < y[i];
        }
        return p < q;
    });
    v.order = inputs;
    require_every_case(own.paired, v);
    if (!v.accepts && !own.paired.empty()) v.pack_fix = text::fix_pack_rename_qduoj;
    return v;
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

// SYZOJ takes K.in with K.out; with a scored plan, data.yml lists its subtasks.
void syzoj_lay_out(const std::vector<TestCase>& packed, const JudgeContext& context, PackLayout& layout) {
    std::vector<TestCase> cases;
    if (scored_planned_cases(packed, context, cases)) {
        syzoj_package(cases, context, layout);
        return;
    }
    numbered_files(packed, layout);
}

// data.yml lists each subtask's cases by number, sum, min or mul, and a case may be listed
// twice; no dependencies (syzoj/judge-v3 a8c7fcfac628084225cef6670bfcc4f5429fa336,
// src/daemon/testData.ts); its special judge reads files and prints a score, so a testlib
// checker does not travel.
JudgeAbilities syzoj_abilities() {
    JudgeAbilities a;
    a.dependencies = false;
    return a;
}

bool syzoj_checker_travels(ProgramStyle, const std::string&) { return false; }

}  // namespace

const JudgeRow& syzoj_judge() {
    static const JudgeRow row{"syzoj", text::source_syzoj, syzoj_verdict, syzoj_lay_out, syzoj_checker_travels,
                              syzoj_abilities()};
    return row;
}

}  // namespace ovelan::judge
