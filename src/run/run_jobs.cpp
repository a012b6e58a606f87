// The platform-free part of the runner: limits that follow from others, and the scheduling of
// a batch of jobs over the platform's Supervisor (parallel runs, a near-limit run again alone).
#include <algorithm>
#include <deque>
#include <map>

#include "run/run.h"
#include "run/run_platform.h"

namespace ovelan::run {

std::int64_t wall_limit_ms(std::int64_t cpu_ms) { return std::max(2 * cpu_ms, cpu_ms + 1000); }

std::string temporary_path(const std::string& target, const std::string& suffix) {
    constexpr std::size_t kLongestName = 255;
    const std::size_t slash = target.find_last_of(kPathSeparators);
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    std::string name = "." + target.substr(start);
    if (name.size() + suffix.size() > kLongestName) {
        std::size_t keep = kLongestName - std::min(kLongestName - 1, suffix.size());
        while (keep > 1 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
        name.resize(keep);
    }
    return target.substr(0, start) + name + suffix;
}

namespace {

// Beside other runs, a run goes on to this margin past its CPU-time limit before it is killed:
// a time past the margin is over the limit whatever the neighbours did.
std::int64_t margin_ms(const Job& job) { return job.limits.cpu_ms + job.limits.cpu_ms / 10; }

// Whether a run's figure beside others may owe itself to them, so that it must be run again
// alone: two programs on two cores still share caches and memory bandwidth. So a CPU time
// within 10 % of the limit either way: an OK near it, or a TLE that ended by itself between the
// limit and the margin. A TLE past the margin is final, and so is one reached by wall time while
// the program used under half its CPU time (it was waiting, not kept from a core).
bool owes_to_neighbours(const Job& job, const Result& r) {
    if (r.verdict == Verdict::time_limit) return r.cpu_ms <= margin_ms(job) && 2 * r.cpu_ms >= job.limits.cpu_ms;
    return r.verdict == Verdict::ok && r.cpu_ms * 10 >= job.limits.cpu_ms * 9;
}

}  // namespace

BatchEnd run_job_stream(int parallel, const std::function<Supply(Job&)>& next,
                        const std::function<void(std::size_t, const Result&)>& finished) {
    parallel = std::max(1, parallel);
    // Jobs by number while they run: a map keeps each one in place for the Supervisor, and a
    // job is dropped once reported, so a long stream holds only the jobs in flight.
    struct Entry {
        Job job;
        bool had_company = false;  // another run overlapped it
        bool second_run = false;
    };
    std::map<int, Entry> jobs;
    Supervisor supervisor;
    int count = 0;
    std::deque<int> again;  // jobs to run again, each alone
    std::vector<int> active;
    auto start = [&](int id) {
        for (int other : active) jobs[other].had_company = true;
        Entry& entry = jobs[id];
        entry.had_company = !active.empty();
        active.push_back(id);
        // Alone for certain (a second run, or one at a time), a run is killed at its limit.
        supervisor.start(id, entry.job, parallel > 1 && !entry.second_run ? margin_ms(entry.job) : entry.job.limits.cpu_ms);
    };
    std::vector<Ended> ended;
    for (;;) {
        // A run again alone waits for the others to end and holds back new ones meanwhile.
        if (!again.empty()) {
            if (active.empty()) {
                const int id = again.front();
                again.pop_front();
                jobs[id].second_run = true;
                start(id);
            }
        } else {
            while (static_cast<int>(active.size()) < parallel) {
                Job job;
                const Supply supply = next(job);
                if (supply == Supply::stop) return BatchEnd::stopped;
                if (supply == Supply::later) break;
                jobs[count].job = std::move(job);
                start(count++);
            }
        }
        // Nothing runs and nothing is ready: no finished run is left to make one ready.
        if (active.empty()) break;
        ended.clear();
        if (!supervisor.wait(ended)) return BatchEnd::interrupted;
        for (Ended& e : ended) {
            active.erase(std::find(active.begin(), active.end(), e.id));
            Entry& entry = jobs[e.id];
            Result& result = e.result;
            const bool piped = entry.job.input_end >= 0 || entry.job.output_end >= 0;
            if (!entry.second_run && entry.had_company && !piped && owes_to_neighbours(entry.job, result)) {
                discard_output(e.temporary_output);
                again.push_back(e.id);
                continue;
            }
            result.ran_again_alone = entry.second_run;
            if (result.verdict == Verdict::ok && !e.temporary_output.empty()) {
                if (const int error = commit_output(e.temporary_output, entry.job.output_path)) {
                    result.verdict = Verdict::runtime_error;
                    result.output_error = error;
                }
            } else {
                discard_output(e.temporary_output);
            }
            jobs.erase(e.id);
            finished(static_cast<std::size_t>(e.id), result);
            for (int id : active) {
                if (jobs[id].job.stop_with == e.id) supervisor.stop(id);
            }
        }
    }
    return BatchEnd::finished;
}

BatchEnd run_jobs(const std::vector<Job>& jobs, int parallel,
                  const std::function<void(std::size_t, const Result&)>& finished) {
    std::size_t next = 0;
    return run_job_stream(
        parallel,
        [&](Job& job) {
            if (next == jobs.size()) return Supply::later;
            job = jobs[next++];
            return Supply::job;
        },
        finished);
}

}  // namespace ovelan::run
