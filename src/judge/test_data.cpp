#include "judge/test_data.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

namespace ovelan::judge {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string lower_ascii(std::string s) {
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return s;
}

DataKind data_kind(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return DataKind::other;
    const std::string ext = lower_ascii(name.substr(dot + 1));
    if (ext == "in") return DataKind::input;
    if (ext == "out") return DataKind::output_out;
    if (ext == "ans") return DataKind::output_ans;
    return DataKind::other;
}

bool is_leftover_temporary(const std::string& name) {
    if (name.size() < 3 || name[0] != '.') return false;
    const auto all_of = [&](std::size_t from, std::size_t to, auto take) {
        for (std::size_t i = from; i < to; ++i) {
            if (!take(static_cast<unsigned char>(name[i]))) return false;
        }
        return from < to;
    };
    const auto digit = [](unsigned char c) { return c >= '0' && c <= '9'; };
    const auto alnum = [&](unsigned char c) {
        return digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    };
    // The runner's: ".TARGET.PID.N.tmp".
    const std::string tmp = ".tmp";
    if (name.size() > tmp.size() && name.compare(name.size() - tmp.size(), tmp.size(), tmp) == 0) {
        const std::size_t end = name.size() - tmp.size();
        const std::size_t counter = name.rfind('.', end - 1);
        if (counter != std::string::npos && counter > 0 && all_of(counter + 1, end, digit)) {
            const std::size_t pid = name.rfind('.', counter - 1);
            if (pid != std::string::npos && pid > 1 && all_of(pid + 1, counter, digit)) return true;
        }
    }
    // A replaced file's: ".NAME.XXXXXX".
    if (name.size() < 9 || name[name.size() - 7] != '.' || !all_of(name.size() - 6, name.size(), alnum)) return false;
    const std::string target = name.substr(1, name.size() - 8);
    if (target.empty() || target[0] == '.') return false;
    const std::string lower = lower_ascii(target);
    return data_kind(target) != DataKind::other ||
           (lower.size() > 4 && lower.compare(lower.size() - 4, 4, ".zip") == 0);
}

std::string stem_of(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::vector<std::uint64_t> digit_runs(const std::string& name) {
    std::vector<std::uint64_t> runs;
    constexpr std::uint64_t kCap = 1000000000000000000ull;
    for (std::size_t i = 0; i < name.size();) {
        if (!is_digit(name[i])) {
            ++i;
            continue;
        }
        std::uint64_t v = 0;
        for (; i < name.size() && is_digit(name[i]); ++i) {
            v = std::min<std::uint64_t>(kCap, v * 10 + static_cast<std::uint64_t>(name[i] - '0'));
        }
        runs.push_back(v);
    }
    return runs;
}

namespace {

// The next run of digits in `s` from `at`, without its leading zeros: [begin, end) of its
// significant digits (empty for zero). Returns false when there is none; moves `at` past it.
bool next_run(const std::string& s, std::size_t& at, std::size_t& begin, std::size_t& end) {
    while (at < s.size() && !is_digit(s[at])) ++at;
    if (at == s.size()) return false;
    while (at < s.size() && s[at] == '0') ++at;
    begin = at;
    while (at < s.size() && is_digit(s[at])) ++at;
    end = at;
    return true;
}

// Compares significant digits (no leading zeros) by value.
int compare_significant(const char* a, std::size_t na, const char* b, std::size_t nb) {
    if (na != nb) return na < nb ? -1 : 1;
    for (std::size_t i = 0; i < na; ++i) {
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    }
    return 0;
}

}  // namespace

std::vector<std::string> digit_strings(const std::string& name) {
    std::vector<std::string> runs;
    std::size_t at = 0, begin = 0, end = 0;
    while (next_run(name, at, begin, end)) runs.push_back(begin == end ? "0" : name.substr(begin, end - begin));
    return runs;
}

int compare_numbers(const std::string& a, const std::string& b) {
    std::size_t ia = 0, ib = 0;
    while (ia < a.size() && a[ia] == '0') ++ia;
    while (ib < b.size() && b[ib] == '0') ++ib;
    return compare_significant(a.data() + ia, a.size() - ia, b.data() + ib, b.size() - ib);
}

std::string next_number(std::string n) {
    std::size_t i = n.size();
    while (i > 0 && n[i - 1] == '9') n[--i] = '0';
    if (i == 0) return "1" + n;
    ++n[i - 1];
    return n;
}

bool natural_less(const std::string& a, const std::string& b) {
    // The runs of both names in turn, compared without building them.
    std::size_t at_a = 0, at_b = 0;
    for (;;) {
        std::size_t ba = 0, ea = 0, bb = 0, eb = 0;
        const bool more_a = next_run(a, at_a, ba, ea), more_b = next_run(b, at_b, bb, eb);
        if (!more_a || !more_b) {
            if (more_a != more_b) return more_b;  // fewer runs first
            return a < b;
        }
        const int c = compare_significant(a.data() + ba, ea - ba, b.data() + bb, eb - bb);
        if (c != 0) return c < 0;
    }
}

void find_cases(const std::vector<DataFile>& files, std::vector<TestCase>& cases,
                std::vector<CaseProblem>& problems) {
    cases.clear();
    problems.clear();
    // Outputs by stem; an input's output has exactly its stem.
    // Hash tables: the orphans found from them are sorted below, so their order does not matter.
    // Each stem's output file: the last one listed, as with every name listed twice.
    std::unordered_map<std::string, const DataFile*> outs, answers;
    std::unordered_set<std::string> input_stems;
    std::vector<const DataFile*> inputs;
    for (const DataFile& f : files) {
        switch (data_kind(f.name)) {
            case DataKind::input:
                input_stems.insert(stem_of(f.name));
                inputs.push_back(&f);
                break;
            case DataKind::output_out: outs[stem_of(f.name)] = &f; break;
            case DataKind::output_ans: answers[stem_of(f.name)] = &f; break;
            case DataKind::other: break;
        }
    }
    std::stable_sort(inputs.begin(), inputs.end(),
                     [](const DataFile* a, const DataFile* b) { return natural_less(a->name, b->name); });
    for (const DataFile* input : inputs) {
        const DataFile& f = *input;
        const std::string stem = stem_of(f.name);
        const auto out = outs.find(stem), ans = answers.find(stem);
        if (out == outs.end() && ans == answers.end()) {
            problems.push_back({"missing-output", f.name, ""});
        } else if (out != outs.end() && ans != answers.end()) {
            problems.push_back({"two-outputs", f.name, ""});
        }
        const std::vector<std::string> runs = digit_strings(stem);
        if (runs.size() != 1) {
            // No case: the input and its outputs are named with the reason.
            const char* kind = runs.empty() ? "no-number" : "several-numbers";
            problems.push_back({kind, f.name, ""});
            if (out != outs.end()) problems.push_back({kind, out->second->name, ""});
            if (ans != answers.end()) problems.push_back({kind, ans->second->name, ""});
            continue;
        }
        TestCase c;
        c.number = runs[0];
        c.input = f.name;
        c.input_size = f.size;
        if (out != outs.end()) {
            c.output = out->second->name;
        } else if (ans != answers.end()) {
            c.output = ans->second->name;
        }
        if (f.size == 0) problems.push_back({"empty-input", f.name, ""});
        if (out != outs.end() && out->second->size == 0) problems.push_back({"empty-output", out->second->name, ""});
        if (ans != answers.end() && ans->second->size == 0) problems.push_back({"empty-output", ans->second->name, ""});
        cases.push_back(std::move(c));
    }
    // Inputs whose number an earlier one has (01.in and 1.in): natural order keeps them
    // side by side, and the later one is reported.
    for (std::size_t i = 1; i < cases.size(); ++i) {
        if (cases[i].number == cases[i - 1].number) {
            problems.push_back({"repeated-number", cases[i].input, cases[i].number});
        }
    }
    // Outputs without an input, in natural order.
    std::vector<std::string> orphans;
    for (const auto* table : {&outs, &answers}) {
        for (const auto& [stem, file] : *table) {
            if (!input_stems.count(stem)) orphans.push_back(file->name);
        }
    }
    std::sort(orphans.begin(), orphans.end(), natural_less);
    for (const std::string& name : orphans) problems.push_back({"missing-input", name, ""});
    // Gaps: numbers missing from the run that starts at 1 (or 0). The cases are in order of
    // their numbers, so one walk finds them.
    if (!cases.empty()) {
        std::string n = cases.front().number == "0" ? "0" : "1";
        // A stray huge number would list millions of gaps: report at most 100.
        int reported = 0;
        for (const TestCase& c : cases) {
            while (reported < 100 && compare_numbers(n, c.number) < 0) {
                problems.push_back({"gap", "", n});
                ++reported;
                n = next_number(n);
            }
            if (reported == 100) break;
            if (compare_numbers(n, c.number) == 0) n = next_number(n);
        }
    }
}

bool is_problem_package(const std::vector<std::string>& names) {
    return std::any_of(names.begin(), names.end(),
                       [](const std::string& n) { return n == "problem.yaml" || n == "domjudge-problem.ini"; });
}

// DOMjudge/domjudge webapp/src/Service/ImportProblemService.php (commit
// a023fd3ec375f6baec9a1293dfd2ba12c76a51b2), importZippedProblem: "First insert sample, then
// secret data in alphabetical order": names starting data/TYPE/ and ending .in whose .ans
// exists, sorted with asort(SORT_STRING).
void find_package_cases(const std::vector<DataFile>& files, std::vector<TestCase>& cases,
                        std::vector<CaseProblem>& problems) {
    cases.clear();
    problems.clear();
    auto has_suffix = [](const std::string& s, const std::string& tail) {
        return s.size() > tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
    };
    std::map<std::string, std::uint64_t> sizes;
    for (const DataFile& f : files) sizes[f.name] = f.size;
    std::vector<std::string> orphans;
    for (const char* folder : {"data/sample/", "data/secret/"}) {
        std::vector<std::string> inputs;
        for (const DataFile& f : files) {
            if (f.name.rfind(folder, 0) != 0) continue;
            const std::string base = f.name.substr(0, f.name.rfind('.'));
            if (has_suffix(f.name, ".in")) {
                if (sizes.count(base + ".ans")) inputs.push_back(f.name);
                else problems.push_back({"missing-output", f.name, ""});
            } else if (has_suffix(f.name, ".ans") && !sizes.count(base + ".in")) {
                orphans.push_back(f.name);
            }
        }
        std::sort(inputs.begin(), inputs.end());
        for (const std::string& in : inputs) {
            TestCase c;
            c.number = std::to_string(cases.size() + 1);
            c.input = in;
            c.output = in.substr(0, in.size() - 3) + ".ans";
            c.input_size = sizes[in];
            if (c.input_size == 0) problems.push_back({"empty-input", c.input, ""});
            if (sizes[c.output] == 0) problems.push_back({"empty-output", c.output, ""});
            cases.push_back(c);
        }
    }
    std::sort(orphans.begin(), orphans.end());
    for (const std::string& name : orphans) problems.push_back({"missing-input", name, ""});
}

}  // namespace ovelan::judge
