// How each judge gets a problem's subtasks: which cases it numbers in which order, the groups
// it is told of, and what it cannot express as written (once per kind of loss), so that pack
// writes a package the judge scores as the setter meant, and check and pack say what differs.
// Pure: a problem model in, a plan out.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "judge/problem_model.h"

namespace ovelan::judge {

// What a judge cannot express of a problem as written, and what the plan does instead.
enum class SubtaskLoss {
    dependencies_copied,  // no dependencies: the cases of every subtask depended on are copied
                          // into the subtask that depends on it, and judged again there
    partial_dependency_copied,  // a dependency may name only a subtask scored all or nothing: the
                                // cases of one scored case by case that another depends on are
                                // copied into it, and judged again there
    shared_cases_copied,  // a case belongs to one group only: a case shared by subtasks is
                          // copied, once for each further subtask
    scores_per_case,      // no subtasks: each subtask's score is shared out over its cases, so
                          // neither all-or-nothing scoring nor dependencies are kept
    partial_scores_lost,  // a subtask scores all or nothing: one scored case by case is so too
    no_checker_upload,    // the checker cannot travel in the package: it is set up by hand
    checker_not_packed,   // the judge takes checkers in its package, but not this one (its
                          // protocol or language): it is set up by hand
    set_in_editor,        // subtasks are set in the judge's web editor: a setting to paste
};

// A subtask as the judge gets it.
struct PlannedSubtask {
    std::string name;
    double score = 0;
    ScoreRule rule = ScoreRule::all_or_nothing;
    std::vector<std::size_t> cases;    // positions in SubtaskPlan::case_order
    std::vector<std::size_t> depends;  // subtasks the judge checks itself (earlier positions)
};

struct SubtaskPlan {
    // The model's case index of each case the judge numbers, in its order; a copied case
    // appears again. Samples (cases in no subtask) come first, as in the model.
    std::vector<std::size_t> case_order;
    std::vector<PlannedSubtask> subtasks;  // empty when the problem has none or the judge has none
    std::vector<double> case_scores;       // for a judge that scores cases, not subtasks: whole points, one
                                           // per case_order entry (samples 0); otherwise empty
    std::vector<SubtaskLoss> losses;       // each kind once, in the order of the enum
};

// `total` shared out over `n` parts as whole numbers that add up to `total` rounded, the
// larger parts first (QDUOJ and Luogu score cases in whole points).
std::vector<long long> whole_shares(double total, std::size_t n);

// The plan of `judge` (a name of known_judges()) for `model`. A model without subtasks gives
// its cases in order, with no groups and no loss but the checker's (when the model has one and
// the judge takes none in a package). An unknown judge gets the cases in order and no loss.
SubtaskPlan plan_subtasks(const std::string& judge, const ProblemModel& model);

}  // namespace ovelan::judge
