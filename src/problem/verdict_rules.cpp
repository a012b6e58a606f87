// Expected verdicts and the time limit, by Kattis' rules (see the header for the source).
#include "problem/verdict_rules.h"

#include <algorithm>
#include <cmath>

namespace ovelan::problem {

namespace {

using judge::Expected;

unsigned bit(CaseVerdict v) { return 1u << static_cast<unsigned>(v); }

constexpr unsigned kAll = 0x1f;

// The permitted and required sets of each expectation ("Default directories" of that format document, with
// MLE for memory_limit and the two Polygon-style names, rejected and time_limit_or_accepted).
unsigned permitted_set(Expected e) {
    switch (e) {
        case Expected::accepted: return bit(CaseVerdict::AC);
        case Expected::wrong_answer: return bit(CaseVerdict::AC) | bit(CaseVerdict::WA);
        case Expected::time_limit:
        case Expected::time_limit_or_accepted: return bit(CaseVerdict::AC) | bit(CaseVerdict::TLE);
        case Expected::memory_limit: return bit(CaseVerdict::AC) | bit(CaseVerdict::MLE);
        case Expected::runtime_error: return bit(CaseVerdict::AC) | bit(CaseVerdict::RTE);
        case Expected::rejected: return kAll;
    }
    return kAll;
}

unsigned required_set(Expected e) {
    switch (e) {
        case Expected::accepted:
        case Expected::time_limit_or_accepted: return 0;
        case Expected::wrong_answer: return bit(CaseVerdict::WA);
        case Expected::time_limit: return bit(CaseVerdict::TLE);
        case Expected::memory_limit: return bit(CaseVerdict::MLE);
        case Expected::runtime_error: return bit(CaseVerdict::RTE);
        case Expected::rejected: return kAll & ~bit(CaseVerdict::AC);
    }
    return 0;
}

}  // namespace

const char* case_verdict_name(CaseVerdict v) {
    switch (v) {
        case CaseVerdict::AC: return "AC";
        case CaseVerdict::WA: return "WA";
        case CaseVerdict::TLE: return "TLE";
        case CaseVerdict::MLE: return "MLE";
        case CaseVerdict::RTE: return "RTE";
    }
    return "?";
}

const char* expected_name(Expected e) {
    switch (e) {
        case Expected::accepted: return "accepted";
        case Expected::wrong_answer: return "wrong_answer";
        case Expected::time_limit: return "time_limit";
        case Expected::memory_limit: return "memory_limit";
        case Expected::runtime_error: return "runtime_error";
        case Expected::rejected: return "rejected";
        case Expected::time_limit_or_accepted: return "time_limit_or_accepted";
    }
    return "?";
}

bool permits(Expected e, CaseVerdict v) { return (permitted_set(e) & bit(v)) != 0; }
bool requires_verdict(Expected e, CaseVerdict v) { return (required_set(e) & bit(v)) != 0; }
bool requires_any(Expected e) { return required_set(e) != 0; }

GroupOutcome judge_group(const RunGroup& g) {
    GroupOutcome o;
    bool met_requirement = false, shown_set = false;
    for (std::size_t k = 0; k < g.cases.size(); ++k) {
        const CaseVerdict v = g.verdicts[k];
        if (k == 0 || g.cpu_ms[k] > o.slowest_ms) {
            o.slowest_ms = g.cpu_ms[k];
            o.slowest_case = g.cases[k];
        }
        met_requirement = met_requirement || requires_verdict(g.expected, v);
        if (g.check_permitted && !permits(g.expected, v)) {
            if (o.as_expected) o.shown = v;
            o.as_expected = false;
            shown_set = true;
        } else if (!shown_set && v != CaseVerdict::AC) {
            o.shown = v;
            shown_set = true;
        }
    }
    if (g.check_required && requires_any(g.expected) && !met_requirement) o.as_expected = false;
    return o;
}

TimeLimitDerivation derive_time_limit(const std::vector<RunGroup>& groups, const TimeRule& rule,
                                      std::int64_t given_ms) {
    TimeLimitDerivation d;
    d.resolution_ms = std::max<std::int64_t>(1, std::llround(rule.time_resolution * 1000));
    for (const RunGroup& g : groups) {
        if (g.cases.empty()) continue;
        std::size_t slowest = 0;
        for (std::size_t k = 1; k < g.cases.size(); ++k) {
            if (g.cpu_ms[k] > g.cpu_ms[slowest]) slowest = k;
        }
        const TimeBound bound{true, g.solution, g.group, g.cases[slowest], g.cpu_ms[slowest]};
        // Lower bound: a group not permitted to TLE at all. Upper bound: a group required to
        // TLE (and only TLE) on at least one case.
        if (g.check_permitted && !permits(g.expected, CaseVerdict::TLE)) {
            if (!d.slowest_accepted.present || bound.cpu_ms > d.slowest_accepted.cpu_ms) d.slowest_accepted = bound;
        }
        if (g.check_required && g.expected == Expected::time_limit) {
            if (!d.fastest_too_slow.present || bound.cpu_ms < d.fastest_too_slow.cpu_ms) d.fastest_too_slow = bound;
        }
    }
    d.lower_ms = static_cast<double>(d.slowest_accepted.cpu_ms) * rule.ac_to_time_limit;
    d.upper_ms = static_cast<double>(d.fastest_too_slow.cpu_ms) / rule.time_limit_to_tle;
    d.given = given_ms != 0;
    if (d.given) {
        d.time_limit_ms = given_ms;
    } else {
        const auto steps = static_cast<std::int64_t>(std::ceil(d.lower_ms / static_cast<double>(d.resolution_ms) - 1e-9));
        d.time_limit_ms = std::max<std::int64_t>(1, steps) * d.resolution_ms;
    }
    const double tl = static_cast<double>(d.time_limit_ms);
    d.fits = tl + 1e-9 >= d.lower_ms && (!d.fastest_too_slow.present || tl <= d.upper_ms + 1e-9);
    return d;
}

CaseVerdict apply_time_limit(CaseVerdict raw, std::int64_t cpu_ms, std::int64_t time_limit_ms) {
    return cpu_ms > time_limit_ms ? CaseVerdict::TLE : raw;
}

std::vector<SubtaskScore> score_subtasks(const judge::ProblemModel& m, const std::vector<bool>& accepted) {
    std::vector<SubtaskScore> scores(m.subtasks.size());
    for (std::size_t t = 0; t < m.subtasks.size(); ++t) {
        const judge::Subtask& subtask = m.subtasks[t];
        SubtaskScore& s = scores[t];
        s.cases = subtask.cases.size();
        for (const std::size_t i : subtask.cases) s.passed += i < accepted.size() && accepted[i] ? 1 : 0;
        // A subtask depends only on earlier ones, whose result is known by now.
        for (const std::size_t d : subtask.depends) {
            if (d >= t || !scores[d].passed_whole) s.failed_depends.push_back(d);
        }
        const bool all = s.passed == s.cases;
        s.passed_whole = all && s.failed_depends.empty();
        if (!s.failed_depends.empty() || s.cases == 0) continue;
        s.earned = subtask.rule == judge::ScoreRule::sum ? subtask.score * static_cast<double>(s.passed) /
                                                               static_cast<double>(s.cases)
                   : all                                 ? subtask.score
                                                         : 0;
    }
    return scores;
}

}  // namespace ovelan::problem
