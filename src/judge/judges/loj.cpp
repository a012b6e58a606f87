// LibreOJ: its reading of the files uploaded one by one and the judge info to enter in its editor.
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
#include "text/judge_texts.h"

namespace ovelan::judge {

using namespace detail;

namespace {

// The primary weight of an ASCII byte under MySQL's utf8mb4_unicode_ci (UCA 4.0.0, every
// character non-ignorable but controls, letters of either case equal): space and punctuation
// in DUCET's order, then digits, then letters. Other bytes weigh after them, by value; control
// characters weigh nothing (-1).
int unicode_ci_weight(unsigned char c) {
    static const std::string order = " _-,;:!?.'\"()[]{}@*/\\&#%`^+<=>|~$0123456789abcdefghijklmnopqrstuvwxyz";
    if (c < 0x20 || c == 0x7F) return -1;
    if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
    const std::size_t at = order.find(static_cast<char>(c));
    return at != std::string::npos ? static_cast<int>(at) : 256 + c;
}

// True when `a` sorts before `b` in a utf8mb4_unicode_ci index (byte order breaks no ties:
// names equal there are one key).
bool unicode_ci_less(const std::string& a, const std::string& b) {
    std::size_t i = 0, j = 0;
    for (;;) {
        while (i < a.size() && unicode_ci_weight(static_cast<unsigned char>(a[i])) < 0) ++i;
        while (j < b.size() && unicode_ci_weight(static_cast<unsigned char>(b[j])) < 0) ++j;
        if (i == a.size() || j == b.size()) return i == a.size() && j != b.size();
        const int wa = unicode_ci_weight(static_cast<unsigned char>(a[i])), wb = unicode_ci_weight(static_cast<unsigned char>(b[j]));
        if (wa != wb) return wa < wb;
        ++i;
        ++j;
    }
}

// LibreOJ, lyrio-dev/lyrio src/problem-type/common/auto-match-input-output.ts (commit
// e472feaac5ecad22c5e5087f76542dbefb08121c), autoMatchInputToOutput: each name ending in .in
// (any letter case) takes the first file, in the order the database lists them, named like it
// with .out or .ans (any letter case); with both, that is the .ans. Inputs are ordered by the
// numbers in their names compared in turn, then by name, with JavaScript's sort: a name
// without a number compares equal to every other, so it stays where the listing put it. File
// names are a primary key under a case-insensitive collation
// (src/problem/problem-file.entity.ts, commit d549bffef1943e4ae42f6eac66ccee397bf2a17c), so two
// names that differ only in letter case are one file, and the listing is in that collation's
// order (utf8mb4_unicode_ci, the database its README.md creates, commit
// f477a3d962117bc587e3b61f61e2f01df1f9828c: _ sorts before ., so 1_1.in comes before 1.in; the
// comparator gives NaN for names with different counts of numbers and leaves them so). Files go up one by one (no archive upload); the example configuration
// (config-example.yaml, commit 51ca9133644d2a317d9227ab2c61c322b7c83f5b) allows 40 test-data
// files and 128 MiB, checked in src/problem/problem.service.ts (commit
// ce54473aceb713ea5744110c715075d27391d3c4).
JudgeVerdict loj_verdict(const std::vector<ArchiveEntry>& entries, const JudgeContext&) {
    const OwnReading own(entries);
    JudgeVerdict v;
    v.warnings.push_back({"no-archive", text::warn_loj_no_archive, true});
    std::vector<ArchiveEntry> listed = entries;
    std::stable_sort(listed.begin(), listed.end(), [](const ArchiveEntry& a, const ArchiveEntry& b) {
        return unicode_ci_less(a.name, b.name);
    });
    // Names equal but for letter case are one row: two inputs lose a case (refused); for
    // other files the one uploaded last stays, and which that is the archive does not say.
    std::uint64_t total_size = 0;
    std::map<std::string, std::string> first_of;
    for (const ArchiveEntry& e : listed) {
        total_size += e.size;
        const auto [at, added] = first_of.emplace(lower_ascii(e.name), e.name);
        if (added) continue;
        const std::string pair = at->second + text::name_separator + e.name;
        if (data_kind(e.name) == DataKind::input) refuse(v, "name-clash", text::reason_loj_clash + pair);
        else v.warnings.push_back({"name-clash", pair + text::warn_loj_clash});
    }
    struct Input {
        std::string name;
        std::vector<double> numbers;
    };
    // The outputs of each lower-case stem, in listing order.
    // Of two names equal but for letter case only one row stays, so only one is counted.
    std::map<std::string, std::vector<std::string>> outputs_of;
    std::set<std::string> counted;
    for (const ArchiveEntry& e : listed) {
        const std::string lower = lower_ascii(e.name);
        if (!counted.insert(lower).second) continue;
        if (ends_with(lower, ".out") || ends_with(lower, ".ans")) outputs_of[lower.substr(0, lower.size() - 4)].push_back(e.name);
    }
    std::vector<Input> inputs;
    for (const ArchiveEntry& e : listed) {
        const std::string lower = lower_ascii(e.name);
        if (!ends_with(lower, ".in")) continue;
        const auto found = outputs_of.find(lower.substr(0, lower.size() - 3));
        if (found == outputs_of.end()) continue;
        const std::vector<std::string>& outputs = found->second;
        if (outputs.size() > 1) {
            std::string all;
            for (const std::string& o : outputs) all += (all.empty() ? "" : text::name_separator) + o;
            v.warnings.push_back({"two-outputs", e.name + text::warn_loj_outputs + all + text::warn_loj_takes + outputs.front()});
        }
        Input in{e.name, {}};
        for (std::size_t i = 0; i < e.name.size();) {
            if (e.name[i] < '0' || e.name[i] > '9') {
                ++i;
                continue;
            }
            std::size_t j = i;
            while (j < e.name.size() && e.name[j] >= '0' && e.name[j] <= '9') ++j;
            in.numbers.push_back(js_number(e.name.substr(i, j - i)));
            i = j;
        }
        inputs.push_back(in);
    }
    // The comparison gives NaN only for two inputs whose numbers are the same as far as the
    // shorter list goes: in lexicographic order, such a list sits just before one it begins.
    std::vector<const std::vector<double>*> lists;
    for (const Input& in : inputs) lists.push_back(&in.numbers);
    std::sort(lists.begin(), lists.end(), [](const auto* a, const auto* b) { return *a < *b; });
    bool consistent = true;
    for (std::size_t i = 1; i < lists.size() && consistent; ++i) {
        const std::vector<double>& a = *lists[i - 1];
        const std::vector<double>& b = *lists[i];
        consistent = a.size() == b.size() || !std::equal(a.begin(), a.end(), b.begin());
    }
    js_sort(
        inputs,
        [](const Input& a, const Input& b) -> double {
            const std::size_t n = std::max(a.numbers.size(), b.numbers.size());
            for (std::size_t i = 0; i < n; ++i) {
                if (i >= a.numbers.size() || i >= b.numbers.size()) return std::nan("");  // undefined - x
                if (a.numbers[i] != b.numbers[i]) return a.numbers[i] - b.numbers[i];
            }
            return a.name < b.name ? -1 : 1;
        },
        consistent);
    for (const Input& in : inputs) v.order.push_back(in.name);
    if (entries.size() > 40) v.warnings.push_back({"over-limit", text::warn_loj_files});
    if (total_size > 128ull << 20) v.warnings.push_back({"over-limit", text::warn_loj_size});
    require_every_case(own.paired, v);
    return v;
}

// A testlib checker in C++ or Python, named in the judge info (loj_package).
bool loj_checker_travels(ProgramStyle style, const std::string& ending) {
    return style == ProgramStyle::testlib && (is_cpp_ending(ending) || ending == "py");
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
    keep_names(packed, layout);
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
    const bool cpp = is_cpp_ending(ending);
    if (context.checker_given && loj_checker_travels(context.checker_style, ending)) {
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

// LibreOJ takes the files one by one under their names; with a scored plan, the judge info to
// enter in its editor.
void loj_lay_out(const std::vector<TestCase>& packed, const JudgeContext& context, PackLayout& layout) {
    std::vector<TestCase> cases;
    if (scored_planned_cases(packed, context, cases)) {
        loj_package(packed, cases, context, layout);
        return;
    }
    keep_names(packed, layout);
}

// Subtasks, their points and dependencies are fields of the judge info set in the problem's
// editor (lyrio-dev/lyrio f477a3d9), not read from the archive.
JudgeAbilities loj_abilities() {
    JudgeAbilities a;
    a.set_in_editor = true;
    return a;
}

}  // namespace

const JudgeRow& loj_judge() {
    static const JudgeRow row{"loj", text::source_loj, loj_verdict, loj_lay_out, loj_checker_travels,
                              loj_abilities(), true};
    return row;
}

}  // namespace ovelan::judge
