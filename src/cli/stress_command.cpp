// ovelan stress: round after round, a generator makes an input from the round's number, a
// reference and a candidate solve it, and their outputs are compared (or checked), up to --jobs
// rounds at once, until they differ or one fails. The round's files live in a scratch folder;
// a failing round's are kept in a folder of the data folder that pack never takes (it packs
// only files directly in the folder).
#include <chrono>
#include <cstdio>
#include <deque>
#include <map>
#include <ostream>
#include <unordered_set>

#include "cli/cli_support.h"
#include "cli/interactive.h"
#include "cli/judging.h"
#include "cli/program_options.h"
#include "cli/scratch.h"
#include "console/console.h"
#include "judge/check_report.h"
#include "text/judge_texts.h"
#include "text/printable.h"
#include "zip/zip_files.h"

namespace ovelan::cli {

namespace {

using Clock = std::chrono::steady_clock;

enum class Role { generator, reference, candidate, checker };

// How the stress test ended.
enum class Ending {
    no_difference,
    different,
    solution_failed,
    generator_failed,
    checker_failed,
    unreadable,
    generator_repeats,  // input after input repeated an earlier one: the generator ignores its argument
};

// Rounds in a row whose input repeats an earlier one, after which the generator is taken to
// ignore its argument (a fixed or clock-seeded generator would otherwise loop for ever).
constexpr std::uint64_t kRepeatsInARow = 100;

struct Round {
    std::uint64_t number = 0;
    std::string input, reference_output, candidate_output;  // in the scratch folder
    std::string check_folder;                               // the checker's, in the scratch folder
    run::Result generator, reference, candidate;
    bool generated = false;
    int solutions_done = 0;
    Judgement judgement;
};

// FNV-1a over the bytes of a file, with its size mixed in: rounds with equal inputs share it.
int hash_file(const std::string& path, std::uint64_t& hash) {
    hash = 14695981039346656037ull;
    std::uint64_t size = 0;
    std::vector<std::uint8_t> piece;
    const int e = read_in_pieces(path, piece, [&](const char* data, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            hash ^= static_cast<unsigned char>(data[i]);
            hash *= 1099511628211ull;
        }
        size += n;
    });
    hash ^= size * 0x9E3779B97F4A7C15ull;
    return e;
}

// The progress line on a terminal: rounds done, rounds per second, time so far; redrawn in
// place (blanks cover a longer line before it).
class ProgressLine {
public:
    ProgressLine(std::ostream& out, bool shown) : out_(out), shown_(shown), start_(Clock::now()) {}
    void update(std::uint64_t rounds, bool now = false) {
        if (!shown_) return;
        const Clock::time_point t = Clock::now();
        if (!now && t - last_ < std::chrono::milliseconds(100)) return;
        last_ = t;
        const double seconds = std::chrono::duration<double>(t - start_).count();
        char line[160];
        std::snprintf(line, sizeof line, "%s%llu%s%.1f%s%.0f%s", text::stress_progress_rounds,
                      static_cast<unsigned long long>(rounds), text::stress_progress_rate,
                      seconds > 0 ? static_cast<double>(rounds) / seconds : 0.0, text::stress_progress_time, seconds,
                      text::stress_seconds);
        draw(line);
    }
    // Removes the line, so that the report starts at the left margin of an empty line.
    void clear() {
        if (shown_ && width_ != 0) draw("");
    }
    double seconds() const { return std::chrono::duration<double>(Clock::now() - start_).count(); }

private:
    void draw(const std::string& line) {
        std::string shown = '\r' + line;
        if (line.size() < width_) shown.append(width_ - line.size(), ' ');
        width_ = line.size();
        out_ << shown << '\r' << std::flush;
    }
    std::ostream& out_;
    bool shown_;
    Clock::time_point start_, last_;
    std::size_t width_ = 0;
};

// The words of a program given as one argument: the file it names when there is one (a path
// with spaces), otherwise a command line split as a script's line is. Returns false when it
// cannot be split, names a target case, or has no word.
bool program_words(const std::string& word, std::vector<std::string>& words) {
    InputFile file;
    if (file.open(word) == 0) {
        words = {word};
        return true;
    }
    problem::SplitLine split;
    if (problem::split_words(word, split) != problem::SplitFault::none || !split.target.empty() ||
        split.words.empty()) {
        return false;
    }
    words = std::move(split.words);
    return true;
}

}  // namespace

int run_stress_command(const ProgramOptions& o, std::ostream& out, std::ostream& err) {
    if (o.program.size() != 3) {
        if (o.program.size() > 3) return usage_error(err, text::cli_extra_argument, o.program[3]);
        err << text::stress_three_programs << text::cli_see_help << '\n';
        return kUsageError;
    }
    // The folder a failing round is kept in must be there before the first round runs.
    std::vector<FolderFile> listed;
    std::string failed;
    if (const int e = list_folder_files(o.dir, listed, failed)) {
        print_system_failure(err, text::check_read_failed, failed, e);
        return 2;
    }
    std::vector<std::string> generator, reference, candidate;
    JudgeSettings settings;
    run::Limits limits;
    ScratchFolder scratch;
    for (auto [name, argv] : {std::pair{&o.program[0], &generator}, std::pair{&o.program[1], &reference},
                              std::pair{&o.program[2], &candidate}}) {
        std::vector<std::string> words;
        if (!program_words(*name, words)) return usage_error(err, text::stress_unsplittable, *name);
        if (const int status = prepare_program(words[0], {words.begin() + 1, words.end()}, *argv, err)) {
            return status;
        }
    }
    if (const int status = prepare_judging(o, settings, limits, scratch, err)) return status;
    const run::Limits generator_limits{std::max(kGeneratorTimeLimitMs, limits.cpu_ms), limits.memory_kib,
                                       limits.output_bytes};
    if (!o.interactor.empty()) {
        return run_interactive_stress(o, generator, reference, candidate, limits, generator_limits, scratch.path(), out,
                                      err);
    }
    const int jobs = o.jobs != 0 ? o.jobs : run::processor_count();

    std::map<std::uint64_t, Round> rounds;  // in flight
    std::deque<std::pair<std::uint64_t, Role>> ready;
    std::map<std::size_t, std::pair<std::uint64_t, Role>> job_of;
    std::unordered_set<std::uint64_t> seen;
    std::uint64_t started = 0, finished = 0, checked = 0, skipped = 0;
    std::uint64_t repeats_in_a_row = 0;
    std::uint64_t next_to_sort = 1;  // the first round not yet told new or a repeat
    std::size_t given = 0;
    Ending ending = Ending::no_difference;
    Round failing;
    Role failed_role = Role::candidate;
    std::string unreadable;
    int read_error = 0;
    ProgressLine progress(out, !o.json && terminal().out_tty);
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(o.stress_time_ms);

    auto end_round = [&](std::uint64_t number) {
        Round& r = rounds[number];
        for (const std::string* path : {&r.input, &r.reference_output, &r.candidate_output}) remove_file(*path);
        rounds.erase(number);
        ++finished;
        progress.update(finished);
    };
    // The first failing round wins: an earlier one still running may take its place.
    auto stop_at = [&](Round& r, Ending why, Role role) {
        if (ending != Ending::no_difference && r.number >= failing.number) return;
        ending = why;
        failed_role = role;
        failing = r;
    };

    const run::BatchEnd end = run::run_job_stream(
        jobs,
        [&](run::Job& job) {
            if (ending != Ending::no_difference) {
                // The rounds before the failing one run to their end, so that the round reported
                // is the first that fails whatever the number of jobs; later ones are dropped.
                while (!ready.empty() && ready.front().first > failing.number) ready.pop_front();
                if (ready.empty()) {
                    return !rounds.empty() && rounds.begin()->first < failing.number ? run::Supply::later
                                                                                      : run::Supply::stop;
                }
            }
            std::uint64_t number = 0;
            Role role = Role::generator;
            if (!ready.empty()) {
                std::tie(number, role) = ready.front();
                ready.pop_front();
            } else {
                const bool more = (o.rounds == 0 || started < o.rounds) &&
                                  (o.stress_time_ms == 0 || Clock::now() < deadline);
                // A round whose input waits for an earlier round's generator runs nothing: it does
                // not count against --jobs, so that a slow generator never leaves a core idle (up
                // to a few such rounds a job).
                std::size_t waiting = 0;
                for (const auto& [n, r] : rounds) waiting += r.generated && n >= next_to_sort ? 1 : 0;
                const auto job_count = static_cast<std::size_t>(jobs);
                if (!more || rounds.size() - waiting >= job_count || waiting >= 4 * job_count) {
                    return run::Supply::later;
                }
                number = ++started;
                Round& r = rounds[number];
                r.number = number;
                const std::string stem = join_path(scratch.path(), std::to_string(number));
                r.input = stem + ".in";
                r.reference_output = stem + ".reference.out";
                r.candidate_output = stem + ".candidate.out";
                r.check_folder = stem + ".check";
            }
            Round& r = rounds[number];
            switch (role) {
                case Role::generator:
                    job.argv = generator;
                    job.argv.push_back(std::to_string(number));
                    job.output_path = r.input;
                    job.limits = generator_limits;
                    break;
                case Role::reference:
                case Role::candidate:
                    job.argv = role == Role::reference ? reference : candidate;
                    job.input_path = r.input;
                    job.output_path = role == Role::reference ? r.reference_output : r.candidate_output;
                    job.limits = limits;
                    break;
                case Role::checker:
                    job = checker_job(settings, r.check_folder, r.input, r.candidate_output, r.reference_output);
                    break;
            }
            job_of[given++] = {number, role};
            return run::Supply::job;
        },
        [&](std::size_t id, const run::Result& result) {
            const auto [number, role] = job_of[id];
            job_of.erase(id);
            Round& r = rounds[number];
            if (role == Role::generator) {
                r.generator = result;
                if (result.verdict != run::Verdict::ok) return stop_at(r, Ending::generator_failed, role);
                r.generated = true;
                // Inputs are told new or repeated in round order, whatever order the generators
                // end in, so that the round kept is always the earliest with that input.
                for (auto it = rounds.find(next_to_sort); it != rounds.end() && it->second.generated;
                     it = rounds.find(next_to_sort)) {
                    Round& sorted = it->second;
                    // Rounds after the failing one are dropped, not told new or repeated.
                    if (ending != Ending::no_difference && sorted.number > failing.number) break;
                    ++next_to_sort;
                    std::uint64_t hash = 0;
                    if (const int e = hash_file(sorted.input, hash)) {
                        read_error = e;
                        unreadable = sorted.input;
                        return stop_at(sorted, Ending::unreadable, role);
                    }
                    if (!seen.insert(hash).second) {
                        ++skipped;
                        if (++repeats_in_a_row == kRepeatsInARow) {
                            return stop_at(sorted, Ending::generator_repeats, Role::generator);
                        }
                        end_round(sorted.number);
                        continue;
                    }
                    repeats_in_a_row = 0;
                    ready.emplace_back(sorted.number, Role::reference);
                    ready.emplace_back(sorted.number, Role::candidate);
                }
                return;
            }
            if (role == Role::checker) {
                r.judgement = finish_checker(settings, r.check_folder, result);
            } else {
                (role == Role::reference ? r.reference : r.candidate) = result;
                if (result.verdict != run::Verdict::ok) return stop_at(r, Ending::solution_failed, role);
                if (++r.solutions_done < 2) return;
                if (!settings.checker.empty()) {
                    ready.emplace_front(number, Role::checker);
                    return;
                }
                if (const int e = compare_files(r.reference_output, r.candidate_output, settings.mode, r.judgement,
                                                unreadable)) {
                    read_error = e;
                    return stop_at(r, Ending::unreadable, role);
                }
            }
            if (r.judgement.verdict == JudgeVerdict::checker_failed) return stop_at(r, Ending::checker_failed, role);
            if (r.judgement.verdict != JudgeVerdict::accepted) return stop_at(r, Ending::different, role);
            ++checked;
            end_round(number);
        });
    progress.clear();
    // The failing round counts as done, and as checked when both outputs were compared.
    if (ending != Ending::no_difference) ++finished;
    if (ending == Ending::different) ++checked;

    // The failing round's files, kept where the user works: stress-failed-R (or -R-2, …).
    std::string kept;
    std::vector<const char*> saved;  // the files of `kept` really written
    if (ending != Ending::no_difference && ending != Ending::generator_failed && ending != Ending::unreadable &&
        ending != Ending::generator_repeats) {
        kept = make_kept_round_folder(o.dir, failing.number, err);
        if (!kept.empty()) {
            const std::string folder = join_path(o.dir, kept);
            const std::pair<const std::string*, const char*> files[] = {
                {&failing.input, "input.in"},
                {&failing.reference_output, "reference.out"},
                {&failing.candidate_output, "candidate.out"}};
            for (const auto& [from, name] : files) {
                InputFile probe;
                if (probe.open(*from) != 0) continue;  // a failed run leaves no output
                if (const int e = copy_file_into(*from, folder, name)) {
                    print_system_failure(err, text::stress_keep_failed, join_path(folder, name), e);
                } else {
                    saved.push_back(name);
                }
            }
            // A folder with nothing saved (a full disk) is not named as kept.
            if (saved.empty()) {
                remove_folder(folder);
                kept.clear();
            }
        }
    }

    std::vector<std::string> again = generator;
    again.push_back(std::to_string(failing.number));
    const std::string* role_name = failed_role == Role::reference   ? &o.program[1]
                                   : failed_role == Role::candidate ? &o.program[2]
                                   : failed_role == Role::generator ? &o.program[0]
                                                                    : &o.checker;
    const run::Result& failed_run = failed_role == Role::reference   ? failing.reference
                                    : failed_role == Role::candidate ? failing.candidate
                                                                     : failing.generator;
    const bool interrupted = end == run::BatchEnd::interrupted;
    if (o.json) {
        static const char* const endings[] = {"no-difference", "different", "solution-failed",
                                              "generator-failed", "checker-failed", "unreadable",
                                              "generator-repeats"};
        std::string j = "{\"ending\": " + judge::json_string(interrupted ? "interrupted" : endings[static_cast<int>(ending)]) +
                        ", \"rounds\": " + std::to_string(finished) + ", \"checked\": " + std::to_string(checked) +
                        ", \"skipped\": " + std::to_string(skipped);
        if (ending != Ending::no_difference) {
            j += ", \"round\": " + std::to_string(failing.number) + ", \"generator_command\": " +
                 judge::json_string(command_line_text(again)) + ", \"folder\": " +
                 (kept.empty() ? std::string("null") : judge::json_string(kept));
            if (!kept.empty()) {
                j += ", \"kept\": [";
                for (std::size_t k = 0; k < saved.size(); ++k) j += (k == 0 ? "" : ", ") + judge::json_string(saved[k]);
                j += "]";
            }
            if (ending == Ending::solution_failed || ending == Ending::generator_failed) {
                j += ", \"failed\": " + judge::json_string(*role_name) + ", \"verdict\": " +
                     judge::json_string(verdict_json(verdict_of_run(failed_run.verdict))) + ", " + run_json(failed_run);
            }
            if (ending == Ending::different) {
                j += ", \"verdict\": " + judge::json_string(verdict_json(failing.judgement.verdict));
            }
            const std::string detail = judgement_json(failing.judgement);
            if (!detail.empty()) j += ", " + detail;
        }
        out << j << "}\n" << std::flush;
    } else {
        if (ending != Ending::no_difference) {
            out << text::stress_round << failing.number << text::stress_round_end;
            switch (ending) {
                case Ending::different:
                    out << text::stress_different;
                    // A checker may judge otherwise than wrong: say how.
                    if (failing.judgement.verdict != JudgeVerdict::wrong_answer) {
                        out << text::judging_open << judgement_text(failing.judgement) << text::program_close;
                    }
                    out << '\n';
                    break;
                case Ending::checker_failed: out << text::judging_checker_failed << '\n'; break;
                case Ending::unreadable: out << text::check_read_failed << printable_name(unreadable) << '\n'; break;
                case Ending::generator_repeats:
                    out << text::stress_generator_repeats << kRepeatsInARow << text::stress_generator_repeats_end << '\n';
                    break;
                default:
                    out << *role_name << "  " << verdict_text(verdict_of_run(failed_run.verdict))
                        << run_figures(failed_run) << '\n';
            }
            out << "    " << text::stress_generator_command << command_line_text(again) << '\n';
            print_judgement_detail(out, failing.judgement, o.program[1], o.program[2]);
            if (!kept.empty()) {
                out << text::stress_kept << printable_name(kept) << "/：";
                for (std::size_t k = 0; k < saved.size(); ++k) out << (k == 0 ? "" : "、") << saved[k];
                out << '\n';
            }
        }
        if (interrupted) out << text::stress_interrupted << '\n';
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.1f", progress.seconds());
        out << text::program_total << finished << text::stress_rounds_unit << checked << text::stress_checked_unit
            << skipped << text::stress_skipped_unit << seconds << text::stress_seconds << '\n'
            << std::flush;
    }
    if (interrupted) return 130;
    if (read_error != 0) print_system_failure(err, text::check_read_failed, unreadable, read_error);
    switch (ending) {
        case Ending::no_difference: return 0;
        case Ending::different: return 1;
        case Ending::solution_failed: return could_not_start(failed_run) ? 2 : 1;
        default: return 2;
    }
}

}  // namespace ovelan::cli
