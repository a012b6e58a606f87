// The rules of step 5 and 6 of `ovelan build` as pure functions: which verdicts a solution's
// expectation permits and requires (Kattis' submission sets), whether a group of its cases met
// them, and the time limit derived from (or checked against) the solutions' times by Kattis'
// rule, with every number the rule used.
// Source: Kattis/problem-package-format, its 2025-09.md format document at b03c6a2 ("Default directories",
// "Timelimit inference", "Problem timing").
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "judge/problem_model.h"
#include "problem/problem_file.h"

namespace ovelan::problem {

// A case's verdict as Kattis names them (an output-limit failure counts as RTE there).
enum class CaseVerdict { AC, WA, TLE, MLE, RTE };

// "AC", "WA", "TLE", "MLE", "RTE".
const char* case_verdict_name(CaseVerdict v);

// The expectation's name as written in ovelan.toml ("time_limit").
const char* expected_name(judge::Expected e);

// Whether `v` is permitted by `e`, and whether it is one `e` requires at least once (an
// expectation that requires nothing answers false for every verdict).
bool permits(judge::Expected e, CaseVerdict v);
bool requires_verdict(judge::Expected e, CaseVerdict v);
bool requires_any(judge::Expected e);

// One solution's cases under one expectation: a subtask, the samples, or all cases at once for
// the solution's own expectation's requirement.
struct RunGroup {
    std::string solution;            // as named in the file
    std::string group;               // subtask name; "" for the samples or for all cases
    judge::Expected expected = judge::Expected::accepted;
    bool check_permitted = true;     // every case must have a permitted verdict
    bool check_required = false;     // at least one case must have a required verdict
    std::vector<std::size_t> cases;  // case indices
    std::vector<std::int64_t> cpu_ms;  // the same length: each case's CPU time
    std::vector<CaseVerdict> verdicts;  // the same length, after the time limit was applied
};

// Whether a group met its expectation, its verdict to show, and its slowest case.
struct GroupOutcome {
    bool as_expected = true;
    CaseVerdict shown = CaseVerdict::AC;  // the first verdict not permitted, else the first
                                          // non-AC one, else AC
    std::int64_t slowest_ms = 0;
    std::size_t slowest_case = 0;
};

// Judges `g` by its flags.
GroupOutcome judge_group(const RunGroup& g);

// One side of the time-limit rule: the group and case that set it.
struct TimeBound {
    bool present = false;
    std::string solution, group;
    std::size_t case_index = 0;
    std::int64_t cpu_ms = 0;
};

// The time limit and every number behind it.
struct TimeLimitDerivation {
    TimeBound slowest_accepted;   // the slowest case of a group whose expectation permits no TLE
    TimeBound fastest_too_slow;   // of the groups that must TLE, the one whose slowest case is fastest
    double lower_ms = 0;          // slowest_accepted × ac_to_time_limit
    double upper_ms = 0;          // fastest_too_slow / time_limit_to_tle (when present)
    std::int64_t resolution_ms = 1000;
    bool given = false;           // the file gave the limit, which is checked
    std::int64_t time_limit_ms = 0;
    bool fits = true;             // lower ≤ TL ≤ upper
};

// The limit that the groups' CPU times allow: with `given_ms` 0, the smallest multiple of the
// resolution (at least one) not below lower_ms; otherwise `given_ms`, checked. The groups'
// verdicts are not read: only their expectations, flags and times.
TimeLimitDerivation derive_time_limit(const std::vector<RunGroup>& groups, const TimeRule& rule,
                                      std::int64_t given_ms);

// The verdict of a case that ran: `raw` as the run and judging found it (TLE when it was
// stopped), made TLE when its CPU time is over the time limit.
CaseVerdict apply_time_limit(CaseVerdict raw, std::int64_t cpu_ms, std::int64_t time_limit_ms);

// One subtask's result when a solution was judged on the problem's cases (`ovelan test`).
struct SubtaskScore {
    std::size_t cases = 0;   // the subtask's cases
    std::size_t passed = 0;  // of them, those judged accepted
    bool passed_whole = false;  // every case passed and every subtask it depends on passed whole
    double earned = 0;
    std::vector<std::size_t> failed_depends;  // the subtasks it depends on that did not pass whole
};

// Scores each subtask of `m` from `accepted` (one a case of m.cases; a case not judged is not
// accepted): all_or_nothing earns the score when every case passed, sum its share of the cases
// that passed; either earns nothing while a subtask it depends on has not passed whole (as
// Hydro's `if`, DMOJ's dependencies and Kattis' require_pass judge it).
std::vector<SubtaskScore> score_subtasks(const judge::ProblemModel& m, const std::vector<bool>& accepted);

}  // namespace ovelan::problem
