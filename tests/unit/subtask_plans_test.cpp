#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "judge/subtask_plans.h"

namespace ovelan::judge {
namespace {

using Positions = std::vector<std::size_t>;

// Two samples, then subtasks A {2, 3}, B {3, 4} depending on A (case 3 shared), C {5}
// depending on B; a testlib checker.
ProblemModel three_subtasks() {
    ProblemModel m;
    for (int c = 0; c < 6; ++c) m.cases.push_back({std::to_string(c) + ".in", std::to_string(c) + ".out", c < 2});
    m.subtasks = {{"A", 30, ScoreRule::all_or_nothing, {2, 3}, {}},
                  {"B", 30, ScoreRule::all_or_nothing, {3, 4}, {0}},
                  {"C", 40, ScoreRule::all_or_nothing, {5}, {1}}};
    m.checker = {ProgramStyle::testlib, "chk.cpp"};
    return m;
}

TEST(SubtaskPlans, EachJudgeGetsWhatItCanExpressAndIsToldWhatItLoses) {
    struct Row {
        const char* judge;
        Positions order;
        std::vector<Positions> groups;
        std::vector<Positions> depends;
        std::vector<SubtaskLoss> losses;
    };
    const Row rows[] = {
        {"hydro", {0, 1, 2, 3, 4, 5}, {{2, 3}, {3, 4}, {5}}, {{}, {0}, {1}}, {}},
        {"dmoj", {0, 1, 2, 3, 4, 5}, {{2, 3}, {3, 4}, {5}}, {{}, {0}, {1}}, {}},
        {"loj", {0, 1, 2, 3, 4, 5}, {{2, 3}, {3, 4}, {5}}, {{}, {0}, {1}}, {SubtaskLoss::set_in_editor}},
        // Runs of numbers: the shared case is copied into B's run.
        {"uoj", {0, 1, 2, 3, 3, 4, 5}, {{2, 3}, {4, 5}, {6}}, {{}, {0}, {1}}, {SubtaskLoss::shared_cases_copied}},
        // No dependencies: B gets A's cases, C gets A's and B's, each in a folder of its own.
        {"domjudge",
         {0, 1, 2, 3, 2, 3, 4, 2, 3, 4, 5},
         {{2, 3}, {4, 5, 6}, {7, 8, 9, 10}},
         {{}, {}, {}},
         {SubtaskLoss::dependencies_copied, SubtaskLoss::shared_cases_copied}},
        {"luogu",
         {0, 1, 2, 3, 2, 3, 4, 2, 3, 4, 5},
         {{2, 3}, {4, 5, 6}, {7, 8, 9, 10}},
         {{}, {}, {}},
         {SubtaskLoss::dependencies_copied, SubtaskLoss::shared_cases_copied, SubtaskLoss::no_checker_upload}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.judge);
        const SubtaskPlan plan = plan_subtasks(row.judge, three_subtasks());
        EXPECT_EQ(plan.case_order, row.order);
        ASSERT_EQ(plan.subtasks.size(), row.groups.size());
        for (std::size_t t = 0; t < row.groups.size(); ++t) {
            EXPECT_EQ(plan.subtasks[t].cases, row.groups[t]) << t;
            EXPECT_EQ(plan.subtasks[t].depends, row.depends[t]) << t;
        }
        EXPECT_EQ(plan.losses, row.losses);
        EXPECT_TRUE(plan.case_scores.empty());
    }
}

TEST(SubtaskPlans, AJudgeWithoutSubtasksSharesEachScoreOutOverItsCases) {
    const SubtaskPlan plan = plan_subtasks("qduoj", three_subtasks());
    EXPECT_EQ(plan.case_order, (Positions{0, 1, 2, 3, 3, 4, 5}));
    EXPECT_TRUE(plan.subtasks.empty());
    EXPECT_EQ(plan.case_scores, (std::vector<double>{0, 0, 15, 15, 15, 15, 40}));
    // QDUOJ's special judge is set in its problem form, not packed.
    EXPECT_EQ(plan.losses, (std::vector<SubtaskLoss>{SubtaskLoss::shared_cases_copied, SubtaskLoss::scores_per_case,
                                                     SubtaskLoss::no_checker_upload}));
    // Whole points that add up to the subtask's score.
    ProblemModel thirds = three_subtasks();
    thirds.subtasks[2].cases = {5, 4, 3};
    EXPECT_EQ(plan_subtasks("qduoj", thirds).case_scores.back(), 13);  // 40 as 14 + 13 + 13
}

TEST(SubtaskPlans, CopiesForADependencyAloneAreNoLossOfSharing) {
    ProblemModel m = three_subtasks();
    m.subtasks[1].cases = {4};
    m.checker = {};
    const SubtaskPlan plan = plan_subtasks("domjudge", m);
    EXPECT_EQ(plan.case_order, (Positions{0, 1, 2, 3, 2, 3, 4, 2, 3, 4, 5}));
    EXPECT_EQ(plan.losses, (std::vector<SubtaskLoss>{SubtaskLoss::dependencies_copied}));
    // Without subtasks every judge numbers the cases as they are, and only a checker can be lost.
    m.subtasks.clear();
    m.checker = {ProgramStyle::testlib, "chk.cpp"};
    for (const char* judge : {"uoj", "qduoj", "luogu"}) {
        const SubtaskPlan flat = plan_subtasks(judge, m);
        EXPECT_EQ(flat.case_order, (Positions{0, 1, 2, 3, 4, 5})) << judge;
        EXPECT_EQ(flat.losses.empty(), std::string(judge) == "uoj") << judge;
    }
}

}  // namespace
}  // namespace ovelan::judge
