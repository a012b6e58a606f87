// What `pack --judge` makes of the problem a folder holds, besides copying its files: the cases
// under the names the package packs them by, and the judge's context (limits, checker, plan of
// the subtasks). One place, so `check` judges each judge's package as `pack` writes it.
#pragma once

#include <string>
#include <vector>

#include "cli/problem_source.h"
#include "judge/judges.h"
#include "judge/problem_model.h"

namespace ovelan::cli {

// The model of `source` with a package's cases named as pack lays them out (N.in, N.out, N from
// 1 in the model's order); a problem file's model as it is.
judge::ProblemModel packed_model(const ProblemSource& source);

// Fills `context` for `judge` as pack writes the problem of `source` (not plain), whose files
// are under `data_dir`: the problem's limits where the context has none, the checker's source
// (and DMOJ's testlib.h beside it) when the judge's package carries it and no --checker was
// given, and the judge's plan of the subtasks over packed_model(source) with each planned
// case's files. Returns 0, or the errno with the path in `failed` when the checker cannot be read.
int fill_packed_context(const ProblemSource& source, const std::string& data_dir, const std::string& judge,
                        judge::JudgeContext& context, std::string& failed);

}  // namespace ovelan::cli
