// The table of judges behind judges.h: a row per judge, each defined in that judge's file of
// src/judge/judges/ beside its reading, its layout and its configuration, and listed in the
// table of judges.cpp. Internal to src/judge.
#pragma once

#include <string>
#include <vector>

#include "judge/judges.h"
#include "judge/problem_model.h"
#include "judge/test_data.h"

namespace ovelan::judge {

// What a judge can express of subtasks in the package pack writes (plan_subtasks).
struct JudgeAbilities {
    bool subtasks = true;           // groups of cases with a score each
    bool dependencies = true;       // a subtask that counts only when others passed
    bool shared_cases = true;       // one case in several groups
    bool checker_upload = true;     // the checker travels in the package
    bool partial = true;            // a subtask scored case by case (ScoreRule::sum)
    bool contiguous = false;        // a group is a run of consecutive case numbers
    bool set_in_editor = false;     // the groups are entered in the judge's editor, not read
    bool depend_on_partial = true;  // a dependency may name a subtask scored case by case
};

// One judge: its name, where its rule comes from, how it reads an archive, how pack lays a
// folder out for it, and what it can express.
struct JudgeRow {
    const char* name;    // as --judge takes it
    const char* source;  // one line for the help text: the judge's repository and files
    // Its verdict on an archive holding `entries` in this order.
    JudgeVerdict (*verdict)(const std::vector<ArchiveEntry>& entries, const JudgeContext& context);
    // Lays out `packed` (at least one case: the folder's paired cases in natural order, each
    // file once, with the output this judge takes) into `layout`: files, generated and beside
    // configuration, the setting to enter by hand, renamed_for_encoding. Never left_out.
    void (*lay_out)(const std::vector<TestCase>& packed, const JudgeContext& context, PackLayout& layout);
    // Whether a checker of `style` in a file ending in `ending` (lower case, no dot) travels
    // in its package.
    bool (*checker_travels)(ProgramStyle style, const std::string& ending);
    JudgeAbilities abilities;
    bool prefers_ans = false;  // takes X.ans over X.out when an input has both
};

// The rows, in the order reports list the judges.
const std::vector<const JudgeRow*>& judge_rows();

// The row of the judge `name`; nullptr when there is none.
const JudgeRow* find_judge_row(const std::string& name);

// Each judge's row, defined in its file.
const JudgeRow& luogu_judge();
const JudgeRow& hydro_judge();
const JudgeRow& loj_judge();
const JudgeRow& uoj_judge();
const JudgeRow& dmoj_judge();
const JudgeRow& qduoj_judge();
const JudgeRow& domjudge_judge();
const JudgeRow& syzoj_judge();
const JudgeRow& kattis_judge();

}  // namespace ovelan::judge
