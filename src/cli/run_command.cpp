// ovelan run: runs a solution on every case that has an input (or those of --cases) and
// writes what it prints to the case's output file (in a problem folder, the answer's file that
// ovelan.toml names and build writes).
#include <map>
#include <ostream>

#include "cli/cli_support.h"
#include "cli/program_options.h"
#include "judge/test_data.h"
#include "text/judge_texts.h"
#include "text/printable.h"

namespace ovelan::cli {

int run_run_command(const ProgramOptions& o, std::ostream& out, std::ostream& err) {
    std::vector<judge::TestCase> found;
    ProblemSource source;
    if (const int status = folder_cases(o, found, source, err)) return status;
    if (source.from_archive) {
        err << text::package_archive_not_written << printable_name(o.dir) << '\n';
        return 2;
    }
    // In a problem folder, a case of ovelan.toml gets its output where build writes its answer.
    std::map<std::string, std::string> answer_of;
    for (const judge::ProblemCase& c : source.model.cases) {
        if (!c.answer.empty()) answer_of[c.input] = c.answer;
    }

    std::vector<std::string> argv;
    std::vector<BatchCase> cases;
    for (const judge::TestCase& t : found) {
        BatchCase c;
        c.number = t.number;
        c.name = t.input;
        // The output of the same stem: the .out, or the .ans the case already has instead.
        const auto answer = answer_of.find(t.input);
        c.target = answer != answer_of.end() ? answer->second
                   : t.output.empty()        ? judge::stem_of(t.input) + ".out"
                                             : t.output;
        // A Polygon package's case without its answer gets it where Polygon puts answers.
        if (t.output.empty() && source.kind == ProblemSourceKind::polygon) c.target = t.input + ".a";
        c.job.input_path = join_path(source.root, t.input);
        c.job.output_path = join_path(source.root, c.target);
        c.job.limits = {o.time_limit_ms != 0 ? o.time_limit_ms : 5000, o.memory_mib << 10, o.output_mib << 20};
        cases.push_back(std::move(c));
    }
    if (cases.empty()) {
        err << text::program_no_cases << '\n';
        if (o.json) report_no_cases_json(true, out);
        return 2;
    }
    if (const int status = prepare_program(o.program[0], {o.program.begin() + 1, o.program.end()}, argv, err)) {
        return status;
    }
    std::size_t next = 0;
    return run_and_report(
        cases.size(),
        [&](BatchCase& c) {
            if (next == cases.size()) return false;
            c = std::move(cases[next++]);
            c.job.argv = argv;
            return true;
        },
        o.jobs != 0 ? o.jobs : run::processor_count(), o.json, true, out, err);
}

}  // namespace ovelan::cli
