// QDUOJ: its reading of an archive and the scores per case to enter in its form.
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

// QDUOJ, QingdaoU/OnlineJudge problem/views/admin.py (commit
// d4b3a42f945f752c0188e3dfd6dc87b7bb9b3ea2), filter_name_list: only 1.in with 1.out, 2.in with
// 2.out and so on, from 1, stopping at the first number missing; no case at all is refused
// ("Empty file").
JudgeVerdict qduoj_verdict(const std::vector<ArchiveEntry>& entries, const JudgeContext&) {
    const OwnReading own(entries);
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
        v.reason_code = "qduoj-names";
        if (!own.paired.empty()) v.pack_fix = text::fix_pack_rename_qduoj;
    }
    return v;
}

// QDUOJ (QingdaoU/OnlineJudge df873278ab1b29510aa3a0979677d7aa9a53ca0e, problem/serializers.py
// CreateTestCaseScoreSerializer: a whole score of at least 0 per case, entered in the problem's
// form in OI mode, not read from the archive): the cases numbered from 1, each with its share
// of its subtask's score, to enter by hand.
void qduoj_package(const std::vector<TestCase>& cases, const JudgeContext& context, PackLayout& layout) {
    numbered_files(cases, layout);
    const std::vector<double>& points = context.subtask_plan.case_scores;
    for (std::size_t p = 0; p < cases.size(); ++p) {
        const std::string k = std::to_string(p + 1);
        layout.setting += k + ".in " + k + ".out " + std::to_string(std::llround(points[p])) + "\n";
    }
}

// QDUOJ takes 1.in with 1.out and so on; with a scored plan, each case's score to enter.
void qduoj_lay_out(const std::vector<TestCase>& packed, const JudgeContext& context, PackLayout& layout) {
    std::vector<TestCase> cases;
    if (scored_planned_cases(packed, context, cases)) {
        qduoj_package(cases, context, layout);
        return;
    }
    numbered_files(packed, layout);
}

// No subtasks, a score per case in OI mode (QingdaoU/OnlineJudge
// df873278ab1b29510aa3a0979677d7aa9a53ca0e, problem/views/admin.py `test_case_score`); the
// special judge is source code in the problem's form (problem/serializers.py spj_code).
JudgeAbilities qduoj_abilities() {
    JudgeAbilities a;
    a.subtasks = false;
    a.dependencies = false;
    a.checker_upload = false;
    return a;
}

bool qduoj_checker_travels(ProgramStyle, const std::string&) { return false; }

}  // namespace

const JudgeRow& qduoj_judge() {
    static const JudgeRow row{"qduoj", text::source_qduoj, qduoj_verdict, qduoj_lay_out, qduoj_checker_travels,
                              qduoj_abilities()};
    return row;
}

}  // namespace ovelan::judge
