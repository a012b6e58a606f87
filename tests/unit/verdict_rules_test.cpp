// Expected verdicts (Kattis' permitted and required sets) and the time limit derived from them.
#include <gtest/gtest.h>

#include "problem/validator_bounds.h"
#include "problem/verdict_rules.h"

using namespace ovelan::problem;
using ovelan::judge::Expected;
using V = CaseVerdict;

namespace {

RunGroup group(const char* solution, Expected e, std::vector<std::int64_t> cpu, std::vector<V> verdicts,
               bool check_required = true) {
    RunGroup g;
    g.solution = solution;
    g.expected = e;
    g.check_required = check_required;
    for (std::size_t k = 0; k < cpu.size(); ++k) g.cases.push_back(k);
    g.cpu_ms = std::move(cpu);
    g.verdicts = std::move(verdicts);
    return g;
}

}  // namespace

TEST(VerdictRules, PermittedAndRequiredSets) {
    struct Row {
        Expected e;
        std::vector<V> verdicts;
        bool as_expected;
        V shown;
    };
    const Row rows[] = {
        {Expected::accepted, {V::AC, V::AC}, true, V::AC},
        {Expected::accepted, {V::AC, V::TLE, V::WA}, false, V::TLE},
        {Expected::wrong_answer, {V::AC, V::WA}, true, V::WA},
        {Expected::wrong_answer, {V::AC, V::AC}, false, V::AC},   // required WA never came
        {Expected::wrong_answer, {V::WA, V::TLE}, false, V::TLE},  // TLE not permitted
        {Expected::time_limit, {V::AC, V::TLE}, true, V::TLE},
        {Expected::time_limit, {V::WA, V::TLE}, false, V::WA},
        {Expected::time_limit_or_accepted, {V::AC, V::AC}, true, V::AC},
        {Expected::time_limit_or_accepted, {V::TLE}, true, V::TLE},
        {Expected::time_limit_or_accepted, {V::RTE}, false, V::RTE},
        {Expected::memory_limit, {V::MLE}, true, V::MLE},
        {Expected::runtime_error, {V::AC, V::RTE}, true, V::RTE},
        {Expected::rejected, {V::AC, V::MLE}, true, V::MLE},
        {Expected::rejected, {V::AC}, false, V::AC},
    };
    for (const Row& r : rows) {
        const RunGroup g = group("s", r.e, std::vector<std::int64_t>(r.verdicts.size(), 1), r.verdicts);
        const GroupOutcome o = judge_group(g);
        EXPECT_EQ(o.as_expected, r.as_expected) << expected_name(r.e) << " " << case_verdict_name(r.verdicts.back());
        EXPECT_EQ(o.shown, r.shown) << expected_name(r.e);
    }
    // A subtask's group of a time_limit solution need not TLE itself when only the whole is
    // required to.
    RunGroup part = group("s", Expected::time_limit, {5}, {V::AC}, false);
    EXPECT_TRUE(judge_group(part).as_expected);
}

TEST(TimeLimit, DerivedByKattisRuleWithEveryNumber) {
    const TimeRule rule;  // 2.0, 1.5, 1 s
    std::vector<RunGroup> groups = {
        group("std.cpp", Expected::accepted, {100, 420, 300}, {}),
        group("wa.cpp", Expected::wrong_answer, {50, 60}, {}),
        group("slow.cpp", Expected::time_limit, {200, 5000}, {}),
        group("brute.py", Expected::time_limit, {100, 3100}, {}),
        group("near.cpp", Expected::time_limit_or_accepted, {9000}, {}),  // bounds nothing
    };
    TimeLimitDerivation d = derive_time_limit(groups, rule, 0);
    EXPECT_EQ(d.slowest_accepted.solution, "std.cpp");
    EXPECT_EQ(d.slowest_accepted.case_index, 1u);
    EXPECT_EQ(d.slowest_accepted.cpu_ms, 420);
    EXPECT_DOUBLE_EQ(d.lower_ms, 840);
    EXPECT_EQ(d.time_limit_ms, 1000);  // 840 rounded up to a whole second
    EXPECT_EQ(d.fastest_too_slow.solution, "brute.py");
    EXPECT_NEAR(d.upper_ms, 3100 / 1.5, 1e-9);
    EXPECT_TRUE(d.fits);
    EXPECT_FALSE(d.given);

    // A given limit is checked on both sides.
    EXPECT_FALSE(derive_time_limit(groups, rule, 500).fits);   // below 840
    EXPECT_TRUE(derive_time_limit(groups, rule, 2000).fits);   // 2000 × 1.5 ≤ 3100
    EXPECT_FALSE(derive_time_limit(groups, rule, 3000).fits);  // 3000 × 1.5 > 3100

    // No limit fits when the too-slow solution is not slow enough.
    groups[3].cpu_ms = {100, 1200};
    d = derive_time_limit(groups, rule, 0);
    EXPECT_EQ(d.time_limit_ms, 1000);
    EXPECT_FALSE(d.fits);

    // A finer resolution, and at least one step when nothing bounds it from below.
    TimeRule fine;
    fine.time_resolution = 0.1;
    EXPECT_EQ(derive_time_limit({group("a", Expected::accepted, {420}, {})}, fine, 0).time_limit_ms, 900);
    EXPECT_EQ(derive_time_limit({}, rule, 0).time_limit_ms, 1000);
    EXPECT_EQ(apply_time_limit(V::WA, 1001, 1000), V::TLE);
    EXPECT_EQ(apply_time_limit(V::WA, 1000, 1000), V::WA);
}

TEST(ValidatorBounds, MergesLogsAndNamesTheBoundsNoInputReached) {
    std::map<std::string, VariableBounds> bounds;
    merge_overview_log("\"n\": min-value-hit\n\"a[i]\":\nconstant-bounds \"n\": 1 200000\n"
                       "constant-bounds \"a[i]\": ? 1000000000\nfeature \"tree\": hit\n",
                       bounds);
    merge_overview_log("\"a[i]\": max-value-hit\r\n\"n\":\n", bounds);
    ASSERT_EQ(bounds.size(), 2u);
    const std::vector<MissedBound> missed = missed_bounds(bounds);
    ASSERT_EQ(missed.size(), 2u);
    EXPECT_EQ(missed[0].variable, "n");
    EXPECT_TRUE(missed[0].maximum);
    EXPECT_EQ(missed[0].value, "200000");
    EXPECT_EQ(missed[1].variable, "a[i]");
    EXPECT_FALSE(missed[1].maximum);
    EXPECT_EQ(missed[1].value, "");
}

TEST(SubtaskScores, DependenciesAndRules) {
    ovelan::judge::ProblemModel m;
    m.cases.resize(6);
    auto subtask = [](const char* name, double score, std::vector<std::size_t> cases, std::vector<std::size_t> depends,
                      ovelan::judge::ScoreRule rule = ovelan::judge::ScoreRule::all_or_nothing) {
        ovelan::judge::Subtask t;
        t.name = name;
        t.score = score;
        t.cases = std::move(cases);
        t.depends = std::move(depends);
        t.rule = rule;
        return t;
    };
    // a: cases 0 1; b: 2 3, after a; c: 1 4, after b (a shared case); d: 5, summed.
    m.subtasks = {subtask("a", 20, {0, 1}, {}), subtask("b", 30, {2, 3}, {0}), subtask("c", 40, {1, 4}, {1}),
                  subtask("d", 10, {4, 5}, {}, ovelan::judge::ScoreRule::sum)};
    struct Row {
        std::vector<bool> accepted;
        std::vector<double> earned;
        std::vector<std::vector<std::size_t>> failed_depends;
    };
    const Row rows[] = {
        {{true, true, true, true, true, true}, {20, 30, 40, 10}, {{}, {}, {}, {}}},
        // a fails: b earns nothing though its cases pass, and so does c after b.
        {{false, true, true, true, true, true}, {0, 0, 0, 10}, {{}, {0}, {1}, {}}},
        // b fails on its own: c depends on it; d shares out its score.
        {{true, true, true, false, true, false}, {20, 0, 0, 5}, {{}, {}, {1}, {}}},
        // A case not judged (the list too short) is not accepted.
        {{true, true, true, true}, {20, 30, 0, 0}, {{}, {}, {}, {}}},
    };
    for (const Row& row : rows) {
        const std::vector<SubtaskScore> scores = score_subtasks(m, row.accepted);
        ASSERT_EQ(scores.size(), 4u);
        for (std::size_t t = 0; t < 4; ++t) {
            EXPECT_DOUBLE_EQ(scores[t].earned, row.earned[t]) << t;
            EXPECT_EQ(scores[t].failed_depends, row.failed_depends[t]) << t;
        }
    }
}
