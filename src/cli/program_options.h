// What the commands that run programs (gen, run, and later test and stress) share: their
// options, the shell-like splitting of script lines, the preparation of a program from its
// source, and the report of a batch of runs.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "cli/problem_source.h"
#include "judge/problem_model.h"
#include "judge/test_data.h"
#include "problem/test_lines.h"
#include "run/run.h"

namespace ovelan::cli {

// The protocol a checker of test and stress speaks (--checker-style).
enum class CheckerStyle {
    testlib,  // CHECKER input output answer; exit 0 AC, 1 WA, 2 PE, 7 points
    kattis,   // CHECKER input answer feedback_dir < output; exit 42 AC, 43 WA
};

// The options of gen and run, and the program with its own arguments.
struct ProgramOptions {
    std::string command;
    std::string dir = ".";
    bool cases_given = false;
    std::uint64_t first_case = 0, last_case = 0;
    std::int64_t time_limit_ms = 0;  // 0: the command's default
    std::int64_t memory_mib = 1024;
    bool memory_given = false;       // -m given (test takes the problem's limit otherwise)
    std::int64_t output_mib = 1024;
    int jobs = 0;                    // 0: one per processor
    bool json = false;
    std::string script;              // gen --script FILE
    std::string name_pattern;        // gen --name PATTERN ({} is the case number)
    std::vector<std::string> program;  // the program and its arguments
    std::string checker;             // test, stress: --checker CHECKER
    CheckerStyle checker_style = CheckerStyle::testlib;  // test, stress: --checker-style
    std::string interactor;          // test, stress: --interactor INTERACTOR
    CheckerStyle interactor_style = CheckerStyle::testlib;  // --interactor-style
    std::int64_t interactor_time_ms = 0;  // --interactor-time-limit (0: 10 x the solution's)
    std::string log_path;            // test --log FILE: the exchanges of an interactive problem
    bool log = false;                // stress --log: the kept round's exchange
    bool exact = false;              // test, stress: --exact (bytes, not tokens)
    std::uint64_t rounds = 0;        // stress --rounds N (0: no limit)
    std::int64_t stress_time_ms = 0; // stress --time SECONDS (0: no limit)
    std::vector<std::string> include_dirs;  // test: the problem file's folders of headers (-I)
};

// The first option given that says how to run an interactor when there is none (without one it
// would be ignored silently), or nullptr. `every_option` false leaves out --log and
// --interactor-time-limit, which `test` may apply to its problem's interactor.
const char* interactor_option_without_interactor(const ProgramOptions& o, bool every_option);

// Parses `args` (the command first). Options come before the program; the first argument that
// is no option (or everything after `--`) is the program, and the rest is its own. Returns -1
// when the command should run, otherwise the status to end with: 0 after printing the usage to
// `out`, kUsageError after one line on `err`.
int parse_program_options(const std::vector<std::string>& args, ProgramOptions& options,
                          std::ostream& out, std::ostream& err);

// Script lines are split as test lines of a problem file are (problem/test_lines.h).
using problem::split_command_line;

// One command of a script, and the case it writes.
struct ScriptCommand {
    std::uint64_t case_number = 0;
    std::vector<std::string> words;
};

// Why a script cannot be read.
enum class ScriptFault {
    none,
    unclosed,        // a line's quote is not closed, or it ends in a backslash
    shell_operator,  // a line has an unquoted ; | & < or > other than a final `> $` or `> N`
    bad_case,        // a line's `> N` is 0, or names a case an earlier line writes
};

// The commands of a script's text, one a line, split by split_words: blank lines and comments
// are skipped; a CR before a line end is dropped. A line writes case N with a final `> N`,
// otherwise (`> $` or nothing) the case after the previous line's (case 1 for the first).
// Returns ScriptFault::none, or the fault with the 1-based number of its line in `bad_line`.
ScriptFault script_commands(const std::string& text, std::vector<ScriptCommand>& commands, std::size_t& bad_line);

// The files a compiler's dependency list (the make rule -MD writes, with one target) names
// after its colon, unescaped as make reads them: backslash-newline joins lines, `\ ` is a space
// in a name (2N+1 backslashes before a blank are N and a space), `\#` is `#`, `$$` is `$`.
std::vector<std::string> dependency_files(const std::string& rule);

// A suggested time limit: twice the slowest CPU time, rounded up to the next 0.5 s (at least
// 0.5 s).
std::int64_t suggested_time_limit_ms(std::int64_t slowest_cpu_ms);

// A case's number (its digits) as a value; one of more than 18 digits is UINT64_MAX, above
// any range --cases takes.
std::uint64_t case_number_value(const std::string& digits);

// The cases of the options' folder (as check finds them), only those numbered within --cases
// when given; in a package another tool wrote (problem_source.h), its cases numbered from 1 in
// its order, named by their paths below source.root (an archive's unpacked copy, which lives
// as long as `source`). Returns 0, or 2 after saying on `err` that the folder or the package
// cannot be read.
int folder_cases(const ProgramOptions& options, std::vector<judge::TestCase>& cases, ProblemSource& source,
                 std::ostream& err);

// What a program's file is, by its ending (any case): a C++ source (.cpp, .cc, .cxx), a C source
// (.c), a Python script (.py), or anything else (run as it is).
enum class SourceKind { cplusplus, c, python, other };
SourceKind source_kind(const std::string& name);

// Makes `argv` the command that starts the program `name` with `args`: a C or C++ source (source_kind)
// is compiled first (into a cache outside the data folder, by content), a `.py` runs
// with Python, anything else is found by its path or on PATH. Returns 0, or 2 after saying on
// `err` why it cannot run (not found, no compiler, a compile error with its messages), or 130
// when the compile was interrupted.
// `include_dirs` are folders the compiler searches for headers (-I), part of the build's name.
int prepare_program(const std::string& name, const std::vector<std::string>& args,
                    std::vector<std::string>& argv, std::ostream& err,
                    const std::vector<std::string>& include_dirs = {});

// Makes each program of `names` ready as prepare_program does (with no arguments of its own),
// compiling those that need it up to `parallel` at once, into `argvs` (one a name). Returns 0, or
// 2 after saying on `err` why each that cannot run cannot, or 130 when interrupted.
int prepare_programs(const std::vector<std::string>& names, int parallel,
                     std::vector<std::vector<std::string>>& argvs, std::ostream& err,
                     const std::vector<std::string>& include_dirs = {});

// Whether `r` is a program that exists but could not be started (not executable, no shebang:
// Exec format error), as against an output file that could not be made: the commands then end
// with status 2, nothing could run.
bool could_not_start(const run::Result& r);

// One case of a batch: its number, the file it is known by, and its job.
struct BatchCase {
    std::string number;   // its decimal digits, without leading zeros
    std::string name;     // as shown: the input for run, the target for gen
    std::string target;   // the file the run writes, for the JSON report
    run::Job job;
};

// Supplies a batch's cases one at a time: fills `c` and returns true, or returns false when
// none is left.
using NextCase = std::function<bool(BatchCase&)>;

// Runs the `total` cases `next` supplies, `jobs` at once, and reports each as it finishes (a
// line, or with `json` its object of the JSON report, written as it goes) and then the summary,
// with a suggested time limit when `suggest_limit`. A case is held only while it runs, so memory
// stays flat whatever the number of cases. Returns 0 when every case is OK, 1 when any failed,
// 2 when a program could not be started, 130 when interrupted (every running program killed,
// its temporary file removed; the JSON report is closed with "interrupted": true).
int run_and_report(std::size_t total, const NextCase& next, int jobs, bool json, bool suggest_limit,
                   std::ostream& out, std::ostream& err);

// The JSON report of a batch with no case (nothing to run), as run_and_report writes it.
void report_no_cases_json(bool suggest_limit, std::ostream& out);

// ovelan gen: writes each case's input with a generator (or a script line per case).
int run_gen_command(const ProgramOptions& options, std::ostream& out, std::ostream& err);

// ovelan run: writes each case's output with a solution.
int run_run_command(const ProgramOptions& options, std::ostream& out, std::ostream& err);

// ovelan test: runs a solution on each case with an answer and judges its output.
// 0: every case AC; 1: any other verdict; 2: nothing could run (a program that could not be
// started included); 130: interrupted.
int run_test_command(const ProgramOptions& options, std::ostream& out, std::ostream& err);

// ovelan stress: rounds of generator, reference and candidate until their outputs differ.
// 0: no difference; 1: a difference or a failed solution; 2: nothing could run (a program that
// could not be started included), or the generator or the checker failed; 130: interrupted.
int run_stress_command(const ProgramOptions& options, std::ostream& out, std::ostream& err);

// Parses `args` (the command, gen, run, test or stress, first) and runs the command. Returns its
// status.
int run_program_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace ovelan::cli
