// The platform-free part of the runner: limits that follow from others, and the scheduling of
// a batch of jobs over the platform's Supervisor (parallel runs, a near-limit run again alone).
#include <algorithm>
#include <deque>

#include "run/run.h"
#include "run/run_platform.h"

namespace ovelan::run {

std::int64_t wall_limit_ms(std::int64_t cpu_ms) { return std::max(2 * cpu_ms, cpu_ms + 1000); }

namespace {

// A CPU time within 10 % of the limit (over it too) may owe its figure to the runs beside it:
// two programs on two cores still share caches and memory bandwidth.
bool near_limit(const Job& job, const Result& r) {
    if (r.verdict != Verdict::ok && r.verdict != Verdict::time_limit) return false;
    return r.cpu_ms * 10 >= job.limits.cpu_ms * 9;
}

}  // namespace

BatchEnd run_jobs(const std::vector<Job>& jobs, int parallel,
                  const std::function<void(std::size_t, const Result&)>& finished) {
    parallel = std::max(1, parallel);
    Supervisor supervisor;
    std::size_t next = 0;
    std::deque<int> again;               // jobs to run again, each alone
    std::vector<bool> had_company(jobs.size(), false);  // another run overlapped it
    std::vector<int> active;
    auto start = [&](int id) {
        for (int other : active) had_company[static_cast<std::size_t>(other)] = true;
        had_company[static_cast<std::size_t>(id)] = !active.empty();
        active.push_back(id);
        supervisor.start(id, jobs[static_cast<std::size_t>(id)]);
    };
    std::vector<bool> second_run(jobs.size(), false);
    std::vector<Ended> ended;
    for (;;) {
        // A run again alone waits for the others to end and holds back new ones meanwhile.
        if (!again.empty()) {
            if (active.empty()) {
                const int id = again.front();
                again.pop_front();
                second_run[static_cast<std::size_t>(id)] = true;
                start(id);
            }
        } else {
            while (static_cast<int>(active.size()) < parallel && next < jobs.size()) {
                start(static_cast<int>(next++));
            }
        }
        if (active.empty()) break;
        ended.clear();
        if (!supervisor.wait(ended)) return BatchEnd::interrupted;
        for (Ended& e : ended) {
            active.erase(std::find(active.begin(), active.end(), e.id));
            const std::size_t i = static_cast<std::size_t>(e.id);
            Result& result = e.result;
            if (!second_run[i] && had_company[i] && near_limit(jobs[i], result)) {
                discard_output(e.temporary_output);
                again.push_back(e.id);
                continue;
            }
            result.ran_again_alone = second_run[i];
            if (result.verdict == Verdict::ok && !e.temporary_output.empty()) {
                if (const int error = commit_output(e.temporary_output, jobs[i].output_path)) {
                    result.verdict = Verdict::runtime_error;
                    result.output_error = error;
                }
            } else {
                discard_output(e.temporary_output);
            }
            finished(i, result);
        }
    }
    return BatchEnd::finished;
}

}  // namespace ovelan::run
