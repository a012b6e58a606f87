// What the judges' files share: their common reading of an archive (this tool's own cases, the
// refusal, every paired case seen), JavaScript's sort and numbers, UTF-8 decoding, and the
// pieces of the layouts several judges write. Internal to src/judge.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "judge/judges.h"
#include "judge/subtask_plans.h"
#include "judge/test_data.h"

namespace ovelan::judge::detail {

inline bool ends_with(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

inline bool starts_with(const std::string& s, const std::string& head) { return s.compare(0, head.size(), head) == 0; }

// The names of the entries, for looking up an input's output.
std::set<std::string> name_set(const std::vector<ArchiveEntry>& entries);

// The archive as this tool's own rule (test_data.h) sees it: its cases in natural order, the
// problems of pairing and numbering, and the cases that have an output.
struct OwnReading {
    std::vector<TestCase> cases;
    std::vector<CaseProblem> problems;
    std::vector<TestCase> paired;

    explicit OwnReading(const std::vector<ArchiveEntry>& entries);
};

// Sets the verdict's reason and its code, unless a reason is already there.
void refuse(JudgeVerdict& v, const char* code, const std::string& reason);

// Decides the verdict once the judge's own reading is in `v`: a reason already found refuses;
// otherwise the judge must see at least as many cases as are paired in the archive.
void require_every_case(const std::vector<TestCase>& paired, JudgeVerdict& v);

// Array.prototype.sort as V8 runs it on short arrays: the leading run (reversed when strictly
// descending), then binary insertion of the rest. A comparison giving NaN counts as equal, so
// the order an inconsistent comparator gives is V8's own; longer arrays are merged by V8 in
// runs, which this does not copy, but any consistent comparator orders them the same.
// `consistent` is the caller's promise that `compare` is a total order on `v` giving no NaN:
// then the result is the one stable order, found by a merge sort in O(n log n). Otherwise
// the insertion runs, over indices so that each move shifts four bytes, in O(n^2).
template <typename T, typename Compare>
void js_sort(std::vector<T>& v, Compare compare, bool consistent) {
    if (consistent) {
        std::stable_sort(v.begin(), v.end(), [&](const T& a, const T& b) { return compare(a, b) < 0; });
        return;
    }
    auto cmp = [&](std::uint32_t a, std::uint32_t b) {
        const double r = compare(v[a], v[b]);
        return std::isnan(r) ? 0.0 : r;
    };
    const std::size_t n = v.size();
    if (n < 2) return;
    std::vector<std::uint32_t> at(n);
    for (std::size_t i = 0; i < n; ++i) at[i] = static_cast<std::uint32_t>(i);
    std::size_t run = 2;
    const bool descending = cmp(at[1], at[0]) < 0;
    for (; run < n; ++run) {
        const double order = cmp(at[run], at[run - 1]);
        if (descending ? order >= 0 : order < 0) break;
    }
    if (descending) std::reverse(at.begin(), at.begin() + static_cast<std::ptrdiff_t>(run));
    for (std::size_t start = run; start < n; ++start) {
        std::size_t left = 0, right = start;
        while (left < right) {
            const std::size_t mid = left + (right - left) / 2;
            if (cmp(at[start], at[mid]) < 0) right = mid;
            else left = mid + 1;
        }
        std::rotate(at.begin() + static_cast<std::ptrdiff_t>(left), at.begin() + static_cast<std::ptrdiff_t>(start),
                    at.begin() + static_cast<std::ptrdiff_t>(start) + 1);
    }
    std::vector<T> sorted;
    sorted.reserve(n);
    for (const std::uint32_t i : at) sorted.push_back(std::move(v[i]));
    v = std::move(sorted);
}

// A JavaScript number from a run of ASCII digits, as Number("0042") gives it.
double js_number(const std::string& digits);

// One code point of a name.
struct CodePoint {
    char32_t value;    // U+FFFD for a byte that starts no valid UTF-8 sequence
    std::size_t at;    // byte offset in the name
    std::size_t size;  // bytes
};

// The code points of `s`; each byte that starts no valid UTF-8 sequence is one U+FFFD.
std::vector<CodePoint> decode_utf8(const std::string& s);

// The ending of a file name after its last dot, lower case; empty when none.
std::string ending_of(const std::string& name);

// True when `ending` (from ending_of) is one of C++'s: cpp, cc, cxx.
bool is_cpp_ending(const std::string& ending);

// The packed case of each planned case of `context`, in the plan's order (a copied case
// again); false when the context holds no plan with its files, or a planned case is not among
// `packed`.
bool planned_cases(const std::vector<TestCase>& packed, const JudgeContext& context, std::vector<TestCase>& out);

// planned_cases for the judges whose package differs from a flat one only when the plan scores
// anything (subtasks, or scores per case); false when it scores nothing.
bool scored_planned_cases(const std::vector<TestCase>& packed, const JudgeContext& context, std::vector<TestCase>& out);

// Which planned positions belong to a subtask; the others are the samples.
std::vector<bool> grouped_positions(const SubtaskPlan& plan);

// Every case under its own names.
void keep_names(const std::vector<TestCase>& cases, PackLayout& layout);

// Every case as k.in / k.out, k its position from 1: the judges that number cases so, and
// take a copied case only under a name of its own.
void numbered_files(const std::vector<TestCase>& cases, PackLayout& layout);

// Seconds as DOMjudge and Kattis read them: 1, 1.5, 0.25.
std::string seconds_text(std::uint64_t ms);

// The `limits:` block of a Kattis-style problem.yaml: time_limit in seconds and memory in MiB,
// those given; empty when neither is.
std::string limits_yaml(const JudgeContext& context);

// Puts a case as STEM.in and STEM.ans, the names of a Kattis-style package.
void put_case_as(const TestCase& c, const std::string& stem, PackLayout& layout);

// The part of a Kattis-style package outside the subtasks' groups: the samples as
// data/sample/K, or, with no subtasks, every case as data/secret/K (K zero-padded, so that the
// judge's order by name is the cases' order).
void put_cases_outside_groups(const std::vector<TestCase>& cases, const SubtaskPlan& plan, PackLayout& layout);

// Subtask t's group folder under data/secret/: K-NAME (K zero-padded over the subtasks; the name
// only when it is plain enough for a folder name).
std::string group_folder_name(const SubtaskPlan& plan, std::size_t t);

}  // namespace ovelan::judge::detail
