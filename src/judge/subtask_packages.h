// The packages of a problem with subtasks for the judges whose layout then differs from a
// plain folder's: DOMjudge's and Kattis' groups, Luogu's config.yml, SYZOJ's data.yml, QDUOJ's
// scores per case and LibreOJ's judge info. Each reads the judge's subtask plan (JudgeContext::subtask_plan with its
// planned_files), so any source of a problem model feeds it. Pure: names and texts only.
#pragma once

#include <string>
#include <vector>

#include "judge/judges.h"
#include "judge/test_data.h"

namespace ovelan::judge {

// Lays out the planned cases of `context` for `judge` (domjudge, kattis, luogu, qduoj, loj or
// syzoj) into
// `layout`: files, generated configuration and the setting to enter by hand. `packed` are the
// folder's paired cases as the judge takes them (its output of each input). Returns false,
// leaving `layout` alone, when the judge has no such package, the context holds no plan, or
// a planned case is not among `packed`; the flat layout is used then.
bool lay_out_subtask_package(const std::string& judge, const std::vector<TestCase>& packed,
                             const JudgeContext& context, PackLayout& layout);

// Whether `judge`'s package carries a checker of `style` written in the file `source`: Hydro
// any; UOJ a C++ testlib checker (chk.cpp); DMOJ a testlib one (`bridged`, in any language it
// knows by the ending); DOMjudge and Kattis one of Kattis' protocol (output_validators/,
// output_validator/); LibreOJ a
// testlib one in C++ or Python; QDUOJ and Luogu none (set in the problem's form).
bool checker_travels(const std::string& judge, ProgramStyle style, const std::string& source);

}  // namespace ovelan::judge
