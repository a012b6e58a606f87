#include "judge/test_data.h"

#include <algorithm>
#include <map>
#include <set>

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

bool natural_less(const std::string& a, const std::string& b) {
    const std::vector<std::uint64_t> ra = digit_runs(a), rb = digit_runs(b);
    const std::size_t n = std::min(ra.size(), rb.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (ra[i] != rb[i]) return ra[i] < rb[i];
    }
    if (ra.size() != rb.size()) return ra.size() < rb.size();
    return a < b;
}

void find_cases(const std::vector<DataFile>& files, std::vector<TestCase>& cases,
                std::vector<CaseProblem>& problems) {
    cases.clear();
    problems.clear();
    // Outputs by stem; an input's output has exactly its stem.
    std::map<std::string, std::string> outs, answers;
    std::set<std::string> input_stems;
    for (const DataFile& f : files) {
        switch (data_kind(f.name)) {
            case DataKind::input: input_stems.insert(stem_of(f.name)); break;
            case DataKind::output_out: outs[stem_of(f.name)] = f.name; break;
            case DataKind::output_ans: answers[stem_of(f.name)] = f.name; break;
            case DataKind::other: break;
        }
    }
    std::vector<DataFile> inputs;
    for (const DataFile& f : files) {
        if (data_kind(f.name) == DataKind::input) inputs.push_back(f);
    }
    std::sort(inputs.begin(), inputs.end(),
              [](const DataFile& a, const DataFile& b) { return natural_less(a.name, b.name); });
    for (const DataFile& f : inputs) {
        const std::string stem = stem_of(f.name);
        const auto out = outs.find(stem), ans = answers.find(stem);
        if (out == outs.end() && ans == answers.end()) {
            problems.push_back({"missing-output", f.name, 0});
        } else if (out != outs.end() && ans != answers.end()) {
            problems.push_back({"two-outputs", f.name, 0});
        }
        const std::vector<std::uint64_t> runs = digit_runs(stem);
        if (runs.size() != 1) continue;
        TestCase c;
        c.number = runs[0];
        c.input = f.name;
        c.input_size = f.size;
        if (out != outs.end()) {
            c.output = out->second;
        } else if (ans != answers.end()) {
            c.output = ans->second;
        }
        if (f.size == 0) problems.push_back({"empty-input", f.name, 0});
        cases.push_back(c);
    }
    // Outputs without an input, in natural order.
    std::vector<std::string> orphans;
    for (const auto* table : {&outs, &answers}) {
        for (const auto& [stem, name] : *table) {
            if (!input_stems.count(stem)) orphans.push_back(name);
        }
    }
    std::sort(orphans.begin(), orphans.end(), natural_less);
    for (const std::string& name : orphans) problems.push_back({"missing-input", name, 0});
    // Gaps: numbers missing from the run that starts at 1 (or 0).
    std::set<std::uint64_t> numbers;
    for (const TestCase& c : cases) numbers.insert(c.number);
    if (!numbers.empty()) {
        const std::uint64_t first = *numbers.begin() == 0 ? 0 : 1, last = *numbers.rbegin();
        // A stray huge number would list millions of gaps: report at most 100.
        int reported = 0;
        for (std::uint64_t n = first; n < last && reported < 100; ++n) {
            if (!numbers.count(n)) {
                problems.push_back({"gap", "", n});
                ++reported;
            }
        }
    }
}

}  // namespace ovelan::judge
