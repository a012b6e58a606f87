#include "judge/subtask_plans.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>

#include "judge/judges/judge_row.h"

namespace ovelan::judge {
namespace {

// What `judge` can express, from its row (each judge's file says why); everything for a
// judge that has none.
JudgeAbilities abilities_of(const std::string& judge) {
    const JudgeRow* row = find_judge_row(judge);
    return row ? row->abilities : JudgeAbilities();
}

// The subtasks `t` depends on, directly or through others, each once, earliest first.
std::vector<std::size_t> all_depended_on(const ProblemModel& m, std::size_t t) {
    std::set<std::size_t> found;
    std::vector<std::size_t> todo = m.subtasks[t].depends;
    while (!todo.empty()) {
        const std::size_t d = todo.back();
        todo.pop_back();
        if (d >= m.subtasks.size() || !found.insert(d).second) continue;
        todo.insert(todo.end(), m.subtasks[d].depends.begin(), m.subtasks[d].depends.end());
    }
    return {found.begin(), found.end()};
}

void note(SubtaskPlan& plan, SubtaskLoss loss) {
    if (std::find(plan.losses.begin(), plan.losses.end(), loss) == plan.losses.end()) plan.losses.push_back(loss);
}

}  // namespace

std::vector<long long> whole_shares(double total, std::size_t n) {
    std::vector<long long> shares(n, 0);
    if (n == 0) return shares;
    const long long whole = std::llround(total);
    const long long each = whole / static_cast<long long>(n);
    const long long rest = whole - each * static_cast<long long>(n);
    for (std::size_t i = 0; i < n; ++i) shares[i] = each + (static_cast<long long>(i) < rest ? 1 : 0);
    return shares;
}

SubtaskPlan plan_subtasks(const std::string& judge, const ProblemModel& m) {
    const JudgeAbilities a = abilities_of(judge);
    SubtaskPlan plan;
    if (m.checker.style != ProgramStyle::none && !a.checker_upload) {
        note(plan, SubtaskLoss::no_checker_upload);
    } else if (m.checker.style != ProgramStyle::none && is_known_judge(judge) &&
               !checker_travels(judge, m.checker.style, m.checker.source)) {
        note(plan, SubtaskLoss::checker_not_packed);
    }

    // Samples first: the cases in no subtask, in the model's order.
    std::vector<bool> in_subtask(m.cases.size(), false);
    for (const Subtask& t : m.subtasks) {
        for (const std::size_t c : t.cases) {
            if (c < in_subtask.size()) in_subtask[c] = true;
        }
    }
    if (m.subtasks.empty()) {
        for (std::size_t c = 0; c < m.cases.size(); ++c) plan.case_order.push_back(c);
        return plan;
    }
    for (std::size_t c = 0; c < m.cases.size(); ++c) {
        if (!in_subtask[c]) plan.case_order.push_back(c);
    }
    if (a.set_in_editor) note(plan, SubtaskLoss::set_in_editor);

    // Each subtask's cases as the judge must list them: with the cases of the subtasks it
    // depends on first where the judge has no dependencies.
    std::vector<std::vector<std::size_t>> wanted(m.subtasks.size());
    std::vector<std::vector<std::size_t>> kept(m.subtasks.size());  // the dependencies the judge checks
    for (std::size_t t = 0; t < m.subtasks.size(); ++t) {
        std::vector<std::size_t> copied_from;
        if (!a.dependencies && a.subtasks && !m.subtasks[t].depends.empty()) {
            copied_from = all_depended_on(m, t);
        } else if (a.dependencies && !a.depend_on_partial) {
            // A subtask scored case by case cannot be depended on: its cases are copied in, and
            // what it depends on is followed.
            std::set<std::size_t> seen, copied, checked;
            std::vector<std::size_t> todo = m.subtasks[t].depends;
            while (!todo.empty()) {
                const std::size_t d = todo.back();
                todo.pop_back();
                if (d >= m.subtasks.size() || !seen.insert(d).second) continue;
                if (m.subtasks[d].rule == ScoreRule::sum) {
                    copied.insert(d);
                    todo.insert(todo.end(), m.subtasks[d].depends.begin(), m.subtasks[d].depends.end());
                } else {
                    checked.insert(d);
                }
            }
            copied_from.assign(copied.begin(), copied.end());
            kept[t].assign(checked.begin(), checked.end());
        } else {
            kept[t] = m.subtasks[t].depends;
        }
        if (!copied_from.empty()) {
            note(plan, a.dependencies ? SubtaskLoss::partial_dependency_copied : SubtaskLoss::dependencies_copied);
        }
        for (const std::size_t d : copied_from) {
            for (const std::size_t c : m.subtasks[d].cases) {
                if (std::find(wanted[t].begin(), wanted[t].end(), c) == wanted[t].end()) wanted[t].push_back(c);
            }
        }
        for (const std::size_t c : m.subtasks[t].cases) {
            if (c < m.cases.size() && std::find(wanted[t].begin(), wanted[t].end(), c) == wanted[t].end()) {
                wanted[t].push_back(c);
            }
        }
    }

    // Positions in the judge's numbering. Where cases may be shared, or the groups need not be
    // runs of numbers, a case keeps one position; otherwise each subtask gets its own run and a
    // case met again is copied.
    const bool runs = a.contiguous || !a.shared_cases || !a.subtasks;
    std::vector<std::size_t> position(m.cases.size(), SIZE_MAX);
    if (!runs) {
        for (std::size_t c = 0; c < m.cases.size(); ++c) {
            if (in_subtask[c]) {
                position[c] = plan.case_order.size();
                plan.case_order.push_back(c);
            }
        }
    }
    for (std::size_t t = 0; t < m.subtasks.size(); ++t) {
        PlannedSubtask s;
        s.name = m.subtasks[t].name;
        s.score = m.subtasks[t].score;
        s.rule = m.subtasks[t].rule;
        if (s.rule == ScoreRule::sum && !a.partial && a.subtasks) {
            note(plan, SubtaskLoss::partial_scores_lost);
            s.rule = ScoreRule::all_or_nothing;
        }
        if (a.dependencies) s.depends = kept[t];
        for (const std::size_t c : wanted[t]) {
            if (runs) {
                if (position[c] != SIZE_MAX) note(plan, SubtaskLoss::shared_cases_copied);
                position[c] = plan.case_order.size();
                plan.case_order.push_back(c);
            }
            s.cases.push_back(position[c]);
        }
        plan.subtasks.push_back(std::move(s));
    }
    // A copy made only for a dependency is no loss of sharing: tell dependencies alone then.
    const auto noted = [&](SubtaskLoss loss) { return std::find(plan.losses.begin(), plan.losses.end(), loss) != plan.losses.end(); };
    if (noted(SubtaskLoss::dependencies_copied) || noted(SubtaskLoss::partial_dependency_copied)) {
        std::vector<std::size_t> owners(m.cases.size(), 0);
        for (const Subtask& t : m.subtasks) {
            for (const std::size_t c : t.cases) {
                if (c < owners.size()) ++owners[c];
            }
        }
        if (std::none_of(owners.begin(), owners.end(), [](std::size_t n) { return n > 1; })) {
            plan.losses.erase(std::remove(plan.losses.begin(), plan.losses.end(), SubtaskLoss::shared_cases_copied),
                              plan.losses.end());
        }
    }

    if (!a.subtasks) {
        // Each case carries its share of its subtask's score; the groups go.
        note(plan, SubtaskLoss::scores_per_case);
        plan.case_scores.assign(plan.case_order.size(), 0);
        for (const PlannedSubtask& s : plan.subtasks) {
            const std::vector<long long> shares = whole_shares(s.score, s.cases.size());
            for (std::size_t i = 0; i < s.cases.size(); ++i) plan.case_scores[s.cases[i]] += static_cast<double>(shares[i]);
        }
        plan.subtasks.clear();
    }
    std::sort(plan.losses.begin(), plan.losses.end());
    return plan;
}

}  // namespace ovelan::judge
