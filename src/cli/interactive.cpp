// One interactive case: the solution and the interactor run together, connected by two pipes
// (or through relays that record the exchange), and are judged together.
#include "cli/interactive.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>

#include "cli/cli_support.h"
#include "cli/scratch.h"
#include "run/relay.h"
#include "text/judge_texts.h"
#include "text/printable.h"
#include "zip/zip_files.h"

namespace ovelan::cli {

namespace {

// The record of an exchange: lines from both relays' threads, each direction's unfinished line
// held until its line end comes; written to a file that takes the target's place when closed.
class InteractionLog {
public:
    explicit InteractionLog(const std::string& path) : start_(std::chrono::steady_clock::now()) {
        const auto [dir, name] = folder_and_name(path);
        error_ = file_.create(dir, name);
    }
    // Takes what one side wrote.
    void take(bool from_solution, const char* data, std::size_t size) {
        const std::lock_guard<std::mutex> lock(mutex_);
        std::string& pending = pending_[from_solution ? 0 : 1];
        for (std::size_t i = 0; i < size; ++i) {
            if (data[i] == '\n') {
                if (!pending.empty() && pending.back() == '\r') pending.pop_back();  // a CR LF line end
                add(interaction_log_line(seconds(), from_solution, pending, true));
                pending.clear();
            } else if (written_ + pending.size() < kInteractionLogBytes) {
                pending += data[i];
            }
        }
    }
    // Writes the unfinished lines and puts the file in its place. Returns 0 or the errno value.
    int close() {
        for (int side = 0; side < 2; ++side) {
            if (!pending_[side].empty()) add(interaction_log_line(seconds(), side == 0, pending_[side], false));
        }
        if (error_ != 0) return error_;
        try {
            file_.write(buffer_.data(), buffer_.size());
        } catch (const ZipWriteError& e) {
            return e.error_number;
        }
        return file_.commit();
    }

private:
    double seconds() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }
    void add(const std::string& line) {
        if (cut_) return;
        if (written_ + line.size() > kInteractionLogBytes) {
            cut_ = true;
            buffer_ += std::string(text::interaction_log_cut) + std::to_string(kInteractionLogBytes) +
                       text::interaction_log_cut_end + '\n';
            return;
        }
        written_ += line.size();
        buffer_ += line;
    }
    std::chrono::steady_clock::time_point start_;
    std::mutex mutex_;
    ReplacingFile file_;
    int error_ = 0;
    std::string buffer_;  // at most kInteractionLogBytes and a line
    std::string pending_[2];
    std::size_t written_ = 0;
    bool cut_ = false;
};

}  // namespace

int prepare_interactor(const ProgramOptions& o, const run::Limits& limits, JudgeSettings& interactor,
                       std::ostream& err) {
    if (const int status = prepare_program(o.interactor, {}, interactor.checker, err, o.include_dirs)) return status;
    interactor.checker.front() = absolute_path(interactor.checker.front());
    interactor.checker.back() = absolute_path(interactor.checker.back());
    interactor.style = o.interactor_style;
    interactor.checker_limits = {o.interactor_time_ms != 0 ? o.interactor_time_ms : kInteractorTimeFactor * limits.cpu_ms,
                                 limits.memory_kib, limits.output_bytes};
    return 0;
}

std::pair<std::string, std::string> folder_and_name(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    if (slash == std::string::npos) return {".", path};
    return {path.substr(0, slash == 0 ? 1 : slash), path.substr(slash + 1)};
}

std::string interaction_log_line(double seconds, bool from_solution, const std::string& line, bool complete) {
    char time[32];
    std::snprintf(time, sizeof time, "%9.3f %s ", seconds, from_solution ? ">" : "<");
    return time + printable_name(line) + (complete ? "" : text::interaction_log_no_line_end) + '\n';
}

run::BatchEnd run_interactive_case(const std::vector<std::string>& solution, const run::Limits& limits,
                                   const JudgeSettings& interactor, const std::string& folder,
                                   const std::string& input, const std::string& answer,
                                   const std::string& interactor_output, const std::string& log_path,
                                   InteractiveRun& result) {
    result = InteractiveRun();
    // Direct: the solution's output is the interactor's input pipe and the other way round. With
    // a log, each direction is two pipes with a relay between.
    const int pipe_count = log_path.empty() ? 2 : 4;
    run::Pipe pipes[4];
    for (int i = 0; i < pipe_count && result.pipe_error == 0; ++i) {
        result.pipe_error = run::make_pipe(pipes[i]);
    }
    if (result.pipe_error != 0) {
        for (run::Pipe& p : pipes) {
            run::close_pipe_end(p.read_end);
            run::close_pipe_end(p.write_end);
        }
        return run::BatchEnd::finished;
    }
    const std::string output = join_path(folder, "output");
    run::Job solution_job;
    solution_job.argv = solution;
    solution_job.limits = limits;
    solution_job.output_end = pipes[0].write_end;
    solution_job.input_end = pipes[1].read_end;
    // Once the interactor has ended, nothing the solution does can change the verdict: a
    // solution still computing is stopped then (and judged by the interactor), not left to run
    // into its time limit.
    solution_job.stop_with = 1;
    run::Job interactor_job = checker_job(interactor, folder, input, output, answer);
    interactor_job.input_path.clear();
    interactor_job.input_end = pipes[0].read_end;
    interactor_job.output_end = pipes[1].write_end;
    std::unique_ptr<InteractionLog> log;
    std::unique_ptr<run::Relay> relays[2];
    if (pipe_count == 4) {
        // solution -> pipes[0] -> relay -> pipes[2] -> interactor; interactor -> pipes[3] ->
        // relay -> pipes[1] -> solution.
        log = std::make_unique<InteractionLog>(log_path);
        interactor_job.input_end = pipes[2].read_end;
        interactor_job.output_end = pipes[3].write_end;
        InteractionLog* record = log.get();
        relays[0] = std::make_unique<run::Relay>(pipes[0].read_end, pipes[2].write_end,
                                                 [record](const char* d, std::size_t n) { record->take(true, d, n); });
        relays[1] = std::make_unique<run::Relay>(pipes[3].read_end, pipes[1].write_end,
                                                 [record](const char* d, std::size_t n) { record->take(false, d, n); });
    }
    // Which program ended first decides between a rejection and a failure of the solution (Kattis),
    // so neither may see the end of the other's output before the other is reported: a copy of
    // each one's output end is held until then, as problemtools' interactive runner holds its
    // pipes until wait() returned the writer (support/interactive/interactive.cc).
    std::intptr_t held[2] = {-1, -1};
    int hold_error = 0;
    held[0] = run::duplicate_pipe_end(solution_job.output_end, hold_error);
    if (hold_error == 0) held[1] = run::duplicate_pipe_end(interactor_job.output_end, hold_error);
    int first = -1;
    const run::BatchEnd end = hold_error != 0 ? run::BatchEnd::finished : run::run_jobs(
        {solution_job, interactor_job}, 2, [&](std::size_t k, const run::Result& r) {
            if (first < 0) first = static_cast<int>(k);
            (k == 0 ? result.solution : result.interactor) = r;
            run::close_pipe_end(held[k]);
            held[k] = -1;
        });
    run::close_pipe_end(held[0]);
    run::close_pipe_end(held[1]);
    if (hold_error != 0) {
        // Nothing ran: the jobs' own ends were never handed over.
        for (const run::Job* job : {&solution_job, &interactor_job}) {
            run::close_pipe_end(job->input_end);
            run::close_pipe_end(job->output_end);
        }
        result.pipe_error = hold_error;
    }
    // Both trees are gone, so every program's end of the pipes is closed: the relays end.
    relays[0].reset();
    relays[1].reset();
    if (log) log->close();
    if (end == run::BatchEnd::interrupted || result.pipe_error != 0) {
        remove_folder(folder);
        return end;
    }
    if (!interactor_output.empty()) {
        InputFile probe;
        const auto [dir, name] = folder_and_name(interactor_output);
        if (probe.open(output) == 0) copy_file_into(output, dir, name);
    }
    result.judgement = interactive_judgement(interactor.style, result.solution,
                                             finish_checker(interactor, folder, result.interactor), first == 1);
    return end;
}

Judgement interactive_judgement(CheckerStyle style, const run::Result& solution, const Judgement& interactor,
                                bool interactor_first) {
    Judgement j = interactor;
    const bool broken_pipe = run::signal_name(solution.signal) == "SIGPIPE";
    const bool limit = solution.verdict == run::Verdict::time_limit || solution.verdict == run::Verdict::memory_limit;
    if (style == CheckerStyle::kattis) {
        // problemtools/judge/execute.py (Kattis/problemtools, commit
        // a185fe9741dd28ba838a7bd21ab98b11211f6521): the validator's failure, or its rejection
        // when it ended first, is the verdict; then the submission's TLE, then its run-time
        // error, then the validator's verdict. A broken pipe after the validator ended is not
        // the submission's error here: its end of the pipe is closed when the validator's is.
        // Nor is a stop: problemtools waits for a submission still running after an accepting
        // validator and may call it TLE; here it is stopped when the validator ends, and judged
        // by the validator unless it had passed a limit before.
        const bool validator_decides = interactor.verdict == JudgeVerdict::checker_failed ||
                                       (interactor.verdict == JudgeVerdict::wrong_answer && interactor_first);
        if (!validator_decides && solution.verdict != run::Verdict::ok && !(broken_pipe && interactor_first)) {
            j.verdict = verdict_of_run(solution.verdict);
        }
    } else {
        const bool judged = interactor.verdict == JudgeVerdict::checker_failed ||
                            interactor.verdict == JudgeVerdict::wrong_answer || interactor.verdict == JudgeVerdict::points;
        if (limit || (!judged && solution.verdict != run::Verdict::ok && !broken_pipe)) {
            j.verdict = verdict_of_run(solution.verdict);
        }
    }
    if (j.verdict != JudgeVerdict::points) j.points.clear();
    return j;
}

}  // namespace ovelan::cli
