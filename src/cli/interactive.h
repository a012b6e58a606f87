// Interactive problems: one case's run of a solution against an interactor, its verdict, and the
// record of their exchange. What test and stress (and the problem file's build) share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

#include "cli/judging.h"
#include "run/run.h"

namespace ovelan::cli {

// An exchange's record is cut after this many bytes.
inline constexpr std::size_t kInteractionLogBytes = 1 << 20;

// Prepares the interactor of test and stress (`options.interactor`): compiled or found, its
// command with absolute paths (it starts in a folder of its own), its protocol
// (--interactor-style) and limits: --interactor-time-limit, or kInteractorTimeFactor times the
// solution's CPU time; the solution's memory and output limits. Returns 0, or the status to end
// with after saying why on `err` (as prepare_program).
int prepare_interactor(const ProgramOptions& options, const run::Limits& limits, JudgeSettings& interactor,
                       std::ostream& err);

// What one interactive case gives.
struct InteractiveRun {
    run::Result solution, interactor;
    Judgement judgement;     // interactive_judgement of the two
    int pipe_error = 0;      // the pipes could not be made (errno; ENOSYS where unsupported):
                             // nothing ran and nothing is judged
};

// Runs one interactive case: `solution` (its command) under `limits`, its standard output
// connected to the interactor's standard input and the interactor's standard output to its
// standard input; the interactor (`interactor.checker`, absolute paths, under
// `interactor.checker_limits`) started in `folder` (made here and removed with what it left) as
// its protocol says: testlib `INTERACTOR input output answer` (the output a file of `folder` the
// interactor may write; copied to `interactor_output` when that is not empty and the file
// exists), Kattis `INTERACTOR input answer feedback_dir/` (judgemessage.txt its comment). Each
// tree is killed when its program ends or passes a limit, and the solution's when the
// interactor ends (Result::stopped: judged by the interactor's verdict). With `log_path`, the exchange goes
// through a relay here and is written there (both directions with their times, a line per line
// written, LF or CR LF, cut after kInteractionLogBytes). Returns the runner's end: interrupted when Ctrl-C or a signal ended it
// (both trees killed, nothing judged).
run::BatchEnd run_interactive_case(const std::vector<std::string>& solution, const run::Limits& limits,
                                   const JudgeSettings& interactor, const std::string& folder,
                                   const std::string& input, const std::string& answer,
                                   const std::string& interactor_output, const std::string& log_path,
                                   InteractiveRun& result);

// The verdict of an interactive case from the solution's run and the interactor's judgement;
// `interactor_first` when the interactor ended before the solution. The interactor's comment is
// kept.
// testlib: the solution's TLE or MLE counts first, then a failure of the interactor, then the
// interactor's WA or points (it judged what it read; a solution that failed after that only met
// the end of the exchange, by SIGPIPE or a failed read), then the solution's other failures (the
// interactor's PE is then its reading the end of a dead solution's output), then the
// interactor's verdict.
// Kattis: as problemtools judges (a failure of the interactor, or its rejection when it ended
// first; then the solution's TLE or MLE, then its other failures but a SIGPIPE after the
// interactor ended; then the interactor's verdict).
Judgement interactive_judgement(CheckerStyle style, const run::Result& solution, const Judgement& interactor,
                                bool interactor_first);

// ovelan stress --interactor, once its programs are ready (absolute paths): round R runs the
// generator with R, then the reference and the candidate each against the interactor (one
// program at a time); the reference's interactor gets an empty answer, the candidate's the output
// file the interactor wrote while talking with the reference. The first round where either is
// not accepted ends it and is kept in stress-failed-R of the data folder (input.in,
// reference.out, and with --log the candidate's exchange.log). Returns as run_stress_command.
int run_interactive_stress(const ProgramOptions& options, const std::vector<std::string>& generator,
                           const std::vector<std::string>& reference, const std::vector<std::string>& candidate,
                           const run::Limits& limits, const run::Limits& generator_limits,
                           const std::string& scratch, std::ostream& out, std::ostream& err);

// The folder of a file's path ("." when it names none) and the file's name.
std::pair<std::string, std::string> folder_and_name(const std::string& path);

// One line of an exchange's record: the time in seconds since the start with three decimals,
// the direction (">" from the solution to the interactor, "<" back), and the line's bytes
// escaped as printable_name does; `complete` false for a last line without its line end, which
// is then marked.
std::string interaction_log_line(double seconds, bool from_solution, const std::string& line, bool complete);

}  // namespace ovelan::cli
