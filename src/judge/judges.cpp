#include "judge/judges.h"

#include <algorithm>
#include <map>
#include <regex>
#include <set>

#include "judge/test_data.h"
#include "text/judge_texts.h"

namespace ovelan::judge {

namespace {

bool ends_with(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The names of the entries, for looking up an input's output.
std::set<std::string> name_set(const std::vector<ArchiveEntry>& entries) {
    std::set<std::string> names;
    for (const ArchiveEntry& e : entries) names.insert(e.name);
    return names;
}

// The archive as this tool's own rule (test_data.h) sees it: its cases in natural order, the
// problems of pairing and numbering, and the cases that have an output.
struct OwnReading {
    std::vector<TestCase> cases;
    std::vector<CaseProblem> problems;
    std::vector<TestCase> paired;

    explicit OwnReading(const std::vector<ArchiveEntry>& entries) {
        find_cases(entries, cases, problems);
        for (const TestCase& c : cases) {
            if (!c.output.empty()) paired.push_back(c);
        }
    }
};

// Fills in a rejection when the judge sees fewer cases than are paired in the archive.
void require_every_case(const std::vector<TestCase>& paired, JudgeVerdict& v) {
    if (!v.reason.empty()) return;
    if (v.order.empty()) {
        v.reason = text::reason_no_cases;
        return;
    }
    if (v.order.size() >= paired.size()) {
        v.accepts = true;
        return;
    }
    const std::set<std::string> seen(v.order.begin(), v.order.end());
    std::string first_unseen;
    for (const TestCase& c : paired) {
        if (!seen.count(c.input)) {
            first_unseen = c.input;
            break;
        }
    }
    v.reason = text::reason_sees_only + std::to_string(v.order.size()) + text::reason_of_cases +
               std::to_string(paired.size()) + text::reason_first_unseen + first_unseen;
}

// Luogu: every data file's name holds exactly one run of digits, each input has exactly one
// output (.out or .ans), at most 50 MB zipped and 100 MB unzipped; cases in numeric order.
JudgeVerdict luogu(const std::vector<ArchiveEntry>& entries, const OwnReading& own, std::uint64_t archive_size) {
    JudgeVerdict v;
    std::uint64_t unzipped = 0;
    for (const ArchiveEntry& e : entries) {
        unzipped += e.size;
        if (digit_runs(stem_of(e.name)).size() != 1 && v.reason.empty()) {
            v.reason = text::reason_digit_runs + e.name;
        }
    }
    for (const CaseProblem& p : own.problems) {
        if (v.reason.empty() && (p.kind == "missing-output" || p.kind == "missing-input" ||
                                 p.kind == "two-outputs")) {
            v.reason = text::reason_unpaired + p.file;
            v.pack_fix = text::fix_pack_paired_only;
        }
    }
    if (v.reason.empty() && unzipped > 100ull * 1000 * 1000) v.reason = text::reason_unzipped_too_large;
    if (v.reason.empty() && archive_size > 50ull * 1000 * 1000) v.reason = text::reason_zipped_too_large;
    for (const TestCase& c : own.paired) v.order.push_back(c.input);
    require_every_case(own.paired, v);
    return v;
}

// Hydro, hydro-dev/Hydro packages/utils/lib/common.ts, readSubtasksFromFiles: an input named
// PREFIX N.in (the prefix without digits, or digits followed by letters) pairs with
// PREFIX N.out, else PREFIX N.ans; PREFIX S-N.in or S_N.in is case N of subtask S. Names are
// case-sensitive. Subtasks in order of their number, cases in order of theirs.
JudgeVerdict hydro(const std::vector<ArchiveEntry>& entries, const OwnReading& own) {
    static const std::regex plain(R"(^([^\d]*(?:\d+[a-zA-Z]+)*)(\d+)\.(in|txt)$)");
    static const std::regex subtask(R"(^([^\d]*)([0-9]+)([-_])([0-9]+)\.in$)");
    const std::set<std::string> names = name_set(entries);
    struct Seen {
        std::uint64_t subtask, id;
        std::size_t index;
        std::string input;
    };
    std::vector<Seen> seen;
    for (const ArchiveEntry& e : entries) {
        std::smatch m;
        if (std::regex_match(e.name, m, plain) && m[3] == "in") {
            const std::string base = m[1].str() + m[2].str();
            if (names.count(base + ".out") || names.count(base + ".ans")) {
                seen.push_back({0, digit_runs(m[2].str())[0], seen.size(), e.name});
            }
        }
        if (std::regex_match(e.name, m, subtask)) {
            const std::string base = m[1].str() + m[2].str() + m[3].str() + m[4].str();
            if (names.count(base + ".out") || names.count(base + ".ans")) {
                seen.push_back({digit_runs(m[2].str())[0], digit_runs(m[4].str())[0], seen.size(), e.name});
            }
        }
    }
    std::stable_sort(seen.begin(), seen.end(), [](const Seen& a, const Seen& b) {
        return a.subtask != b.subtask ? a.subtask < b.subtask : a.id < b.id;
    });
    JudgeVerdict v;
    for (const Seen& s : seen) v.order.push_back(s.input);
    require_every_case(own.paired, v);
    return v;
}

// LibreOJ, its autoMatchInputOutput: every name ending in .in (any letter case) pairs with the
// .out or .ans of the same stem (any letter case); inputs without one are dropped. Cases are
// ordered by the numbers in their names, compared in turn, then by name.
JudgeVerdict loj(const std::vector<ArchiveEntry>& entries, const OwnReading& own) {
    std::set<std::string> lower_names;
    for (const ArchiveEntry& e : entries) lower_names.insert(lower_ascii(e.name));
    JudgeVerdict v;
    for (const ArchiveEntry& e : entries) {
        const std::string lower = lower_ascii(e.name);
        if (!ends_with(lower, ".in")) continue;
        const std::string stem = lower.substr(0, lower.size() - 3);
        if (lower_names.count(stem + ".out") || lower_names.count(stem + ".ans")) {
            v.order.push_back(e.name);
        }
    }
    std::stable_sort(v.order.begin(), v.order.end(), natural_less);
    require_every_case(own.paired, v);
    return v;
}

// UOJ reads the cases that problem.conf names: input_pre N . input_suf and output_pre N .
// output_suf for N from 1 to n_tests. The archive fits when every paired case follows one
// such pattern with its numbers running from 1 without a gap.
JudgeVerdict uoj(const OwnReading& own) {
    JudgeVerdict v;
    const std::vector<TestCase>& cases = own.paired;
    struct Pattern {
        std::string pre, suf;
        std::uint64_t number = 0;
        bool ok = false;
    };
    auto split = [](const std::string& name) {
        Pattern p;
        const std::size_t dot = name.rfind('.');
        if (dot == std::string::npos) return p;
        std::size_t digits = dot;
        while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9') --digits;
        if (digits == dot || (name[digits] == '0' && dot - digits > 1)) return p;
        p.pre = name.substr(0, digits);
        p.suf = name.substr(dot + 1);
        p.number = digit_runs(name.substr(digits, dot - digits))[0];
        p.ok = true;
        return p;
    };
    Pattern in0, out0;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Pattern in = split(cases[i].input), out = split(cases[i].output);
        if (i == 0) {
            in0 = in;
            out0 = out;
        }
        if (!in.ok || !out.ok || in.pre != in0.pre || in.suf != in0.suf || out.pre != out0.pre ||
            out.suf != out0.suf || in.number != i + 1 || out.number != i + 1) {
            v.reason = text::reason_uoj_names + cases[i].input;
            break;
        }
        v.order.push_back(cases[i].input);
    }
    if (v.reason.empty() && !cases.empty()) {
        v.config = std::string(text::config_uoj) + "input_pre " + in0.pre + "，input_suf " + in0.suf +
                   "，output_pre " + out0.pre + "，output_suf " + out0.suf + "，n_tests " +
                   std::to_string(cases.size()) + "）";
    }
    require_every_case(own.paired, v);
    return v;
}

// DMOJ, DMOJ/docs problem_format and the judge's default test-case patterns: init.yml is
// required; without a list of cases the judge pairs inputs (a name containing ".in" or starting
// with "in") with outputs (".out" or "out") by their batch and case numbers, the last run of
// digits being the case. .ans outputs do not match.
JudgeVerdict dmoj(const std::vector<ArchiveEntry>& entries, const OwnReading& own) {
    static const std::regex input(R"(^(?=.*?\.in|in).*?(?:(?:^|\W)(\d+)[^\d\s]+)?(\d+)[^\d\s]*$)");
    static const std::regex output(R"(^(?=.*?\.out|out).*?(?:(?:^|\W)(\d+)[^\d\s]+)?(\d+)[^\d\s]*$)");
    using Key = std::pair<std::uint64_t, std::uint64_t>;
    std::map<Key, std::string> inputs;
    std::set<Key> outputs;
    auto key = [](const std::smatch& m) {
        return Key{m[1].matched ? digit_runs(m[1].str())[0] : 0, digit_runs(m[2].str())[0]};
    };
    for (const ArchiveEntry& e : entries) {
        std::smatch m;
        if (std::regex_match(e.name, m, input)) inputs.emplace(key(m), e.name);
        else if (std::regex_match(e.name, m, output)) outputs.insert(key(m));
    }
    JudgeVerdict v;
    for (const auto& [k, name] : inputs) {
        if (outputs.count(k)) v.order.push_back(name);
    }
    v.config = text::config_dmoj;
    require_every_case(own.paired, v);
    return v;
}

// QDUOJ, QingdaoU/OnlineJudge problem/views/admin.py, filter_name_list: only 1.in with 1.out,
// 2.in with 2.out and so on, from 1, stopping at the first number missing; no case at all is
// refused ("Empty file").
JudgeVerdict qduoj(const std::vector<ArchiveEntry>& entries, const OwnReading& own) {
    const std::set<std::string> names = name_set(entries);
    JudgeVerdict v;
    for (std::uint64_t k = 1;; ++k) {
        const std::string n = std::to_string(k);
        if (!names.count(n + ".in") || !names.count(n + ".out")) break;
        v.order.push_back(n + ".in");
    }
    require_every_case(own.paired, v);
    if (!v.accepts) {
        v.reason = std::string(text::reason_qduoj_names) + "；" + v.reason;
        if (!own.paired.empty()) v.pack_fix = text::fix_pack_rename_qduoj;
    }
    return v;
}

// DOMjudge's legacy problem archive: each .in with the .ans or .out of the same stem, the
// cases taken in their order in the archive.
JudgeVerdict domjudge(const std::vector<ArchiveEntry>& entries, const OwnReading& own) {
    const std::set<std::string> names = name_set(entries);
    JudgeVerdict v;
    for (const ArchiveEntry& e : entries) {
        if (!ends_with(e.name, ".in")) continue;
        const std::string stem = e.name.substr(0, e.name.size() - 3);
        if (names.count(stem + ".ans") || names.count(stem + ".out")) v.order.push_back(e.name);
    }
    require_every_case(own.paired, v);
    return v;
}

}  // namespace

const std::vector<std::string>& known_judges() {
    static const std::vector<std::string> judges = {"luogu", "hydro", "loj", "uoj",
                                                    "dmoj", "qduoj", "domjudge"};
    return judges;
}

bool is_known_judge(const std::string& name) {
    const auto& j = known_judges();
    return std::find(j.begin(), j.end(), name) != j.end();
}

JudgeVerdict judge_archive(const std::string& judge, const std::vector<ArchiveEntry>& entries,
                           std::uint64_t archive_size) {
    const OwnReading own(entries);
    if (judge == "luogu") return luogu(entries, own, archive_size);
    if (judge == "hydro") return hydro(entries, own);
    if (judge == "loj") return loj(entries, own);
    if (judge == "uoj") return uoj(own);
    if (judge == "dmoj") return dmoj(entries, own);
    if (judge == "qduoj") return qduoj(entries, own);
    return domjudge(entries, own);
}

}  // namespace ovelan::judge
