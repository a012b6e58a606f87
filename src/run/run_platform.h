// The platform half of the runner, behind run_jobs: starts runs, watches them and reports each
// one's result. run_posix.cpp and run_win32.cpp each define it; run_jobs.cpp schedules over it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "run/run.h"

namespace ovelan::run {

// A run that has ended. Its standard output, if any, is still in the temporary file: the
// scheduler decides whether it replaces the target (commit_output) or goes (discard_output).
struct Ended {
    int id = 0;
    Result result;
    std::string temporary_output;  // empty when output was discarded or never created
};

// The characters that end a folder's name in a path: "/" (Windows: "/\\").
extern const char* const kPathSeparators;

// The path of a hidden temporary file beside `target`: "." + its name + `suffix`, with the name
// cut short (at a UTF-8 character's start) so that the whole stays within 255 bytes, the longest
// name a folder may hold on Linux and Windows alike.
std::string temporary_path(const std::string& target, const std::string& suffix);

// Renames `temporary` over `target`. Returns 0 or the errno value (the temporary file is then
// removed).
int commit_output(const std::string& temporary, const std::string& target);
// Removes `temporary` (nothing when empty).
void discard_output(const std::string& temporary);

// Closes the caller's ends of a job's pipes (Job::input_end, output_end) when it goes out of
// scope: they are closed once the program has its own copies, or will never have them.
struct PipeEndsGuard {
    const Job& job;
    ~PipeEndsGuard() {
        close_pipe_end(job.input_end);
        close_pipe_end(job.output_end);
    }
};

class Supervisor {
public:
    // Takes over Ctrl-C and the termination signals (or console events) until it goes.
    Supervisor();
    // Kills whatever still runs, removes its temporary files and gives the signals back.
    ~Supervisor();
    Supervisor(const Supervisor&) = delete;
    Supervisor& operator=(const Supervisor&) = delete;

    // Starts `job` (kept by reference until its result is returned) under the number `id`,
    // to be killed when its CPU time passes `cpu_kill_ms` (its limit, or a margin past it).
    // A run that cannot start is returned by the next wait() as failed_to_start.
    void start(int id, const Job& job, std::int64_t cpu_kill_ms);
    // Waits until at least one run has ended and adds each ended run to `ended`.
    // Returns false, with every running tree killed and its temporary file removed, when
    // Ctrl-C or a termination signal came.
    bool wait(std::vector<Ended>& ended);
    // Kills the tree of the run numbered `id` if its program still runs, so that the next
    // wait() returns it with Result::stopped (ok unless it had passed a limit). Nothing when no
    // such run is in flight or its program has ended.
    void stop(int id);
    // How many runs are started and not yet returned by wait().
    int running() const;

    struct State;

private:
    std::unique_ptr<State> state_;
};

}  // namespace ovelan::run
