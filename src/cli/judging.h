// What test and stress share: judging one output against its answer (built-in comparison or a
// checker), the verdicts, and how a difference is shown and written as JSON.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "cli/program_options.h"
#include "cli/scratch.h"
#include "judge/output_compare.h"
#include "run/run.h"

namespace ovelan::cli {

// CPU-time limits: a solution's without -t (as run's), a checker's, and a stress generator's
// (as gen's).
inline constexpr std::int64_t kDefaultTimeLimitMs = 5000;
inline constexpr std::int64_t kCheckerTimeLimitMs = 10000;
inline constexpr std::int64_t kGeneratorTimeLimitMs = 10000;
// An interactor's CPU-time limit is this many times the solution's.
inline constexpr std::int64_t kInteractorTimeFactor = 10;

// A case's or a run's verdict, from the run and then the judging.
enum class JudgeVerdict {
    accepted,            // AC
    points,              // a testlib checker's points (quitp): neither accepted nor wrong
    wrong_answer,        // WA
    presentation_error,  // PE: a testlib checker's exit 2
    time_limit,       // TLE
    memory_limit,     // MLE
    output_limit,     // OLE
    runtime_error,    // RE
    failed_to_start,  // the program could not start
    checker_failed,   // the checker crashed, ran out of a limit or exited with a status its
                      // protocol does not know
};

// Every verdict, in the order reports list them.
inline constexpr JudgeVerdict kJudgeVerdicts[] = {
    JudgeVerdict::accepted,      JudgeVerdict::points,          JudgeVerdict::wrong_answer,
    JudgeVerdict::presentation_error, JudgeVerdict::time_limit, JudgeVerdict::memory_limit,
    JudgeVerdict::output_limit,  JudgeVerdict::runtime_error,   JudgeVerdict::failed_to_start,
    JudgeVerdict::checker_failed};

// The short word of a verdict: AC, WA, PE, TLE, MLE, OLE, RE, or the texts for points and the
// last two.
const char* verdict_text(JudgeVerdict v);
// The word in JSON: AC, points, WA, PE, TLE, MLE, OLE, RE, failed-to-start, checker-failed.
const char* verdict_json(JudgeVerdict v);
// The verdict of a run that did not end OK.
JudgeVerdict verdict_of_run(run::Verdict v);

// How outputs are judged: a checker (its command with absolute paths, empty for none) speaking
// its protocol, or the built-in comparison.
struct JudgeSettings {
    std::vector<std::string> checker;
    CheckerStyle style = CheckerStyle::testlib;
    judge::CompareMode mode = judge::CompareMode::tokens;
    run::Limits checker_limits;
};

// What test and stress set up once their programs are ready: the checker (compiled or found
// when one is named), the comparison mode, the solutions' and the checker's limits, and the
// scratch folder. Returns 0, or the status to end with after saying why on `err` (2; 130 when a
// compile was interrupted).
int prepare_judging(const ProgramOptions& o, JudgeSettings& settings, run::Limits& limits, ScratchFolder& scratch,
                    std::ostream& err);

// What judging one output found.
struct Judgement {
    JudgeVerdict verdict = JudgeVerdict::accepted;
    bool compared = false;          // the built-in comparison ran: `comparison` holds its result
    judge::Comparison comparison;
    std::string comment;            // the checker's word: testlib's first line of standard error,
                                    // or Kattis' judgemessage.txt (its first lines)
    std::string points;             // for points: the figure the checker gave ("0.5"), or empty
};

// Compares `output` with `answer` by the settings' mode. Returns 0, or the errno value of a
// file that could not be read, with its path in `failed`.
int compare_files(const std::string& answer, const std::string& output, judge::CompareMode mode,
                  Judgement& judgement, std::string& failed);

// The checker's job, started in `folder` (a new folder of the scratch folder, made here; when
// it cannot be made, the checker fails to start): testlib's `CHECKER input output answer`, or
// Kattis' `CHECKER input answer feedback_dir/` with the output on standard input (the feedback
// folder made inside `folder`). Paths are made absolute; its standard output is discarded.
run::Job checker_job(const JudgeSettings& settings, const std::string& folder, const std::string& input,
                     const std::string& output, const std::string& answer);

// The judgement of a checker's run by its protocol, given the text of Kattis' judgemessage.txt
// (empty for testlib, or when there is none).
// testlib (MikeMirzayanov/testlib testlib.h): exit 0 accepted, 1 wrong, 2 PE, 7 points (the
// figure after "points " on standard error), anything else or a crash a failure of the checker;
// the comment is the first line of standard error.
// Kattis (problemtools): exit 42 accepted, 43 wrong, anything else a failure of the checker; the
// comment is judgemessage.txt's first lines, or else standard error's first line.
// A failure without a comment has the run's figures as its comment.
Judgement checker_judgement(CheckerStyle style, const run::Result& result, const std::string& judge_message);

// Ends a checker's job that ran in `folder` (see checker_job): reads Kattis' judgemessage.txt,
// judges, and removes the folder with whatever the checker left in it.
Judgement finish_checker(const JudgeSettings& settings, const std::string& folder, const run::Result& result);

// Copies the file `from` to `dir`/`name` (written whole or not at all). Returns 0 or the errno
// value.
int copy_file_into(const std::string& from, const std::string& dir, const std::string& name);

// Makes the folder a failing stress round's files are kept in, stress-failed-ROUND in `dir`
// (stress-failed-ROUND-2, … when that exists). Returns its name, or empty after telling `err`
// why none could be made.
std::string make_kept_round_folder(const std::string& dir, std::uint64_t round, std::ostream& err);

// The verdict as a report line shows it: verdict_text, with the figure of points ("得分 0.5").
std::string judgement_text(const Judgement& j);

// Writes the lines that show a judgement's detail, each indented: the first difference, one
// line per side led by its label (the answer's, then the output's; written as they are, so a
// name read from the folder must come escaped), or the checker's comment, a line of its own
// for each of its lines.
// Nothing for an accepted built-in comparison without a comment.
void print_judgement_detail(std::ostream& out, const Judgement& j, const std::string& expected_label,
                            const std::string& got_label);

// The JSON members of a judgement's detail: `"difference": {...}` or `"comment": "..."`, with
// `"points": N` when the checker gave points, or an empty string.
std::string judgement_json(const Judgement& j);

// The line of a failed program's standard error that says why: the exception's line, the last
// non-blank one, after a Python traceback; otherwise the first line. Without its line end, cut
// to at most 200 bytes at a character boundary.
std::string failure_line(const std::string& error_output);

// The figures of a run, as a report line ends: "  CPU 3 ms  用时 5 ms  内存 1.2 MiB", with the
// exit status or signal of a runtime error, and the failure_line of a failure.
std::string run_figures(const run::Result& r);

// The JSON members of a run: "cpu_ms", "wall_ms", "memory_kib", "exit", "signal", "stderr".
std::string run_json(const run::Result& r);

// The words of a command line, quoted where a shell would need it, for the user to run again.
std::string command_line_text(const std::vector<std::string>& words);

}  // namespace ovelan::cli
