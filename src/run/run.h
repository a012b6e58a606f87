// The runner: starts other programs (generators, solutions, checkers, compilers) directly,
// never through a shell, under CPU-time, wall-time, memory and output limits, and kills each
// one's whole process tree when it ends or is stopped. run_posix.cpp serves Linux,
// run_win32.cpp Windows (CMake picks one). A library of its own: it knows nothing of the
// console or the texts; callers turn its results into words.
//
// A program never gets the terminal: standard input is a file or the null device, standard
// output goes to a temporary file beside its target that is renamed over the target only when
// the run is OK (so the target is either as it was or complete), standard error is kept up to
// kKeptErrorBytes.
//
// Typical use (a checker-based tester would do the same with its own paths):
//     run::Job job;
//     job.argv = {run::find_program("./sol")...};   // or the path of a compiled binary
//     job.input_path = "data/_1.in";
//     job.output_path = "work/_1.out";                // written only if OK
//     run::run_jobs({job}, 1, [](std::size_t i, const run::Result& r) { ... });
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ovelan::run {

// How a run ended, most specific first.
enum class Verdict {
    ok,               // exit status 0, within every limit
    time_limit,       // CPU time over the limit, or wall time over max(2 x limit, limit + 1 s)
    memory_limit,     // peak resident memory over the limit, or refused for want of address space
    output_limit,     // standard output went over the output limit
    runtime_error,    // any other failure: a nonzero exit status or a signal
    failed_to_start,  // not found, not executable (start_error says why)
};

// The limits of one run.
struct Limits {
    std::int64_t cpu_ms = 5000;                 // CPU time of the whole tree
    std::int64_t memory_kib = 1024 * 1024;      // resident memory of the whole tree
    std::int64_t output_bytes = 1024LL << 20;   // standard output
};

// A pipe: what is written to write_end is read from read_end (platform handles).
struct Pipe {
    std::intptr_t read_end = -1, write_end = -1;
};

// Makes a pipe for Job::input_end and output_end (its ends are never inherited as they are: a
// job's program gets its own copy); ends a job does not take are closed with close_pipe_end.
// Returns 0 or the errno value.
int make_pipe(Pipe& pipe);
// Closes an end of a pipe (nothing for -1).
void close_pipe_end(std::intptr_t end);
// A second end for the same side of a pipe, kept from programs started later (their copies are
// their own): while it is open, the other side sees no end of the pipe. Returns it, or -1 (the
// errno value in `error`).
std::intptr_t duplicate_pipe_end(std::intptr_t end, int& error);

// The wall-time limit that goes with a CPU-time limit: max(2 x cpu, cpu + 1 s).
std::int64_t wall_limit_ms(std::int64_t cpu_ms);

// How much standard error a Result keeps unless the Job says otherwise; the rest is read and
// dropped.
inline constexpr std::size_t kKeptErrorBytes = 64 * 1024;

// One program to run.
struct Job {
    // The program and its arguments; argv[0] is the path to execute as it is (no PATH
    // search: resolve a bare name first with find_program).
    std::vector<std::string> argv;
    // Standard input: this file, or the null device when empty.
    std::string input_path;
    // Standard output: written to a new temporary file in this file's folder and renamed over
    // it when the verdict is OK; removed otherwise. Empty: standard output is discarded.
    std::string output_path;
    // The folder the program starts in (a relative argv[0] or argument is then read from there,
    // so pass absolute ones); empty: ours. A folder that cannot be entered is failed_to_start.
    std::string working_folder;
    // Standard input and output from ends of pipes of make_pipe, in place of input_path and
    // output_path (-1: not used): so two jobs of one batch talk to each other (a solution and
    // its interactor). The runner closes them once the program started or failed to start. Such
    // a job is never run again alone.
    std::intptr_t input_end = -1, output_end = -1;
    // The number of another job of the same batch (its index in run_jobs, its number in a job
    // stream), or -1: when that job is reported while this one runs, this one's tree is killed
    // at once and its Result says `stopped` (a solution that goes on computing after its
    // interactor has ended).
    int stop_with = -1;
    Limits limits;
    // How much of standard error the Result keeps (a compiler's messages are kept whole).
    std::size_t kept_error_bytes = kKeptErrorBytes;
};

// What one run did. Figures cover the whole process tree.
struct Result {
    Verdict verdict = Verdict::failed_to_start;
    std::int64_t cpu_ms = 0;
    std::int64_t wall_ms = 0;
    std::int64_t memory_kib = 0;   // peak resident memory
    int exit_code = -1;            // the exit status when the program exited, else -1
    int signal = 0;                // the signal that ended it (POSIX), else 0
    int start_error = 0;           // for failed_to_start: the errno value (Windows: translated)
    int output_error = 0;          // an errno when the output could not be created or renamed
                                   // (the verdict is then runtime_error, or failed_to_start)
    bool stopped = false;          // killed because the job named by Job::stop_with ended: its
                                   // verdict is then ok unless a limit had already passed
    bool ran_again_alone = false;  // its first CPU time beside other runs was within 10 % of the
                                   // limit either way, so this is the figure of a second run alone
    std::string error_output;      // the first kept_error_bytes of standard error
};

// How run_jobs ended.
enum class BatchEnd {
    finished,     // every job ran and was reported
    interrupted,  // Ctrl-C or a signal that ends a program (SIGTERM, SIGHUP, SIGQUIT, SIGPIPE;
                  // Windows: a console close or break): every running tree was killed and its
                  // temporary output removed; jobs not yet reported never will be
    stopped,      // the supply of a job stream said stop: whatever still ran was killed, its
                  // temporary output removed, and never reported
};

// Runs `jobs`, up to `parallel` (at least 1) at once, and calls finished(index, result) on the
// calling thread as each job's verdict is final, in the order they finish. With `parallel` above
// 1, a run is killed only 10 % past its CPU-time limit; one that ran beside others and ended OK
// or TLE with a CPU time within 10 % of its limit either way is run again alone, and that second
// run is the one reported (ran_again_alone). A TLE past the margin is final, and so is one reached
// by wall time with under half the limit in CPU time. Two jobs must not share an output_path.
// While it runs, Ctrl-C, SIGTERM, SIGHUP, SIGQUIT and SIGPIPE (Windows: Ctrl-C, Ctrl-Break and
// closing the console) end the batch as described under BatchEnd instead of ending the program
// (a write to a reader that has gone fails with EPIPE meanwhile); the caller restores its
// terminal and chooses the exit status.
BatchEnd run_jobs(const std::vector<Job>& jobs, int parallel,
                  const std::function<void(std::size_t, const Result&)>& finished);

// What a job stream's supplier answers when a run may start.
enum class Supply {
    job,    // here is the next job
    later,  // none is ready now (one may be once a run in flight is reported); with nothing
            // running, the stream ends
    stop,   // end the stream now
};

// Runs jobs as run_jobs does, but asks next(job) for each one when a run may start, so that a
// job can depend on the results of earlier ones (a checker after its solution, a stress test's
// rounds). Jobs are numbered 0, 1, … in the order next() gave them; finished(number, result) is
// called on the calling thread as each one's verdict is final. A job is held only while it
// runs, so a stream may be endless.
BatchEnd run_job_stream(int parallel, const std::function<Supply(Job&)>& next,
                        const std::function<void(std::size_t, const Result&)>& finished);

// The path to execute for `name`: `name` itself when it holds a slash (or, on Windows, a
// backslash or a drive), otherwise the first executable `name` in a folder of PATH (on Windows
// also with `.exe`). Returns the path, or an empty string with the errno value in `error`
// (ENOENT, EACCES).
std::string find_program(const std::string& name, int& error);

// The exit status for an interrupted batch: 128 + the signal that ended the last one on POSIX
// (130 for Ctrl-C, 141 for SIGPIPE), STATUS_CONTROL_C_EXIT on Windows.
int interrupted_status();

// The ending of an executable's name: "" on POSIX, ".exe" on Windows.
const char* executable_suffix();

// The command that runs a Python 3 script, found on PATH: python3 (Windows: `py -3`, or else
// python). Empty, with the errno value in `error`, when there is none.
std::vector<std::string> python_command(int& error);

// The number of processors the program may use, at least 1.
int processor_count();

// How memory is measured on this system, for reports: "cgroup" (Linux with a cgroup v1 memory
// hierarchy this process may write in: a control group per run, whose peak counts shared pages
// and shared memory once), "watchdog" (Linux otherwise, or when the environment variable
// OVELAN_MEMORY_MEASURE is "watchdog": each process's own peak, and readings every 10 ms of the
// tree's resident memory with shared pages divided among their processes), "job-object" (Windows).
const char* memory_measure();

// Terminal signal's short name ("SIGSEGV"), or an empty string when unknown or on Windows.
std::string signal_name(int signal);

}  // namespace ovelan::run
