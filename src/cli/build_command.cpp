// ovelan build: makes a problem's whole data from its ovelan.toml. The steps: compile every
// program once; generate each case's input (in parallel); validate each input once for every
// subtask that holds it; write the answers with the main solution; put inputs and answers where
// check, pack, run and test read them (_1.in, _1.out, … samples first). Each step's result is
// kept in the cache folder under a key made of what produced it, so an unchanged case runs no
// program again.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <deque>
#include <functional>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <ostream>
#include <set>
#include <vector>

#include "cli/build_cache.h"
#include "cli/cli_support.h"
#include "cli/commands.h"
#include "cli/interactive.h"
#include "cli/judging.h"
#include "cli/program_options.h"
#include "cli/scratch.h"
#include "console/line_editor.h"
#include "problem/problem_file.h"
#include "problem/validator_bounds.h"
#include "problem/verdict_rules.h"
#include "judge/check_report.h"
#include "run/run.h"
#include "text/judge_texts.h"
#include "text/printable.h"
#include "text/problem_texts.h"
#include "zip/zip_file_state.h"
#include "zip/zip_writer.h"

namespace fs = std::filesystem;

namespace ovelan::cli {

namespace {

struct BuildOptions {
    std::string dir = ".";
    bool dir_given = false;
    int jobs = 0;
    bool clean = false;
    bool json = false;
};

int parse_build_options(const std::vector<std::string>& args, BuildOptions& o, std::ostream& out, std::ostream& err) {
    bool options_end = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& s = args[i];
        if (!options_end && s == "--") {
            options_end = true;
        } else if (!options_end && (s == "--help" || s == "-h")) {
            print_command_help(args[0], out);
            return 0;
        } else if (!options_end && s == "--clean") {
            o.clean = true;
        } else if (!options_end && s == "--json") {
            o.json = true;
        } else if (const OptionWord w = split_option(s, "j"); !options_end && (w.name == "-j" || w.name == "--jobs")) {
            // "-j 2", "-j2" and "--jobs=2", as every command takes them.
            std::string v;
            if (!option_value(args, i, w, v)) return usage_error(err, text::cli_missing_value, w.name);
            if (v.empty() || v.size() > 4 || v.find_first_not_of("0123456789") != std::string::npos || std::stoi(v) < 1) {
                return usage_error(err, text::program_bad_value, w.name + " " + v);
            }
            o.jobs = std::stoi(v);
        } else if (!options_end && !s.empty() && s[0] == '-') {
            return usage_error(err, text::cli_unknown_option, s);
        } else if (o.dir_given) {
            return usage_error(err, text::cli_extra_argument, s);
        } else {
            if (s.empty()) return usage_error(err, text::cli_empty_dir, s);
            o.dir = s;
            o.dir_given = true;
        }
    }
    return -1;
}

// A program ready to run: its command, and the key of its content (the compiled binary or the
// script, with the command), which every cache entry it makes is named by.
struct Program {
    std::vector<std::string> argv;
    std::string key;
};

// What the build knows of one case as it goes.
struct CaseState {
    std::string input_key;   // names the input in the cache
    std::string input_hash;  // the input's content
    bool have_input = false;
    bool valid = true;
    std::string answer_key;
    bool have_answer = false;
    std::int64_t main_cpu_ms = -1;
    std::size_t validations_left = 0;  // the validator's runs still to end before the answer
};

// A run of the pipeline and what to do with its result.
struct Task {
    run::Job job;
    std::function<void(const run::Result&)> done;
};

// How many runs a step started, how many of them failed, and how many results came from the
// cache.
struct StepCount {
    std::size_t ran = 0, failed = 0, cached = 0;
};

class Build {
public:
    Build(const BuildOptions& o, std::ostream& out, std::ostream& err)
        : o_(o), out_(out), err_(err), progress_(o.json ? null_.rdbuf() : out.rdbuf()), cache_(o.dir),
          path_(o.dir == "." ? std::string(problem::kProblemFileName) : join_path(o.dir, problem::kProblemFileName)) {}

    int run() {
        if (const int status = read_file()) return status;
        jobs_ = o_.jobs != 0 ? o_.jobs : run::processor_count();
        if (const int status = prepare_programs()) return status;
        states_.resize(file_.model.cases.size());
        prepare_solving();
        // Steps 2 to 5 as one pipeline: each case goes on as soon as the step before is done
        // for it, so that the runs of different steps fill every slot.
        if (const int status = start_cases()) worst_ = std::max(worst_, status);
        if (run_all() == kInterrupted) return run::interrupted_status();
        step_line("generate", text::build_step_generate, generated_);
        if (!file_.model.validator.source.empty()) step_line("validate", text::build_step_validate, validated_);
        if (!file_.model.main_solution.empty()) step_line("answer", text::build_step_answer, answered_);
        progress_ << std::flush;
        // A case without its input or answer leaves the data as the last whole build wrote it.
        if (worst_ >= 2 || generated_.failed != 0 || answered_.failed != 0) {
            worst_ = 2;
            progress_ << text::build_data_kept << '\n' << std::flush;
        } else if (const int status = write_data()) {
            worst_ = std::max(worst_, status);
        }
        const int solving = finish_solving();
        if (solving == kInterrupted) return run::interrupted_status();
        worst_ = std::max({worst_, solving, pipeline_status_});
        report_duplicates();
        if (o_.json) {
            out_ << json_report() << std::flush;
        } else {
            print_report();
            out_ << (worst_ == 0 ? text::build_done : text::build_done_with_faults) << '\n' << std::flush;
        }
        return worst_;
    }

private:
    static constexpr int kInterrupted = -1;
    // The cap of solutions' runs while the time limit is still to be derived.
    static constexpr std::int64_t kAutoCapMs = 30000;
    // A time limit no run reaches: the groups' times as measured, with no TLE added.
    static constexpr std::int64_t kNoLimit = INT64_MAX;

    // Where a case comes from, for messages: "第 N 组（ovelan.toml:LINE:COL `LINE`）".
    std::string case_place(std::size_t i) const {
        const problem::CaseRecipe& r = file_.recipes[i];
        std::string s = text::build_case + std::to_string(i + 1) + text::build_case_open +
                        printable_name(path_) + ":" + std::to_string(r.place.line) + ":" + std::to_string(r.place.column);
        if (!r.line.empty()) s += " " + printable_name(r.line);
        return s + text::build_case_close;
    }

    int read_file() {
        std::string content;
        if (const int e = read_whole_file(path_, content)) {
            print_system_failure(err_, text::pf_read_failed, path_, e);
            return 2;
        }
        std::vector<problem::Diagnostic> faults, warnings;
        const bool ok = problem::read_problem_file(content, file_, faults, warnings);
        text_ = content;
        for (const problem::Diagnostic& d : faults) err_ << printable_name(problem::diagnostic_line(path_, d)) << '\n';
        for (const problem::Diagnostic& d : warnings) {
            err_ << text::pf_warning << printable_name(problem::diagnostic_line(path_, d)) << '\n';
        }
        if (!ok) return 2;
        // Files the problem names must exist before anything runs.
        bool missing = false;
        auto require = [&](const std::string& name, const problem::Place& at, const std::string& key) {
            std::error_code ec;
            if (fs::is_regular_file(join_path(o_.dir, name), ec)) return;
            problem::Diagnostic d{at, key, text::build_no_such_file + name};
            err_ << printable_name(problem::diagnostic_line(path_, d)) << '\n';
            missing = true;
        };
        const judge::ProblemModel& m = file_.model;
        if (!m.main_solution.empty()) require(m.main_solution, file_.main_place, "main");
        if (!m.validator.source.empty()) require(m.validator.source, file_.validator_place, "validator");
        if (!m.checker.source.empty()) require(m.checker.source, file_.checker_place, "checker");
        if (!m.interactor.source.empty()) require(m.interactor.source, file_.interactor_place, "interactor");
        for (std::size_t k = 0; k < m.solutions.size(); ++k) {
            require(m.solutions[k].source, file_.solution_places[k], "solutions[" + std::to_string(k + 1) + "].file");
        }
        for (const problem::CaseRecipe& r : file_.recipes) {
            if (r.kind == problem::CaseRecipe::Kind::copy) require(r.file, r.place, "copy");
        }
        for (std::size_t k = 0; k < file_.include_dirs.size(); ++k) {
            std::error_code ec;
            if (fs::is_directory(join_path(o_.dir, file_.include_dirs[k]), ec)) continue;
            problem::Diagnostic d{file_.include_places[k], "include[" + std::to_string(k + 1) + "]",
                                  text::build_no_such_folder + file_.include_dirs[k]};
            err_ << printable_name(problem::diagnostic_line(path_, d)) << '\n';
            missing = true;
        }
        return missing ? 2 : 0;
    }

    // The file a generator's name stands for: the name itself in the problem folder, or with
    // .cpp, .cc, .c, .py or .exe added (Polygon's scripts name generators without extension); else a
    // program on PATH.
    std::string generator_path(const std::string& name) const {
        std::error_code ec;
        for (const char* ending : {"", ".cpp", ".cc", ".c", ".py", ".exe"}) {
            const std::string path = join_path(o_.dir, name + ending);
            if (fs::is_regular_file(path, ec)) return path;
        }
        return name;
    }

    // Makes every program ready, compiling those that need it several at once, and names each by
    // its content (the script for an interpreted program, the executable otherwise).
    int prepare_programs() {
        const judge::ProblemModel& m = file_.model;
        std::vector<std::string> paths;
        auto want = [&](const std::string& path) {
            if (std::find(paths.begin(), paths.end(), path) == paths.end()) paths.push_back(path);
        };
        for (const problem::CaseRecipe& r : file_.recipes) {
            if (r.kind == problem::CaseRecipe::Kind::command) want(generator_path(r.words[0]));
        }
        const std::string validator = join_path(o_.dir, m.validator.source);
        const std::string main = join_path(o_.dir, m.main_solution);
        // Absolute, since the checker runs in a folder of its own.
        const std::string checker = absolute_path(join_path(o_.dir, m.checker.source));
        const std::string interactor = absolute_path(join_path(o_.dir, m.interactor.source));
        if (!m.validator.source.empty()) want(validator);
        if (!m.main_solution.empty()) want(main);
        if (!m.checker.source.empty()) want(checker);
        if (interactive()) want(interactor);
        for (const judge::SolutionSource& s : m.solutions) want(join_path(o_.dir, s.source));
        std::vector<std::vector<std::string>> argvs;
        std::vector<std::string> include_dirs;
        for (const std::string& folder : file_.include_dirs) include_dirs.push_back(join_path(o_.dir, folder));
        if (const int status = cli::prepare_programs(paths, jobs_, argvs, err_, include_dirs)) return status;
        for (std::size_t k = 0; k < paths.size(); ++k) {
            Program program;
            program.argv = std::move(argvs[k]);
            ContentHash h;
            for (const std::string& word : program.argv) h.add(word);
            const std::string& content = program.argv.size() > 1 ? program.argv.back() : program.argv[0];
            if (const int e = h.add_file(content)) {
                print_system_failure(err_, text::program_not_found, content, e);
                return 2;
            }
            program.key = h.hex();
            programs_.emplace(paths[k], std::move(program));
        }
        if (!m.validator.source.empty()) {
            validator_ = programs_.at(validator);
            // A testlib validator reports the bounds its input reached when asked to.
            std::string source;
            testlib_validator_ = read_whole_file(validator, source) == 0 &&
                                 source.find("registerValidation") != std::string::npos;
        }
        if (!m.main_solution.empty()) main_ = programs_.at(main);
        if (!m.checker.source.empty()) checker_ = programs_.at(checker);
        if (interactive()) interactor_ = programs_.at(interactor);
        return 0;
    }

    bool interactive() const { return file_.model.interactor.style != judge::ProgramStyle::none; }

    // The interactor's settings for a solution run under `cap_ms`: its own limit is
    // kInteractorTimeFactor times that, as test --interactor gives it.
    JudgeSettings interactor_settings(std::int64_t cap_ms) const {
        JudgeSettings settings;
        settings.checker = interactor_.argv;
        settings.style = file_.model.interactor.style == judge::ProgramStyle::kattis ? CheckerStyle::kattis
                                                                                     : CheckerStyle::testlib;
        settings.checker_limits = {kInteractorTimeFactor * cap_ms, file_.memory_limit_mib << 10, 1024LL << 20};
        return settings;
    }

    // Runs the scheduled runs and the interactive cases they lead to, until neither is left. An
    // interactive case is two programs talking, run by run_interactive_case with a runner of its
    // own, so one at a time and never while the pipeline's runner runs. Returns kInterrupted or 0.
    int run_all() {
        for (;;) {
            if (run_scheduled() == kInterrupted) return kInterrupted;
            if (interactive_.empty()) return 0;
            while (!interactive_.empty()) {
                const std::function<bool()> step = std::move(interactive_.front());
                interactive_.pop_front();
                if (!step()) {
                    interactive_.clear();
                    tasks_.clear();
                    out_ << std::flush;
                    err_ << text::program_interrupted << '\n';
                    return kInterrupted;
                }
            }
        }
    }

    // One interactive case: `argv` against the interactor under `cap_ms` in a folder of the
    // cache's outputs folder. Returns false when Ctrl-C or a signal ended it; a pipe that could
    // not be made is said here (status 2) and leaves `run.pipe_error`.
    bool talk(const std::vector<std::string>& argv, std::int64_t cap_ms, const std::string& name,
              const std::string& input, const std::string& answer, const std::string& interactor_output,
              InteractiveRun& run) {
        const std::string folder = join_path(cache_.kind_folder("outputs"), name + ".talk");
        const run::Limits limits{cap_ms, file_.memory_limit_mib << 10, 1024LL << 20};
        if (run_interactive_case(argv, limits, interactor_settings(cap_ms), folder, input, answer, interactor_output,
                                 "", run) == run::BatchEnd::interrupted) {
            return false;
        }
        if (run.pipe_error != 0) {
            print_system_failure(err_, text::test_pipe_failed, "", run.pipe_error);
            fail(2);
        }
        return true;
    }

    // The verdict and the interactor's word, for a message.
    static std::string judged_text(const Judgement& j) {
        std::string s = verdict_text(j.verdict);
        if (!j.comment.empty()) s += "：" + printable_name(j.comment);
        return s;
    }

    // Adds a run to the pipeline, with what to do once it ended. `first` puts it before the runs
    // waiting: a later step of a case already under way, so that each case is finished in turn.
    void schedule(run::Job job, std::function<void(const run::Result&)> done, bool first) {
        Task task{std::move(job), std::move(done)};
        if (first) {
            tasks_.push_front(std::move(task));
        } else {
            tasks_.push_back(std::move(task));
        }
    }

    // Runs the scheduled runs, and those their results schedule, jobs_ at once. Returns
    // kInterrupted or 0.
    int run_scheduled() {
        std::map<std::size_t, std::function<void(const run::Result&)>> running;
        std::size_t given = 0;
        const run::BatchEnd end = run::run_job_stream(
            jobs_,
            [&](run::Job& job) {
                if (tasks_.empty()) return run::Supply::later;
                job = std::move(tasks_.front().job);
                running.emplace(given++, std::move(tasks_.front().done));
                tasks_.pop_front();
                return run::Supply::job;
            },
            [&](std::size_t id, const run::Result& r) {
                const auto found = running.find(id);
                const std::function<void(const run::Result&)> done = std::move(found->second);
                running.erase(found);
                done(r);
            });
        if (end == run::BatchEnd::interrupted) {
            tasks_.clear();
            out_ << std::flush;
            err_ << text::program_interrupted << '\n';
            return kInterrupted;
        }
        return 0;
    }

    // How a failed run ended, with the last line of its standard error.
    static std::string failure(const run::Result& r) {
        std::string s;
        switch (r.verdict) {
            case run::Verdict::time_limit: s = "TLE"; break;
            case run::Verdict::memory_limit: s = "MLE"; break;
            case run::Verdict::output_limit: s = "OLE"; break;
            case run::Verdict::failed_to_start: s = text::program_failed_to_start; break;
            default:
                s = "RE";
                if (r.signal != 0) {
                    s += std::string(text::program_signal) + run::signal_name(r.signal) + text::program_close;
                } else if (r.exit_code >= 0) {
                    s += std::string(text::program_exit_code) + std::to_string(r.exit_code) + text::program_close;
                }
        }
        return s + last_error_line(r);
    }

    // The last line of what a program wrote on its standard error (at most 200 bytes of it),
    // after "：", or empty when it wrote nothing there.
    static std::string last_error_line(const run::Result& r) {
        std::string e = r.error_output;
        while (!e.empty() && (e.back() == '\n' || e.back() == '\r')) e.pop_back();
        const std::size_t cut = e.find_last_of('\n');
        if (cut != std::string::npos) e = e.substr(cut + 1);
        if (e.size() > 200) e.resize(200);
        return e.empty() ? e : "：" + printable_name(e);
    }

    void fail(int status) { pipeline_status_ = std::max(pipeline_status_, status); }

    // The input of case i is in the cache: its content's hash names the steps after. An entry
    // never changes once made, so the hash of one found in the cache is read from beside it
    // (a rebuild reads no input); one made by this build is hashed afresh and noted there.
    void input_ready(std::size_t i, bool made) {
        CaseState& c = states_[i];
        const std::string hash_key = c.input_key + ".hash";
        if (!made && cache_.get("inputs", hash_key, c.input_hash) && c.input_hash.size() == 32) {
            c.have_input = true;
        } else {
            ContentHash h;
            c.have_input = h.add_file(cache_.entry("inputs", c.input_key)) == 0;
            c.input_hash = h.hex();
            if (c.have_input) {
                if (const int e = cache_.put("inputs", hash_key, c.input_hash)) {
                    print_system_failure(err_, text::program_cache_failed, cache_.kind_folder("inputs"), e);
                }
            }
        }
        if (c.have_input) validate_case(i);
    }

    // Step 2 for every case: its input from the cache, from the file's text, or by its
    // generator. Each case goes on to the next steps as soon as its input is there (the
    // pipeline: validation, then the answer, then the solutions, all run by run_scheduled).
    int start_cases() {
        const judge::ProblemModel& m = file_.model;
        for (const char* kind : {"inputs", "valid", "answers", "outputs"}) {
            if (const int e = cache_.prepare(kind)) {
                print_system_failure(err_, text::program_cache_failed, cache_.kind_folder(kind), e);
                return 2;
            }
        }
        if (interactive()) {
            // The answer main's interactor is given: nothing yet.
            ReplacingFile empty;
            int e = empty.create(cache_.kind_folder("outputs"), "empty");
            if (e == 0) e = empty.commit();
            if (e != 0) {
                print_system_failure(err_, text::program_cache_failed, cache_.kind_folder("outputs"), e);
                return 2;
            }
        }
        // Each case is validated once for every subtask that holds it; a case of none (a sample,
        // or a problem without subtasks) once without --group.
        groups_of_.assign(m.cases.size(), {});
        for (const judge::Subtask& s : m.subtasks) {
            for (const std::size_t i : s.cases) groups_of_[i].push_back(s.name);
        }
        for (std::vector<std::string>& groups : groups_of_) {
            if (groups.empty()) groups.push_back("");
        }
        int status = 0;
        for (std::size_t i = 0; i < file_.recipes.size(); ++i) {
            const problem::CaseRecipe& r = file_.recipes[i];
            CaseState& c = states_[i];
            ContentHash h;
            if (r.kind == problem::CaseRecipe::Kind::command) {
                const Program& gen = programs_.at(generator_path(r.words[0]));
                h.add("gen");
                h.add(gen.key);
                for (std::size_t w = 1; w < r.words.size(); ++w) h.add(r.words[w]);
                c.input_key = h.hex();
                if (cache_.has("inputs", c.input_key)) {
                    ++generated_.cached;
                    input_ready(i, false);
                    continue;
                }
                // The same line twice makes one input, generated once for both cases.
                std::vector<std::size_t>& waiting = generating_[c.input_key];
                waiting.push_back(i);
                if (waiting.size() > 1) continue;
                run::Job job;
                job.argv = gen.argv;
                job.argv.insert(job.argv.end(), r.words.begin() + 1, r.words.end());
                job.output_path = cache_.entry("inputs", c.input_key);
                job.limits = {10000, 1024 << 10, 1024LL << 20};
                ++generated_.ran;
                schedule(std::move(job), [this, key = c.input_key](const run::Result& result) { generated(key, result); },
                         false);
                continue;
            }
            std::string content = r.text;
            if (r.kind == problem::CaseRecipe::Kind::copy) {
                if (const int e = read_whole_file(join_path(o_.dir, r.file), content)) {
                    err_ << case_place(i) << "：";
                    print_system_failure(err_, text::pf_read_failed, r.file, e);
                    status = 2;
                    continue;
                }
            }
            h.add("text");
            h.add(content);
            c.input_key = h.hex();
            const bool made = !cache_.has("inputs", c.input_key);
            if (made) {
                if (const int e = cache_.put("inputs", c.input_key, content)) {
                    print_system_failure(err_, text::program_cache_failed, cache_.kind_folder("inputs"), e);
                    return 2;
                }
            }
            input_ready(i, made);
        }
        return status;
    }

    // The input of `key` was generated, for every case waiting for it.
    void generated(const std::string& key, const run::Result& r) {
        const std::vector<std::size_t> cases = std::move(generating_[key]);
        generating_.erase(key);
        std::error_code ec;
        // An empty input is a generator that wrote nothing; it is not kept.
        const bool empty = r.verdict == run::Verdict::ok && fs::file_size(cache_.entry("inputs", key), ec) == 0 && !ec;
        if (r.verdict != run::Verdict::ok || empty) {
            if (empty) fs::remove(cache_.entry("inputs", key), ec);
            for (const std::size_t i : cases) {
                err_ << case_place(i);
                if (empty) {
                    err_ << text::build_generator_empty << last_error_line(r) << '\n';
                } else {
                    err_ << text::build_generator_failed << failure(r) << '\n';
                }
            }
            ++generated_.failed;
            fail(2);
            return;
        }
        for (std::size_t k = 0; k < cases.size(); ++k) input_ready(cases[k], k == 0);
    }

    // Step 3 for case i: once for every subtask that holds it; the answer waits for them.
    void validate_case(std::size_t i) {
        if (file_.model.validator.source.empty()) {
            answer_case(i);
            return;
        }
        CaseState& c = states_[i];
        for (const std::string& group : groups_of_[i]) {
            ContentHash h;
            h.add("valid");
            h.add(validator_.key);
            h.add(c.input_hash);
            h.add(group);
            const std::string key = h.hex();
            std::string log;
            if (cache_.get("valid", key, log)) {
                problem::merge_overview_log(log, bounds_[group]);
                ++validated_.cached;
                continue;
            }
            // The same input twice in one subtask is validated once (and warned of below).
            if (!validations_scheduled_.insert(key).second) continue;
            run::Job job;
            job.argv = validator_.argv;
            if (!group.empty()) job.argv.insert(job.argv.end(), {"--group", group});
            if (testlib_validator_) {
                job.argv.insert(job.argv.end(), {"--testOverviewLogFileName", cache_.entry("valid", key + ".log")});
            }
            job.input_path = cache_.entry("inputs", c.input_key);
            job.limits = {10000, 1024 << 10, 1024LL << 20};
            ++validated_.ran;
            ++c.validations_left;
            schedule(std::move(job), [this, i, group, key](const run::Result& r) { validated(i, group, key, r); }, true);
        }
        if (c.validations_left == 0) answer_case(i);
    }

    void validated(std::size_t i, const std::string& group, const std::string& key, const run::Result& r) {
        // The bounds' log goes into the entry that marks the input valid.
        std::string log;
        const std::string log_path = cache_.entry("valid", key + ".log");
        if (testlib_validator_) {
            read_whole_file(log_path, log);
            std::error_code ec;
            fs::remove(log_path, ec);
        }
        if (r.verdict == run::Verdict::ok) {
            problem::merge_overview_log(log, bounds_[group]);
            if (const int e = cache_.put("valid", key, log)) {
                print_system_failure(err_, text::program_cache_failed, cache_.kind_folder("valid"), e);
            }
        } else {
            states_[i].valid = false;
            ++validated_.failed;
            // A validator refuses an input by exiting with a nonzero status and a message on
            // standard error (testlib's validators exit with 3 and "FAIL …": testlib.h,
            // MikeMirzayanov/testlib commit 1e4e8a24c79c6bad3becbdb5a332ffc352b7d5dd, InStream::quit
            // and FAIL_EXIT_CODE). A signal, a limit passed or a start that failed is no verdict
            // on the input: the validator could not run.
            const bool refused = r.verdict == run::Verdict::runtime_error && r.signal == 0 && r.exit_code > 0;
            fail(refused ? 1 : 2);
            err_ << case_place(i) << (refused ? text::build_validator_refused : text::build_validator_cannot_run);
            if (!group.empty()) err_ << text::build_in_subtask << printable_name(group) << text::program_close;
            if (!refused) {
                err_ << "：" << failure(r) << '\n';
            } else if (const std::string message = last_error_line(r); !message.empty()) {
                err_ << message << '\n';
            } else {
                err_ << text::build_validator_no_message << r.exit_code << text::program_close << '\n';
            }
        }
        if (--states_[i].validations_left == 0) answer_case(i);
    }

    // Step 4 for case i: the answer by the main solution, under the time limit when one is
    // given, else under a cap the derived limit will be compared with.
    void answer_case(std::size_t i) {
        const judge::ProblemModel& m = file_.model;
        if (m.main_solution.empty()) return;
        CaseState& c = states_[i];
        ContentHash h;
        h.add("answer");
        h.add(main_.key);
        h.add(c.input_hash);
        if (interactive()) {
            h.add(interactor_.key);
            h.add(static_cast<std::int64_t>(m.interactor.style));
        }
        c.answer_key = h.hex();
        std::string cpu;
        if (cache_.has("answers", c.answer_key) && cache_.get("answers", c.answer_key + ".cpu", cpu)) {
            c.have_answer = true;
            c.main_cpu_ms = std::atoll(cpu.c_str());
            ++answered_.cached;
            answer_ready(i);
            return;
        }
        // Two cases of the same input share one answer, written once.
        std::vector<std::size_t>& waiting = answering_[c.answer_key];
        waiting.push_back(i);
        if (waiting.size() > 1) return;
        const std::int64_t cap = m.time_limit_ms != 0 ? std::max<std::int64_t>(m.time_limit_ms, 1000) * 4 : 30000;
        if (interactive()) {
            ++answered_.ran;
            interactive_.push_back([this, i, cap, key = c.answer_key] { return answer_interactively(i, key, cap); });
            return;
        }
        run::Job job;
        job.argv = main_.argv;
        job.input_path = cache_.entry("inputs", c.input_key);
        job.output_path = cache_.entry("answers", c.answer_key);
        job.limits = {cap, file_.memory_limit_mib << 10, 1024LL << 20};
        ++answered_.ran;
        schedule(std::move(job), [this, key = c.answer_key](const run::Result& r) { answered(key, r); }, true);
    }

    // The answer of `key` was written, for every case waiting for it.
    void answered(const std::string& key, const run::Result& r) {
        const std::vector<std::size_t> cases = std::move(answering_[key]);
        answering_.erase(key);
        if (r.verdict != run::Verdict::ok) {
            ++answered_.failed;
            fail(2);
            for (const std::size_t i : cases) err_ << case_place(i) << text::build_main_failed << failure(r) << '\n';
            return;
        }
        // The time goes beside the answer, for the time limit; the answer counts as cached only
        // when both are there.
        if (const int e = cache_.put("answers", key + ".cpu", std::to_string(r.cpu_ms))) {
            print_system_failure(err_, text::program_cache_failed, cache_.kind_folder("answers"), e);
        }
        for (const std::size_t i : cases) {
            states_[i].have_answer = true;
            states_[i].main_cpu_ms = r.cpu_ms;
            answer_ready(i);
        }
    }

    // An interactive case's answer: main talks with the interactor, given an empty answer, and
    // what the interactor wrote to its output file is the answer (empty when it wrote none, as a
    // Kattis validator writes none). testlib's interactor writes that file as a record of the
    // exchange for a checker to read later (testlib.h, MikeMirzayanov/testlib commit
    // 1e4e8a24c79c6bad3becbdb5a332ffc352b7d5dd, "Interactor, using testlib running format"); here
    // main's record is what each solution's interactor gets as its answer, as stress --interactor
    // gives the candidate the reference's. main must be accepted.
    bool answer_interactively(std::size_t i, const std::string& key, std::int64_t cap_ms) {
        const std::string written = join_path(cache_.kind_folder("outputs"), key + ".answer");
        const std::string empty = join_path(cache_.kind_folder("outputs"), "empty");
        InteractiveRun run;
        if (!talk(main_.argv, cap_ms, key, cache_.entry("inputs", states_[i].input_key), empty, written, run)) return false;
        if (run.pipe_error != 0) {
            answering_.erase(key);
            return true;
        }
        if (run.judgement.verdict != JudgeVerdict::accepted) {
            ++answered_.failed;
            fail(2);
            for (const std::size_t waiting : answering_[key]) {
                err_ << case_place(waiting) << text::build_main_failed << judged_text(run.judgement) << '\n';
            }
            answering_.erase(key);
            remove_file(written);
            return true;
        }
        InputFile probe;
        const int e = probe.open(written) == 0 ? copy_file_into(written, cache_.kind_folder("answers"), key)
                                               : cache_.put("answers", key, "");
        remove_file(written);
        if (e != 0) {
            print_system_failure(err_, text::program_cache_failed, cache_.kind_folder("answers"), e);
            ++answered_.failed;
            fail(2);
            answering_.erase(key);
            return true;
        }
        run::Result accepted = run.solution;
        accepted.verdict = run::Verdict::ok;  // a write after the interactor's end met a closed pipe
        answered(key, accepted);
        return true;
    }

    // Step 5 for case i, once its answer is there: every solution whose run bounds the time
    // limit from below (or every one, with a given limit) runs now; the others wait for the
    // limit derived from those (finish_solving).
    void answer_ready(std::size_t i) {
        if (solutions_.empty()) return;
        const judge::ProblemModel& m = file_.model;
        solutions_[0].ran[i] = true;
        solutions_[0].cpu_ms[i] = states_[i].main_cpu_ms;
        for (std::size_t k = 1; k < solutions_.size(); ++k) {
            // A (solution, case) bounds the limit from below when an expectation that applies to
            // the case (the subtask's, or the solution's own for a sample) permits no TLE.
            bool lower = subtasks_of_[i].empty() && !problem::permits(solutions_[k].expected, problem::CaseVerdict::TLE);
            for (const std::size_t t : subtasks_of_[i]) {
                lower = lower || !problem::permits(expected_in(solutions_[k], t), problem::CaseVerdict::TLE);
            }
            if (lower || m.time_limit_ms != 0) {
                solve_case(k, i, first_cap_);
            } else {
                later_.emplace_back(k, i);
            }
        }
    }

    // Puts `source` (a cache entry) at `dir/name` unless that file already holds the same
    // bytes. Returns 0 or the failure code, `written` set when the file was replaced.
    int place(const std::string& source, const std::string& name, bool& written) {
        written = false;
        // Compared piece by piece (a rebuild reads large data without holding it); a target
        // that cannot be read is written again.
        const std::string target_path = join_path(o_.dir, name);
        std::error_code ec_source, ec_target;
        bool same = false;
        std::string failed;
        if (fs::file_size(source, ec_source) == fs::file_size(target_path, ec_target) && !ec_source && !ec_target &&
            same_content(source, target_path, same, failed) == 0 && same) {
            return 0;
        }
        ReplacingFile target;
        // The cache holds the bytes: a file lost to a crash of the system is written again by
        // the next build, so the copy does not wait for the disk (one wait per file made the
        // copying of the data the longest serial step of a first build).
        target.set_flush(false);
        if (const int e = target.create(o_.dir, name)) return e;
        try {
            if (const int e = read_in_pieces(source, piece_a_, [&](const char* data, std::size_t n) {
                    target.write(data, n);
                })) {
                return e;
            }
        } catch (const ZipWriteError& e) {
            return e.error_number != 0 ? e.error_number : EIO;
        }
        if (const int e = target.commit()) return e;
        written = true;
        return 0;
    }

    // What the list of written files records of each: the entry it was copied from and the
    // file's state just after, so that a rebuild finds an untouched file without reading it.
    struct Placed {
        std::string source;
        FileState state;
    };

    static std::string placed_line(const std::string& name, const Placed& p) {
        return name + '\t' + p.source + '\t' + std::to_string(p.state.size) + '\t' + std::to_string(p.state.mtime_ns) +
               '\t' + std::to_string(p.state.device) + '\t' + std::to_string(p.state.inode) + '\n';
    }

    // Reads the list of written files, one a line: "NAME" alone, or with its Placed fields after
    // tabs.
    static std::map<std::string, Placed> read_placed(const std::string& list) {
        std::map<std::string, Placed> placed;
        std::size_t at = 0;
        while (at < list.size()) {
            std::size_t end = list.find('\n', at);
            if (end == std::string::npos) end = list.size();
            std::vector<std::string> fields;
            for (std::size_t from = at;;) {
                const std::size_t tab = list.find('\t', from);
                if (tab == std::string::npos || tab > end) {
                    fields.push_back(list.substr(from, end - from));
                    break;
                }
                fields.push_back(list.substr(from, tab - from));
                from = tab + 1;
            }
            at = end + 1;
            if (fields[0].empty()) continue;
            Placed& p = placed[fields[0]];
            if (fields.size() != 6) continue;
            p.source = fields[1];
            p.state.size = std::strtoull(fields[2].c_str(), nullptr, 10);
            p.state.mtime_ns = std::strtoll(fields[3].c_str(), nullptr, 10);
            p.state.device = std::strtoull(fields[4].c_str(), nullptr, 10);
            p.state.inode = std::strtoull(fields[5].c_str(), nullptr, 10);
        }
        return placed;
    }

    // Whether the file of `now` is the one `before` recorded, untouched since: the same size,
    // time and file (systems that do not say which file give 0 there, and compare alike).
    static bool unchanged(const FileState& before, const FileState& now) {
        return now.regular && before.size == now.size && before.mtime_ns == now.mtime_ns &&
               before.device == now.device && before.inode == now.inode && now.mtime_ns != 0;
    }

    int write_data() {
        const judge::ProblemModel& m = file_.model;
        std::size_t written = 0;
        std::map<std::string, Placed> placed;
        int status = 0;
        std::string list;
        std::map<std::string, Placed> before;
        // A file is trusted by its state only when its time is older than the list's: one
        // changed in the same tick of the clock as the list was written shows the same time
        // (as git's index treats a racily clean file).
        FileState list_state;
        if (cache_.get("", "written", list) && file_state(cache_.entry("", "written"), false, list_state) == 0) {
            before = read_placed(list);
        }
        for (std::size_t i = 0; i < m.cases.size(); ++i) {
            const CaseState& c = states_[i];
            const std::pair<bool, std::pair<std::string, std::string>> files[] = {
                {c.have_input, {cache_.entry("inputs", c.input_key), m.cases[i].input}},
                {c.have_answer, {cache_.entry("answers", c.answer_key), m.cases[i].answer}},
            };
            for (const auto& [ready, paths] : files) {
                if (!ready) continue;
                const std::string target = join_path(o_.dir, paths.second);
                Placed& now = placed[paths.second];
                now.source = paths.first.substr(cache_.folder().size());
                // A file this build's list says was copied from the same entry and not touched
                // since holds its bytes (entries never change): it is not read again.
                const auto earlier = before.find(paths.second);
                if (earlier != before.end() && earlier->second.source == now.source &&
                    earlier->second.state.mtime_ns < list_state.mtime_ns && file_state(target, false, now.state) == 0 &&
                    unchanged(earlier->second.state, now.state)) {
                    continue;
                }
                bool replaced = false;
                if (const int e = place(paths.first, paths.second, replaced)) {
                    print_system_failure(err_, text::build_write_failed, target, e);
                    status = 2;
                }
                written += replaced ? 1 : 0;
                if (file_state(target, false, now.state) != 0) now.state = FileState();
            }
        }
        // Files an earlier build wrote that this one does not (cases since removed) go, so that
        // check and pack do not take them; the list of written files is kept in the cache.
        std::size_t removed = 0;
        for (const auto& [name, p] : before) {
            if (placed.count(name) != 0) continue;
            std::error_code ec;
            if (fs::remove(join_path(o_.dir, name), ec)) ++removed;
        }
        list.clear();
        for (const auto& [name, p] : placed) list += placed_line(name, p);
        if (const int e = cache_.put("", "written", list)) {
            print_system_failure(err_, text::program_cache_failed, cache_.folder(), e);
        }
        figures_["write"] = {written, placed.size() - written, removed};
        progress_ << text::build_step_write << written << text::build_step_unchanged << placed.size() - written;
        if (removed != 0) progress_ << text::build_step_removed << removed;
        progress_ << text::build_step_end << '\n' << std::flush;
        return status;
    }

    // A solution's results: one per case (AC with the main solution's times for main).
    struct SolutionResults {
        std::string name;
        judge::Expected expected = judge::Expected::accepted;
        std::vector<std::pair<std::size_t, judge::Expected>> by_subtask;
        bool is_main = false;
        Program program;
        std::vector<bool> ran;
        std::vector<problem::CaseVerdict> raw;
        std::vector<std::int64_t> cpu_ms;
    };

    judge::Expected expected_in(const SolutionResults& s, std::size_t subtask) const {
        for (const auto& [index, e] : s.by_subtask) {
            if (index == subtask) return e;
        }
        return s.expected;
    }

    // The groups each solution is judged by: the samples and each subtask under the expectation
    // that applies there, and all cases at once for its own expectation's requirement (a
    // subtask's own requirement only where the file gives one for it).
    std::vector<problem::RunGroup> run_groups(std::int64_t time_limit_ms) const {
        const judge::ProblemModel& m = file_.model;
        std::vector<problem::RunGroup> groups;
        for (const SolutionResults& s : solutions_) {
            auto make = [&](const std::string& name, judge::Expected e, bool permitted, bool required,
                            const std::vector<std::size_t>& cases) {
                problem::RunGroup g;
                g.solution = s.name;
                g.group = name;
                g.expected = e;
                g.check_permitted = permitted;
                g.check_required = required;
                for (const std::size_t i : cases) {
                    if (!s.ran[i]) continue;
                    g.cases.push_back(i);
                    g.cpu_ms.push_back(s.cpu_ms[i]);
                    g.verdicts.push_back(problem::apply_time_limit(s.raw[i], s.cpu_ms[i], time_limit_ms));
                }
                groups.push_back(std::move(g));
            };
            std::vector<std::size_t> samples, all;
            for (std::size_t i = 0; i < m.cases.size(); ++i) {
                all.push_back(i);
                if (subtasks_of_[i].empty()) samples.push_back(i);
            }
            make("", s.expected, true, false, samples);
            for (std::size_t t = 0; t < m.subtasks.size(); ++t) {
                const judge::Expected e = expected_in(s, t);
                const bool own = e != s.expected;
                make(m.subtasks[t].name, e, true, own, m.subtasks[t].cases);
            }
            make("*", s.expected, false, true, all);
        }
        return groups;
    }

    // The results of the main solution (its answers' runs) and of each other solution, to be
    // filled as the runs end; the cap of the runs that bound the limit from below; how the
    // outputs are judged.
    void prepare_solving() {
        const judge::ProblemModel& m = file_.model;
        subtasks_of_.assign(m.cases.size(), {});
        for (std::size_t t = 0; t < m.subtasks.size(); ++t) {
            for (const std::size_t i : m.subtasks[t].cases) subtasks_of_[i].push_back(t);
        }
        if (m.main_solution.empty()) return;
        SolutionResults main_results;
        main_results.name = m.main_solution;
        main_results.is_main = true;
        main_results.program = main_;
        main_results.ran.assign(m.cases.size(), false);
        main_results.raw.assign(m.cases.size(), problem::CaseVerdict::AC);
        main_results.cpu_ms.assign(m.cases.size(), 0);
        solutions_.push_back(std::move(main_results));
        for (const judge::SolutionSource& source : m.solutions) {
            SolutionResults s;
            s.name = source.source;
            s.expected = source.expected;
            s.by_subtask = source.by_subtask;
            s.program = programs_.at(join_path(o_.dir, source.source));
            s.ran.assign(m.cases.size(), false);
            s.raw.assign(m.cases.size(), problem::CaseVerdict::AC);
            s.cpu_ms.assign(m.cases.size(), 0);
            solutions_.push_back(std::move(s));
        }
        first_cap_ = m.time_limit_ms != 0 ? cap_for(m.time_limit_ms) : kAutoCapMs;
        checker_settings_.checker = checker_.argv;
        checker_settings_.style = m.checker.style == judge::ProgramStyle::kattis ? CheckerStyle::kattis
                                                                                 : CheckerStyle::testlib;
        checker_settings_.checker_limits = {kCheckerTimeLimitMs, 1024 << 10, 1024LL << 20};
    }

    // With a given limit every solution runs once under the limit × time_limit_to_tle (a little
    // more, so that a run stopped there is surely past it). Without one, the solutions that bound
    // it from below run first under a generous cap, the limit is derived from them, and then the
    // others run under the derived limit × the factor.
    std::int64_t cap_for(std::int64_t limit) const {
        return static_cast<std::int64_t>(std::ceil(static_cast<double>(limit) * file_.time_rule.time_limit_to_tle)) + 50;
    }

    // Runs solution k on case i under `cap_ms` and judges its output, unless a run with the same
    // key was judged before (its record in the cache).
    void solve_case(std::size_t k, std::size_t i, std::int64_t cap_ms) {
        const judge::ProblemModel& m = file_.model;
        SolutionResults& s = solutions_[k];
        ContentHash h;
        h.add("solve");
        h.add(s.program.key);
        h.add(states_[i].input_hash);
        h.add(states_[i].answer_key);
        h.add(checker_.key);
        h.add(m.exact_compare ? "exact" : "tokens");
        h.add(static_cast<std::int64_t>(m.checker.style));
        if (interactive()) {
            h.add(interactor_.key);
            h.add(static_cast<std::int64_t>(m.interactor.style));
        }
        h.add(cap_ms);
        h.add(file_.memory_limit_mib);
        const std::string key = h.hex();
        std::string record;
        if (cache_.get("judged", key, record)) {
            const std::size_t space = record.find(' ');
            const std::string word = record.substr(0, space);
            for (const problem::CaseVerdict v : {problem::CaseVerdict::AC, problem::CaseVerdict::WA,
                                                 problem::CaseVerdict::TLE, problem::CaseVerdict::MLE,
                                                 problem::CaseVerdict::RTE}) {
                if (word == problem::case_verdict_name(v) && space != std::string::npos) {
                    s.ran[i] = true;
                    s.raw[i] = v;
                    s.cpu_ms[i] = std::atoll(record.c_str() + space + 1);
                }
            }
            if (s.ran[i]) return;
        }
        if (interactive()) {
            ++solved_runs_;
            interactive_.push_back([this, k, i, key, cap_ms] { return solve_interactively(k, i, key, cap_ms); });
            return;
        }
        run::Job job;
        job.argv = s.program.argv;
        job.input_path = cache_.entry("inputs", states_[i].input_key);
        const std::string output =
            join_path(cache_.kind_folder("outputs"), std::to_string(k) + "-" + std::to_string(i) + ".out");
        job.output_path = output;
        job.limits = {cap_ms, file_.memory_limit_mib << 10, 1024LL << 20};
        ++solved_runs_;
        schedule(std::move(job),
                 [this, k, i, key, output, cap_ms](const run::Result& r) { solved(k, i, key, output, cap_ms, r); }, true);
    }

    // Solution k on interactive case i: the interactor's judgement of their exchange (the
    // solution's own limits and failures first, as test --interactor judges).
    bool solve_interactively(std::size_t k, std::size_t i, const std::string& key, std::int64_t cap_ms) {
        InteractiveRun run;
        if (!talk(solutions_[k].program.argv, cap_ms, std::to_string(k) + "-" + std::to_string(i),
                  cache_.entry("inputs", states_[i].input_key), cache_.entry("answers", states_[i].answer_key), "",
                  run)) {
            return false;
        }
        if (run.pipe_error != 0) return true;
        switch (run.judgement.verdict) {
            case JudgeVerdict::accepted: record(k, i, key, problem::CaseVerdict::AC, run.solution, cap_ms); break;
            case JudgeVerdict::wrong_answer:
            case JudgeVerdict::presentation_error:
            case JudgeVerdict::points: record(k, i, key, problem::CaseVerdict::WA, run.solution, cap_ms); break;
            case JudgeVerdict::time_limit: record(k, i, key, problem::CaseVerdict::TLE, run.solution, cap_ms); break;
            case JudgeVerdict::memory_limit: record(k, i, key, problem::CaseVerdict::MLE, run.solution, cap_ms); break;
            case JudgeVerdict::output_limit:
            case JudgeVerdict::runtime_error: record(k, i, key, problem::CaseVerdict::RTE, run.solution, cap_ms); break;
            case JudgeVerdict::failed_to_start:
                err_ << printable_name(solutions_[k].name) << "：" << failure(run.solution) << '\n';
                fail(2);
                break;
            case JudgeVerdict::checker_failed:
                err_ << case_place(i) << text::build_interactor_failed << printable_name(run.judgement.comment) << '\n';
                fail(2);
                break;
        }
        return true;
    }

    // Keeps solution k's verdict on case i, in the results and in the cache. A run stopped at
    // the cap ran at least that long, whatever the clock showed when it was stopped for wall time.
    void record(std::size_t k, std::size_t i, const std::string& key, problem::CaseVerdict v, const run::Result& r,
                std::int64_t cap_ms) {
        SolutionResults& s = solutions_[k];
        s.ran[i] = true;
        s.raw[i] = v;
        s.cpu_ms[i] = v == problem::CaseVerdict::TLE && r.verdict == run::Verdict::time_limit ? std::max(r.cpu_ms, cap_ms)
                                                                                              : r.cpu_ms;
        if (const int e = cache_.put("judged", key, std::string(problem::case_verdict_name(v)) + " " +
                                                       std::to_string(s.cpu_ms[i]))) {
            print_system_failure(err_, text::program_cache_failed, cache_.kind_folder("judged"), e);
        }
    }

    // A solution's run ended: its output is compared here, or by the checker (a run of its own).
    void solved(std::size_t k, std::size_t i, const std::string& key, const std::string& output, std::int64_t cap_ms,
                const run::Result& r) {
        const judge::ProblemModel& m = file_.model;
        switch (r.verdict) {
            case run::Verdict::ok: break;
            case run::Verdict::time_limit: record(k, i, key, problem::CaseVerdict::TLE, r, cap_ms); return;
            case run::Verdict::memory_limit: record(k, i, key, problem::CaseVerdict::MLE, r, cap_ms); return;
            case run::Verdict::failed_to_start:
                err_ << printable_name(solutions_[k].name) << "：" << failure(r) << '\n';
                fail(2);
                return;
            default: record(k, i, key, problem::CaseVerdict::RTE, r, cap_ms); return;
        }
        const std::string answer = cache_.entry("answers", states_[i].answer_key);
        if (m.checker.style == judge::ProgramStyle::none) {
            Judgement judgement;
            std::string failed;
            const int e = compare_files(answer, output, m.exact_compare ? judge::CompareMode::exact
                                                                        : judge::CompareMode::tokens,
                                        judgement, failed);
            remove_file(output);
            if (e != 0) {
                print_system_failure(err_, text::build_write_failed, failed, e);
                fail(2);
                return;
            }
            record(k, i, key, judgement.verdict == JudgeVerdict::accepted ? problem::CaseVerdict::AC : problem::CaseVerdict::WA,
                   r, cap_ms);
            return;
        }
        // The checker runs in a folder of its own in the cache's outputs folder (removed after),
        // so that whatever it writes there, such as Kattis' feedback, stays out of the problem
        // folder.
        const std::string input = cache_.entry("inputs", states_[i].input_key);
        const std::string folder = output + ".check";
        schedule(checker_job(checker_settings_, folder, input, output, answer),
                 [this, k, i, key, output, folder, cap_ms, r](const run::Result& verdict) {
                     const Judgement judgement = finish_checker(checker_settings_, folder, verdict);
                     remove_file(output);
                     switch (judgement.verdict) {
                         case JudgeVerdict::accepted: record(k, i, key, problem::CaseVerdict::AC, r, cap_ms); break;
                         // Partial points and a presentation error are answers the checker did
                         // not accept.
                         case JudgeVerdict::wrong_answer:
                         case JudgeVerdict::presentation_error:
                         case JudgeVerdict::points: record(k, i, key, problem::CaseVerdict::WA, r, cap_ms); break;
                         default:
                             err_ << case_place(i) << text::build_checker_failed << printable_name(judgement.comment)
                                  << '\n';
                             fail(2);
                             break;
                     }
                 },
                 true);
    }

    // Step 6, once the runs that bound the time limit from below are done: the limit by
    // Kattis' rule, then the other runs under it, then each group judged against its expectation.
    int finish_solving() {
        const judge::ProblemModel& m = file_.model;
        if (solutions_.empty()) return 0;
        int status = 0;
        limit_ = problem::derive_time_limit(run_groups(kNoLimit), file_.time_rule, m.time_limit_ms);
        if (!later_.empty()) {
            const std::int64_t cap = cap_for(limit_.time_limit_ms);
            for (const auto& [k, i] : later_) solve_case(k, i, cap);
            if (run_all() == kInterrupted) return kInterrupted;
            limit_ = problem::derive_time_limit(run_groups(kNoLimit), file_.time_rule, m.time_limit_ms);
        }
        std::error_code ec;
        fs::remove_all(cache_.kind_folder("outputs"), ec);
        groups_ = run_groups(limit_.time_limit_ms);
        for (const problem::RunGroup& g : groups_) {
            if (!problem::judge_group(g).as_expected) status = std::max(status, 1);
        }
        if (!limit_.fits) status = std::max(status, 1);
        solved_ = true;
        // A derived limit is kept for test in this folder; one that does not fit is none.
        if (!limit_.given) {
            if (const int e = keep_derived_time_limit(cache_, text_, limit_.fits ? limit_.time_limit_ms : 0)) {
                print_system_failure(err_, text::program_cache_failed, cache_.folder(), e);
            }
        }
        return status;
    }

    // The line of a step, and its figures for --json.
    void step_line(const char* name, const char* title, const StepCount& count) {
        figures_[name] = {count.ran - count.failed, count.ran, count.cached};
        progress_ << title << count.ran - count.failed << text::build_step_of << count.ran << text::build_step_cached
                  << count.cached << text::build_step_end << '\n';
    }

    static std::string milliseconds(double ms) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.0f ms", ms);
        return buffer;
    }

    static std::string factor(double f) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%g", f);
        return buffer;
    }

    // "std.cpp 第 5 组（子任务 large）420 ms"
    std::string bound_text(const problem::TimeBound& b) const {
        std::string s = printable_name(b.solution) + " " + text::build_case + std::to_string(b.case_index + 1) +
                        text::build_case_open;
        s += b.group.empty() ? std::string(text::build_samples_column)
             : b.group == "*" ? std::string(text::build_all_cases)
                              : text::build_subtask + printable_name(b.group);
        return s + text::build_case_close + std::to_string(b.cpu_ms) + " ms";
    }

    // The table of solutions by group, the time limit with every number of its rule, and what to
    // run next.
    void print_report() {
        const judge::ProblemModel& m = file_.model;
        for (const judge::Subtask& t : m.subtasks) {
            const auto found = bounds_.find(t.name);
            if (found == bounds_.end()) continue;
            for (const problem::MissedBound& b : problem::missed_bounds(found->second)) {
                out_ << text::build_bound_subtask << printable_name(t.name) << text::build_bound_no_case
                     << printable_name(b.variable) << (b.maximum ? text::build_bound_max : text::build_bound_min);
                if (!b.value.empty()) out_ << ' ' << printable_name(b.value);
                out_ << '\n';
            }
        }
        if (!solved_) return;
        // Columns: the samples (when any case is in no subtask), then each subtask.
        std::vector<std::string> headers;
        const std::size_t per_solution = m.subtasks.size() + 2;
        const bool samples = !groups_.empty() && !groups_[0].cases.empty();
        if (samples) headers.push_back(text::build_samples_column);
        for (const judge::Subtask& t : m.subtasks) headers.push_back(printable_name(t.name));
        std::vector<std::vector<std::string>> rows;
        std::vector<bool> row_required_missing;
        for (std::size_t k = 0; k < solutions_.size(); ++k) {
            std::vector<std::string> row = {printable_name(solutions_[k].name),
                                             solutions_[k].is_main ? std::string("main") : problem::expected_name(solutions_[k].expected)};
            for (std::size_t g = samples ? 0 : 1; g + 1 < per_solution; ++g) {
                const problem::RunGroup& group = groups_[k * per_solution + g];
                if (group.cases.empty()) {
                    row.push_back("-");
                    continue;
                }
                const problem::GroupOutcome o = problem::judge_group(group);
                std::string cell = std::string(problem::case_verdict_name(o.shown)) + " " + std::to_string(o.slowest_ms) + "ms";
                if (group.expected != solutions_[k].expected) cell += std::string("(") + problem::expected_name(group.expected) + ")";
                if (!o.as_expected) cell += " !";
                row.push_back(cell);
            }
            row_required_missing.push_back(!problem::judge_group(groups_[k * per_solution + per_solution - 1]).as_expected);
            rows.push_back(std::move(row));
        }
        // Columns line up by the cells each text takes on screen, so that a Chinese subtask name
        // or the samples' header (two wide characters) does not shift them.
        std::vector<std::size_t> width(2 + headers.size(), 0);
        for (std::size_t c = 0; c < headers.size(); ++c) width[c + 2] = text_cells(headers[c]);
        for (const auto& row : rows) {
            for (std::size_t c = 0; c < row.size(); ++c) width[c] = std::max(width[c], text_cells(row[c]));
        }
        out_ << text::build_table_title << '\n';
        out_ << std::string(width[0] + width[1] + 6, ' ');
        for (std::size_t c = 0; c < headers.size(); ++c) {
            out_ << headers[c] << std::string(width[c + 2] - text_cells(headers[c]) + 2, ' ');
        }
        out_ << '\n';
        for (std::size_t r = 0; r < rows.size(); ++r) {
            out_ << "  ";
            for (std::size_t c = 0; c < rows[r].size(); ++c) {
                out_ << rows[r][c] << std::string(width[c] - text_cells(rows[r][c]) + 2, ' ');
            }
            if (row_required_missing[r]) {
                out_ << text::build_required_missing << problem::expected_name(solutions_[r].expected);
            }
            out_ << '\n';
        }

        // The time limit and its rule.
        const problem::TimeLimitDerivation& d = limit_;
        out_ << text::build_limit << milliseconds(static_cast<double>(d.time_limit_ms))
             << (d.given ? text::build_limit_given : text::build_limit_derived) << '\n';
        if (d.slowest_accepted.present) {
            out_ << text::build_limit_lower << bound_text(d.slowest_accepted) << " × ac_to_time_limit "
                 << factor(file_.time_rule.ac_to_time_limit) << " = " << milliseconds(d.lower_ms);
            if (!d.given) {
                out_ << text::build_limit_rounded << factor(file_.time_rule.time_resolution) << text::build_limit_rounded_to
                     << milliseconds(static_cast<double>(d.time_limit_ms));
            }
            out_ << '\n';
        } else {
            out_ << text::build_limit_no_lower << '\n';
        }
        if (d.fastest_too_slow.present) {
            out_ << text::build_limit_upper << bound_text(d.fastest_too_slow) << " ÷ time_limit_to_tle "
                 << factor(file_.time_rule.time_limit_to_tle) << " = " << milliseconds(d.upper_ms) << '\n';
        }
        out_ << (d.fits ? text::build_limit_fits : text::build_limit_does_not_fit) << '\n';
        out_ << text::build_next << '\n';
    }

    std::string json_report() const {
        const judge::ProblemModel& m = file_.model;
        std::string j = "{\"problem\": " + judge::json_string(m.name) + ", \"cases\": " + std::to_string(m.cases.size());
        for (const auto& [step, counts] : figures_) {
            j += ", " + judge::json_string(step) + ": [";
            for (std::size_t k = 0; k < counts.size(); ++k) j += (k ? ", " : "") + std::to_string(counts[k]);
            j += "]";
        }
        j += ",\n \"validator_bounds\": {";
        bool first_subtask = true;
        for (const judge::Subtask& t : m.subtasks) {
            const auto found = bounds_.find(t.name);
            if (found == bounds_.end()) continue;
            j += std::string(first_subtask ? "" : ", ") + judge::json_string(t.name) + ": [";
            first_subtask = false;
            bool first = true;
            for (const problem::MissedBound& b : problem::missed_bounds(found->second)) {
                j += std::string(first ? "" : ", ") + "{\"variable\": " + judge::json_string(b.variable) +
                     ", \"bound\": " + (b.maximum ? "\"max\"" : "\"min\"") + ", \"value\": " +
                     (b.value.empty() ? std::string("null") : judge::json_string(b.value)) + "}";
                first = false;
            }
            j += "]";
        }
        j += "}";
        j += ",\n \"solutions\": [";
        const std::size_t per_solution = m.subtasks.size() + 2;
        for (std::size_t k = 0; solved_ && k < solutions_.size(); ++k) {
            j += std::string(k ? ",\n  " : "") + "{\"file\": " + judge::json_string(solutions_[k].name) +
                 ", \"main\": " + (solutions_[k].is_main ? "true" : "false") +
                 ", \"expected\": " + judge::json_string(problem::expected_name(solutions_[k].expected)) + ", \"groups\": [";
            for (std::size_t g = 0; g < per_solution; ++g) {
                const problem::RunGroup& group = groups_[k * per_solution + g];
                const problem::GroupOutcome o = problem::judge_group(group);
                j += std::string(g ? ", " : "") + "{\"group\": " +
                     (g == 0 ? std::string("\"samples\"") : g + 1 == per_solution ? std::string("\"all\"") : judge::json_string(group.group)) +
                     ", \"expected\": " + judge::json_string(problem::expected_name(group.expected)) +
                     ", \"cases\": " + std::to_string(group.cases.size()) +
                     ", \"verdict\": " + judge::json_string(problem::case_verdict_name(o.shown)) +
                     ", \"slowest_ms\": " + std::to_string(o.slowest_ms) +
                     ", \"slowest_case\": " + (group.cases.empty() ? std::string("null") : std::to_string(o.slowest_case + 1)) +
                     ", \"as_expected\": " + (o.as_expected ? "true" : "false") + "}";
            }
            j += "]}";
        }
        j += "]";
        if (solved_) {
            auto bound = [&](const problem::TimeBound& b) {
                if (!b.present) return std::string("null");
                return "{\"solution\": " + judge::json_string(b.solution) + ", \"group\": " + judge::json_string(b.group) +
                       ", \"case\": " + std::to_string(b.case_index + 1) + ", \"cpu_ms\": " + std::to_string(b.cpu_ms) + "}";
            };
            const problem::TimeLimitDerivation& d = limit_;
            j += ",\n \"time_limit\": {\"ms\": " + std::to_string(d.time_limit_ms) + ", \"given\": " + (d.given ? "true" : "false") +
                 ", \"fits\": " + (d.fits ? "true" : "false") + ", \"slowest_accepted\": " + bound(d.slowest_accepted) +
                 ", \"ac_to_time_limit\": " + factor(file_.time_rule.ac_to_time_limit) +
                 ", \"lower_ms\": " + factor(d.lower_ms) + ", \"time_resolution_ms\": " + std::to_string(d.resolution_ms) +
                 ", \"fastest_too_slow\": " + bound(d.fastest_too_slow) +
                 ", \"time_limit_to_tle\": " + factor(file_.time_rule.time_limit_to_tle) +
                 ", \"upper_ms\": " + (d.fastest_too_slow.present ? factor(d.upper_ms) : std::string("null")) + "}";
        }
        return j + ",\n \"status\": " + std::to_string(worst_) + "}\n";
    }

    void report_duplicates() {
        const judge::ProblemModel& m = file_.model;
        for (const judge::Subtask& s : m.subtasks) {
            std::map<std::string, std::size_t> seen;
            for (const std::size_t i : s.cases) {
                if (!states_[i].have_input) continue;
                const auto [at, fresh] = seen.emplace(states_[i].input_hash, i);
                if (fresh) continue;
                err_ << text::pf_warning << text::build_subtask << printable_name(s.name) << text::build_duplicate
                     << case_place(at->second) << text::build_and << case_place(i) << '\n';
            }
        }
    }

    const BuildOptions& o_;
    std::ostream& out_;
    std::ostream& err_;
    std::ostream null_{nullptr};
    std::ostream progress_;  // the steps' lines: standard output, or nowhere with --json
    std::map<std::string, std::vector<std::size_t>> figures_;  // each step's counts, for --json
    BuildCache cache_;
    std::string path_;
    std::string text_;  // the problem file's text
    problem::ProblemFile file_;
    std::map<std::string, Program> programs_;
    Program validator_, main_, checker_, interactor_;
    std::vector<std::uint8_t> piece_a_;  // the buffer for copying data files
    std::vector<CaseState> states_;
    std::vector<SolutionResults> solutions_;
    std::vector<problem::RunGroup> groups_;
    problem::TimeLimitDerivation limit_;
    bool solved_ = false;
    std::size_t solved_runs_ = 0;
    std::deque<Task> tasks_;  // runs ready to start
    std::deque<std::function<bool()>> interactive_;  // interactive cases to run, after tasks_
    std::vector<std::vector<std::string>> groups_of_;  // per case: its subtasks' names ("" for none)
    std::vector<std::vector<std::size_t>> subtasks_of_;  // per case: its subtasks' indices
    std::set<std::string> validations_scheduled_;
    std::map<std::string, std::vector<std::size_t>> generating_, answering_;  // by key: the cases waiting
    StepCount generated_, validated_, answered_;
    std::int64_t first_cap_ = kAutoCapMs;
    std::vector<std::pair<std::size_t, std::size_t>> later_;  // (solution, case) run under the derived limit
    JudgeSettings checker_settings_;
    int pipeline_status_ = 0;
    bool testlib_validator_ = false;
    // Per subtask ("" for the cases of none): the bounds a testlib validator saw reached.
    std::map<std::string, std::map<std::string, problem::VariableBounds>> bounds_;
    int jobs_ = 1;
    int worst_ = 0;
};

}  // namespace

int run_build_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    BuildOptions o;
    if (const int status = parse_build_options(args, o, out, err); status >= 0) return status;
    if (o.clean) {
        const BuildCache cache(o.dir);
        if (const int e = cache.clean()) {
            print_system_failure(err, text::build_clean_failed, cache.folder(), e);
            return 2;
        }
        out << text::build_cleaned << printable_name(cache.folder()) << '\n';
        return 0;
    }
    return Build(o, out, err).run();
}

}  // namespace ovelan::cli
