/*
 * Builds the view of a problem that pack writes for a judge. packed_model renames a package's
 * cases to the N.in/N.out names the archive uses. fill_packed_context fills the judge context from
 * that renamed model. Limits come from the model only where the context has none. The checker's
 * source is read only when the judge's package carries it and no checker was given. The subtask
 * plan is made over the renamed cases, so planned_files name the packed entries rather than the
 * package's own paths.
 */
#include "cli/packed_problem.h"

#include "cli/build_cache.h"
#include "cli/cli_support.h"
#include "judge/subtask_plans.h"
#include "zip/zip_file_state.h"

namespace ovelan::cli {

judge::ProblemModel packed_model(const ProblemSource& source) {
    judge::ProblemModel m = source.model;
    if (!is_package(source.kind)) return m;
    for (std::size_t k = 0; k < m.cases.size(); ++k) {
        m.cases[k].input = std::to_string(k + 1) + ".in";
        // Inputs are always renamed, so the third case becomes 3.in. A case without an answer
        // keeps its empty answer, so the model never names an N.out that choose_entries skips.
        if (!m.cases[k].answer.empty()) m.cases[k].answer = std::to_string(k + 1) + ".out";
    }
    return m;
}

int fill_packed_context(const ProblemSource& source, const std::string& data_dir, const std::string& judge,
                        judge::JudgeContext& context, std::string& failed) {
    const judge::ProblemModel m = packed_model(source);
    // The problem's limits, unless given on the command line.
    if (!context.time_limit_ms && m.time_limit_ms > 0) context.time_limit_ms = static_cast<std::uint64_t>(m.time_limit_ms);
    if (!context.memory_limit_mb && m.memory_limit_mib > 0) {
        context.memory_limit_mb = static_cast<std::uint64_t>(m.memory_limit_mib);
    }
    // The checker's source is read only when the model has a checker and checker_travels says this
    // judge's package carries it.
    const bool checker_packed = m.checker.style != judge::ProgramStyle::none &&
                                judge::checker_travels(judge, m.checker.style, m.checker.source);
    if (checker_packed && !context.checker_given) {
        const std::string path = join_path(data_dir, m.checker.source);
        if (const int e = read_whole_file(path, context.checker_source)) {
            failed = path;
            return e;
        }
        context.checker_given = true;
        context.checker_style = m.checker.style;
        // Judges find the checker by its file name among the data.
        const std::size_t slash = m.checker.source.find_last_of("/\\");
        context.checker_name = slash == std::string::npos ? m.checker.source : m.checker.source.substr(slash + 1);
        // DMOJ compiles the checker beside init.yml, with the testlib.h beside it when there is one.
        const std::string header = join_path(data_dir, m.checker.source.substr(0, slash + 1) + "testlib.h");
        FileState header_state;
        if (judge == "dmoj" && file_state(header, true, header_state) == 0 && header_state.regular) {
            if (const int e = read_whole_file(header, context.testlib_header)) {
                failed = header;
                return e;
            }
        }
    }
    context.subtask_plan = judge::plan_subtasks(judge, m);
    context.planned_files.clear();
    // planned_files follows the plan's case order, not the model's, with each pair holding the
    // packed input and answer names.
    for (const std::size_t c : context.subtask_plan.case_order) {
        context.planned_files.emplace_back(m.cases[c].input, m.cases[c].answer);
    }
    return 0;
}

}  // namespace ovelan::cli
