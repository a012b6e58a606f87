#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "judge/judge_configs.h"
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
         {SubtaskLoss::dependencies_copied, SubtaskLoss::shared_cases_copied, SubtaskLoss::checker_not_packed}},
        // Groups of folders with require_pass on all-or-nothing groups: as UOJ; a checker of
        // Kattis' protocol only.
        {"kattis",
         {0, 1, 2, 3, 3, 4, 5},
         {{2, 3}, {4, 5}, {6}},
         {{}, {0}, {1}},
         {SubtaskLoss::shared_cases_copied, SubtaskLoss::checker_not_packed}},
        // No dependencies, but a case may be listed by several subtasks: no copy of a file; its
        // special judge prints a score, so a testlib checker stays behind.
        {"syzoj",
         {0, 1, 2, 3, 4, 5},
         {{2, 3}, {2, 3, 4}, {2, 3, 4, 5}},
         {{}, {}, {}},
         {SubtaskLoss::dependencies_copied, SubtaskLoss::checker_not_packed}},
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

// Kattis' require_pass names only groups of pass-fail aggregation: C's dependency on B, scored
// case by case, becomes B's cases copied into C, and C requires what B requires.
TEST(SubtaskPlans, KattisCopiesTheCasesOfADependencyScoredCaseByCase) {
    ProblemModel m = three_subtasks();
    m.subtasks[1].rule = ScoreRule::sum;
    const SubtaskPlan plan = plan_subtasks("kattis", m);
    EXPECT_EQ(plan.case_order, (Positions{0, 1, 2, 3, 3, 4, 3, 4, 5}));
    ASSERT_EQ(plan.subtasks.size(), 3u);
    EXPECT_EQ(plan.subtasks[2].cases, (Positions{6, 7, 8}));
    EXPECT_EQ(plan.subtasks[1].depends, (Positions{0}));
    EXPECT_EQ(plan.subtasks[2].depends, (Positions{0}));
    EXPECT_EQ(plan.subtasks[1].rule, ScoreRule::sum);
    // Kattis has dependencies: the loss is the one kind of dependency it lacks.
    EXPECT_EQ(plan.losses, (std::vector<SubtaskLoss>{SubtaskLoss::partial_dependency_copied,
                                                     SubtaskLoss::shared_cases_copied, SubtaskLoss::checker_not_packed}));
}

// The shared case 3 (in A and B) as each package holds it: where a case belongs to one group,
// a copy under a name of its own; where groups may share, one file named twice.
TEST(SubtaskPackages, ASharedCaseIsCopiedOnlyWhereTheJudgeCannotShareIt) {
    const ProblemModel m = three_subtasks();
    std::vector<DataFile> files;
    for (const ProblemCase& c : m.cases) files.push_back({c.input, 1}), files.push_back({c.answer, 1});
    const struct {
        const char* judge;
        std::size_t copies;        // entries holding 3.in
        const char* config;        // a generated file, or "" for the setting
        std::size_t mentions;      // how often it names the shared case's entries
        const char* mentioned;
    } rows[] = {
        // Groups of folders, and A's cases copied into B and C for the dependencies: 3 copies.
        {"domjudge", 3, "problem.yaml", 1, "type: scoring"},
        // config.yml gives each numbered copy its own subtaskId.
        {"luogu", 3, "config.yml", 11, "subtaskId"},
        // One file, listed in A and in B.
        {"loj", 1, "", 2, "\"inputFile\": \"3.in\""},
        // No subtasks: the copy in B's run scores its own share.
        {"qduoj", 2, "", 7, ".in"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.judge);
        JudgeContext context;
        context.subtask_plan = plan_subtasks(r.judge, m);
        for (const std::size_t c : context.subtask_plan.case_order) {
            context.planned_files.emplace_back(m.cases[c].input, m.cases[c].answer);
        }
        const PackLayout layout = pack_layout(r.judge, files, context);
        std::size_t copies = 0;
        for (const PackLayout::File& f : layout.files) copies += f.name == "3.in";
        EXPECT_EQ(copies, r.copies);
        std::string text = layout.setting;
        for (const JudgeConfig& g : layout.generated) {
            if (g.file == r.config) text = g.text;
        }
        std::size_t mentions = 0;
        for (std::size_t at = text.find(r.mentioned); at != std::string::npos; at = text.find(r.mentioned, at + 1)) ++mentions;
        EXPECT_EQ(mentions, r.mentions) << text;
        EXPECT_TRUE(layout.left_out.empty());
    }
}

}  // namespace
}  // namespace ovelan::judge
