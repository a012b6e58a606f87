// ovelan build: makes a problem's whole data from its ovelan.toml. The steps: compile every
// program once; generate each case's input (in parallel); validate each input once for every
// subtask that holds it; write the answers with the main solution; put inputs and answers where
// check, pack, run and test read them (_1.in, _1.out, … samples first). Each step's result is
// kept in the cache folder under a key made of what produced it, so an unchanged case runs no
// program again.
#include <algorithm>
#include <cerrno>
#include <climits>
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
#include "cli/judging.h"
#include "cli/program_options.h"
#include "console/line_editor.h"
#include "problem/problem_file.h"
#include "problem/validator_bounds.h"
#include "problem/verdict_rules.h"
#include "judge/check_report.h"
#include "run/run.h"
#include "text/judge_texts.h"
#include "text/printable.h"
#include "text/problem_texts.h"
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
};

class Build {
public:
    Build(const BuildOptions& o, std::ostream& out, std::ostream& err)
        : o_(o), out_(out), err_(err), progress_(o.json ? null_.rdbuf() : out.rdbuf()), cache_(o.dir),
          path_(o.dir == "." ? std::string(problem::kProblemFileName) : join_path(o.dir, problem::kProblemFileName)) {}

    int run() {
        if (const int status = read_file()) return status;
        if (const int status = prepare_programs()) return status;
        jobs_ = o_.jobs != 0 ? o_.jobs : run::processor_count();
        states_.resize(file_.model.cases.size());
        for (int (Build::*step)() : {&Build::generate, &Build::validate, &Build::answer, &Build::write_data,
                                     &Build::solve}) {
            const int status = (this->*step)();
            if (status == kInterrupted) return run::interrupted_status();
            if (status != 0) worst_ = std::max(worst_, status);
        }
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
        for (std::size_t k = 0; k < m.solutions.size(); ++k) {
            require(m.solutions[k].source, file_.solution_places[k], "solutions[" + std::to_string(k + 1) + "].file");
        }
        for (const problem::CaseRecipe& r : file_.recipes) {
            if (r.kind == problem::CaseRecipe::Kind::copy) require(r.file, r.place, "copy");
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

    // Makes `source` ready once; `path` is as given to prepare_program.
    int prepare(const std::string& path, Program& program) {
        if (const auto found = programs_.find(path); found != programs_.end()) {
            program = found->second;
            return 0;
        }
        if (const int status = prepare_program(path, {}, program.argv, err_)) return status;
        ContentHash h;
        for (const std::string& word : program.argv) h.add(word);
        // The script for an interpreted program, the executable otherwise.
        const std::string& content = program.argv.size() > 1 ? program.argv.back() : program.argv[0];
        if (const int e = h.add_file(content)) {
            print_system_failure(err_, text::program_not_found, content, e);
            return 2;
        }
        program.key = h.hex();
        programs_.emplace(path, program);
        return 0;
    }

    int prepare_programs() {
        const judge::ProblemModel& m = file_.model;
        for (const problem::CaseRecipe& r : file_.recipes) {
            if (r.kind != problem::CaseRecipe::Kind::command) continue;
            Program p;
            if (const int status = prepare(generator_path(r.words[0]), p)) return status;
        }
        if (!m.validator.source.empty()) {
            if (const int status = prepare(join_path(o_.dir, m.validator.source), validator_)) return status;
            // A testlib validator reports the bounds its input reached when asked to.
            std::string source;
            testlib_validator_ = read_whole_file(join_path(o_.dir, m.validator.source), source) == 0 &&
                                 source.find("registerValidation") != std::string::npos;
        }
        if (!m.main_solution.empty()) {
            if (const int status = prepare(join_path(o_.dir, m.main_solution), main_)) return status;
        }
        if (!m.checker.source.empty()) {
            // Absolute, since the checker runs in a folder of its own.
            if (const int status = prepare(absolute_path(join_path(o_.dir, m.checker.source)), checker_)) {
                return status;
            }
        }
        for (const judge::SolutionSource& s : m.solutions) {
            Program p;
            if (const int status = prepare(join_path(o_.dir, s.source), p)) return status;
        }
        return 0;
    }

    // Runs `jobs`, calling done(k, result) for each. Returns kInterrupted or 0.
    int run_all(const std::vector<run::Job>& jobs, const std::function<void(std::size_t, const run::Result&)>& done) {
        if (jobs.empty()) return 0;
        if (run::run_jobs(jobs, jobs_, done) == run::BatchEnd::interrupted) {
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
        std::string e = r.error_output;
        while (!e.empty() && (e.back() == '\n' || e.back() == '\r')) e.pop_back();
        const std::size_t cut = e.find_last_of('\n');
        if (cut != std::string::npos) e = e.substr(cut + 1);
        if (e.size() > 200) e.resize(200);
        if (!e.empty()) s += "：" + printable_name(e);
        return s;
    }

    void input_ready(std::size_t i) {
        CaseState& c = states_[i];
        ContentHash h;
        c.have_input = h.add_file(cache_.entry("inputs", c.input_key)) == 0;
        c.input_hash = h.hex();
    }

    int generate() {
        if (const int e = cache_.prepare("inputs")) {
            print_system_failure(err_, text::program_cache_failed, cache_.kind_folder("inputs"), e);
            return 2;
        }
        std::vector<run::Job> jobs;
        std::vector<std::size_t> which;
        int status = 0;
        std::size_t cached = 0;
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
                    input_ready(i);
                    ++cached;
                    continue;
                }
                run::Job job;
                job.argv = gen.argv;
                job.argv.insert(job.argv.end(), r.words.begin() + 1, r.words.end());
                job.output_path = cache_.entry("inputs", c.input_key);
                job.limits = {10000, 1024 << 10, 1024LL << 20};
                jobs.push_back(std::move(job));
                which.push_back(i);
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
            if (!cache_.has("inputs", c.input_key)) {
                if (const int e = cache_.put("inputs", c.input_key, content)) {
                    print_system_failure(err_, text::program_cache_failed, cache_.kind_folder("inputs"), e);
                    return 2;
                }
            }
            input_ready(i);
        }
        std::size_t failed = 0;
        const int end = run_all(jobs, [&](std::size_t k, const run::Result& r) {
            const std::size_t i = which[k];
            if (r.verdict == run::Verdict::ok) {
                std::error_code ec;
                if (fs::file_size(cache_.entry("inputs", states_[i].input_key), ec) == 0 && !ec) {
                    // An empty input is a generator that wrote nothing; it is not kept.
                    fs::remove(cache_.entry("inputs", states_[i].input_key), ec);
                    err_ << case_place(i) << text::build_generator_empty << '\n';
                    ++failed;
                    return;
                }
                input_ready(i);
                return;
            }
            err_ << case_place(i) << text::build_generator_failed << failure(r) << '\n';
            ++failed;
        });
        if (end == kInterrupted) return end;
        figures_["generate"] = {jobs.size() - failed, jobs.size(), cached};
        progress_ << text::build_step_generate << jobs.size() - failed << text::build_step_of << jobs.size()
             << text::build_step_cached << cached << text::build_step_end << '\n' << std::flush;
        return failed != 0 ? 2 : status;
    }

    int validate() {
        const judge::ProblemModel& m = file_.model;
        if (m.validator.source.empty()) return 0;
        // Each case once for every subtask that holds it; a case of none (a sample, or a problem
        // without subtasks) once without --group.
        std::vector<std::vector<std::string>> groups(m.cases.size());
        for (const judge::Subtask& s : m.subtasks) {
            for (const std::size_t i : s.cases) groups[i].push_back(s.name);
        }
        std::vector<run::Job> jobs;
        std::vector<std::pair<std::size_t, std::string>> which;
        std::vector<std::string> keys;
        std::set<std::string> scheduled;
        std::size_t cached = 0;
        if (const int e = cache_.prepare("valid")) {
            print_system_failure(err_, text::program_cache_failed, cache_.kind_folder("valid"), e);
            return 2;
        }
        for (std::size_t i = 0; i < m.cases.size(); ++i) {
            if (!states_[i].have_input) continue;
            if (groups[i].empty()) groups[i].push_back("");
            for (const std::string& group : groups[i]) {
                ContentHash h;
                h.add("valid");
                h.add(validator_.key);
                h.add(states_[i].input_hash);
                h.add(group);
                std::string log;
                if (cache_.get("valid", h.hex(), log)) {
                    problem::merge_overview_log(log, bounds_[group]);
                    ++cached;
                    continue;
                }
                // The same input twice in one subtask is validated once (and warned of below).
                if (!scheduled.insert(h.hex()).second) continue;
                run::Job job;
                job.argv = validator_.argv;
                if (!group.empty()) job.argv.insert(job.argv.end(), {"--group", group});
                if (testlib_validator_) {
                    job.argv.insert(job.argv.end(), {"--testOverviewLogFileName", cache_.entry("valid", h.hex() + ".log")});
                }
                job.input_path = cache_.entry("inputs", states_[i].input_key);
                job.limits = {10000, 1024 << 10, 1024LL << 20};
                jobs.push_back(std::move(job));
                which.emplace_back(i, group);
                keys.push_back(h.hex());
            }
        }
        std::size_t refused = 0;
        bool broken = false;
        const int end = run_all(jobs, [&](std::size_t k, const run::Result& r) {
            const auto& [i, group] = which[k];
            // The bounds' log goes into the entry that marks the input valid.
            std::string log;
            const std::string log_path = cache_.entry("valid", keys[k] + ".log");
            if (testlib_validator_) {
                read_whole_file(log_path, log);
                std::error_code ec;
                fs::remove(log_path, ec);
            }
            if (r.verdict == run::Verdict::ok) {
                problem::merge_overview_log(log, bounds_[group]);
                if (const int e = cache_.put("valid", keys[k], log)) {
                    print_system_failure(err_, text::program_cache_failed, cache_.kind_folder("valid"), e);
                }
                return;
            }
            states_[i].valid = false;
            ++refused;
            if (r.verdict == run::Verdict::failed_to_start) broken = true;
            err_ << case_place(i) << text::build_validator_refused;
            if (!group.empty()) err_ << text::build_in_subtask << printable_name(group) << text::program_close;
            err_ << "：" << failure(r) << '\n';
        });
        if (end == kInterrupted) return end;
        figures_["validate"] = {jobs.size() - refused, jobs.size(), cached};
        progress_ << text::build_step_validate << jobs.size() - refused << text::build_step_of << jobs.size()
             << text::build_step_cached << cached << text::build_step_end << '\n' << std::flush;
        return broken ? 2 : refused != 0 ? 1 : 0;
    }

    int answer() {
        const judge::ProblemModel& m = file_.model;
        if (m.main_solution.empty()) return 0;
        if (const int e = cache_.prepare("answers")) {
            print_system_failure(err_, text::program_cache_failed, cache_.kind_folder("answers"), e);
            return 2;
        }
        // The main solution runs under the time limit when one is given, else under a cap the
        // derived limit will be compared with.
        const std::int64_t cap = m.time_limit_ms != 0 ? std::max<std::int64_t>(m.time_limit_ms, 1000) * 4 : 30000;
        std::vector<run::Job> jobs;
        std::vector<std::size_t> which;
        std::size_t cached = 0;
        for (std::size_t i = 0; i < m.cases.size(); ++i) {
            CaseState& c = states_[i];
            if (!c.have_input) continue;
            ContentHash h;
            h.add("answer");
            h.add(main_.key);
            h.add(c.input_hash);
            c.answer_key = h.hex();
            std::string cpu;
            if (cache_.has("answers", c.answer_key) && cache_.get("answers", c.answer_key + ".cpu", cpu)) {
                c.have_answer = true;
                c.main_cpu_ms = std::atoll(cpu.c_str());
                ++cached;
                continue;
            }
            run::Job job;
            job.argv = main_.argv;
            job.input_path = cache_.entry("inputs", c.input_key);
            job.output_path = cache_.entry("answers", c.answer_key);
            job.limits = {cap, file_.memory_limit_mib << 10, 1024LL << 20};
            jobs.push_back(std::move(job));
            which.push_back(i);
        }
        std::size_t failed = 0;
        const int end = run_all(jobs, [&](std::size_t k, const run::Result& r) {
            const std::size_t i = which[k];
            CaseState& c = states_[i];
            if (r.verdict == run::Verdict::ok) {
                // The time goes beside the answer, for the time limit; the answer counts as
                // cached only when both are there.
                if (const int e = cache_.put("answers", c.answer_key + ".cpu", std::to_string(r.cpu_ms))) {
                    print_system_failure(err_, text::program_cache_failed, cache_.kind_folder("answers"), e);
                }
                c.have_answer = true;
                c.main_cpu_ms = r.cpu_ms;
                return;
            }
            ++failed;
            err_ << case_place(i) << text::build_main_failed << failure(r) << '\n';
        });
        if (end == kInterrupted) return end;
        figures_["answer"] = {jobs.size() - failed, jobs.size(), cached};
        progress_ << text::build_step_answer << jobs.size() - failed << text::build_step_of << jobs.size()
             << text::build_step_cached << cached << text::build_step_end << '\n' << std::flush;
        return failed != 0 ? 2 : 0;
    }

    // True when the files at `a` and `b` hold the same bytes; false also when either cannot be
    // read. Compared piece by piece, so that a rebuild reads large data without holding it.
    bool same_content(const std::string& a, const std::string& b) {
        std::error_code ec_a, ec_b;
        if (fs::file_size(a, ec_a) != fs::file_size(b, ec_b) || ec_a || ec_b) return false;
        InputFile first, second;
        if (first.open(a) != 0 || second.open(b) != 0) return false;
        constexpr std::size_t kPiece = 1u << 20;
        piece_a_.resize(kPiece);
        piece_b_.resize(kPiece);
        for (;;) {
            int e = 0;
            const long long got_a = first.read_up_to(piece_a_.data(), kPiece, e);
            const long long got_b = second.read_up_to(piece_b_.data(), kPiece, e);
            if (got_a < 0 || got_a != got_b) return false;
            if (std::memcmp(piece_a_.data(), piece_b_.data(), static_cast<std::size_t>(got_a)) != 0) return false;
            if (static_cast<std::size_t>(got_a) < kPiece) return true;
        }
    }

    // Puts `source` (a cache entry) at `dir/name` unless that file already holds the same
    // bytes. Returns 0 or the failure code, `written` set when the file was replaced.
    int place(const std::string& source, const std::string& name, bool& written) {
        written = false;
        if (same_content(source, join_path(o_.dir, name))) return 0;
        ReplacingFile target;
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

    int write_data() {
        const judge::ProblemModel& m = file_.model;
        std::size_t written = 0;
        std::set<std::string> names;
        int status = 0;
        for (std::size_t i = 0; i < m.cases.size(); ++i) {
            const CaseState& c = states_[i];
            const std::pair<bool, std::pair<std::string, std::string>> files[] = {
                {c.have_input, {cache_.entry("inputs", c.input_key), m.cases[i].input}},
                {c.have_answer, {cache_.entry("answers", c.answer_key), m.cases[i].answer}},
            };
            for (const auto& [ready, paths] : files) {
                if (!ready) continue;
                names.insert(paths.second);
                bool replaced = false;
                if (const int e = place(paths.first, paths.second, replaced)) {
                    print_system_failure(err_, text::build_write_failed, join_path(o_.dir, paths.second), e);
                    status = 2;
                }
                written += replaced ? 1 : 0;
            }
        }
        // Files an earlier build wrote that this one does not (cases since removed) go, so that
        // check and pack do not take them; the list of written files is kept in the cache.
        std::string before;
        std::size_t removed = 0;
        if (cache_.get("", "written", before)) {
            std::size_t at = 0;
            while (at < before.size()) {
                const std::size_t end = before.find('\n', at);
                const std::string name = before.substr(at, end == std::string::npos ? std::string::npos : end - at);
                at = end == std::string::npos ? before.size() : end + 1;
                if (name.empty() || names.count(name) != 0) continue;
                std::error_code ec;
                if (fs::remove(join_path(o_.dir, name), ec)) ++removed;
            }
        }
        std::string list;
        for (const std::string& n : names) list += n + "\n";
        if (const int e = cache_.put("", "written", list)) {
            print_system_failure(err_, text::program_cache_failed, cache_.folder(), e);
        }
        figures_["write"] = {written, names.size() - written, removed};
        progress_ << text::build_step_write << written << text::build_step_unchanged << names.size() - written;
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
            std::vector<std::size_t> samples, all, in_subtask(m.cases.size(), 0);
            for (const judge::Subtask& t : m.subtasks) {
                for (const std::size_t i : t.cases) ++in_subtask[i];
            }
            for (std::size_t i = 0; i < m.cases.size(); ++i) {
                all.push_back(i);
                if (in_subtask[i] == 0) samples.push_back(i);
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

    // Runs each (solution, case) of `which` under `cap_ms` and judges its output; results come from the cache where a run with the same key was judged before.
    int run_solutions(const std::vector<std::pair<std::size_t, std::size_t>>& which, std::int64_t cap_ms) {
        const judge::ProblemModel& m = file_.model;
        const std::string outputs = cache_.kind_folder("outputs");
        if (const int e = cache_.prepare("outputs")) {
            print_system_failure(err_, text::program_cache_failed, outputs, e);
            return 2;
        }
        struct Pending {
            std::size_t solution, case_index;
            std::string key, output;
        };
        std::vector<run::Job> jobs;
        std::vector<Pending> pending;
        for (const auto& [k, i] : which) {
            SolutionResults& s = solutions_[k];
            {
                ContentHash h;
                h.add("solve");
                h.add(s.program.key);
                h.add(states_[i].input_hash);
                h.add(states_[i].answer_key);
                h.add(checker_.key);
                h.add(m.exact_compare ? "exact" : "tokens");
                h.add(static_cast<std::int64_t>(m.checker.style));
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
                    if (s.ran[i]) continue;
                }
                run::Job job;
                job.argv = s.program.argv;
                job.input_path = cache_.entry("inputs", states_[i].input_key);
                const std::string output = join_path(outputs, std::to_string(k) + "-" + std::to_string(i) + ".out");
                job.output_path = output;
                job.limits = {cap_ms, file_.memory_limit_mib << 10, 1024LL << 20};
                jobs.push_back(std::move(job));
                pending.push_back({k, i, key, output});
            }
        }
        int status = 0;
        std::vector<run::Result> results(jobs.size());
        if (run_all(jobs, [&](std::size_t j, const run::Result& r) { results[j] = r; }) == kInterrupted) return kInterrupted;
        // Outputs of runs that ended OK are judged: compared here, or by the checker (a batch).
        std::vector<run::Job> checks;
        std::vector<std::size_t> checked;
        std::vector<std::string> check_folders;
        JudgeSettings checker_settings;
        checker_settings.checker = checker_.argv;
        checker_settings.style = m.checker.style == judge::ProgramStyle::kattis ? CheckerStyle::kattis
                                                                                : CheckerStyle::testlib;
        checker_settings.checker_limits = {kCheckerTimeLimitMs, 1024 << 10, 1024LL << 20};
        auto record = [&](std::size_t j, problem::CaseVerdict v) {
            const Pending& p = pending[j];
            SolutionResults& s = solutions_[p.solution];
            s.ran[p.case_index] = true;
            s.raw[p.case_index] = v;
            // A run stopped at the cap ran at least that long, whatever the clock showed when it
            // was stopped for wall time.
            s.cpu_ms[p.case_index] =
                v == problem::CaseVerdict::TLE && results[j].verdict == run::Verdict::time_limit
                    ? std::max(results[j].cpu_ms, cap_ms) : results[j].cpu_ms;
            if (const int e = cache_.put("judged", p.key, std::string(problem::case_verdict_name(v)) + " " +
                                                             std::to_string(s.cpu_ms[p.case_index]))) {
                print_system_failure(err_, text::program_cache_failed, cache_.kind_folder("judged"), e);
            }
        };
        for (std::size_t j = 0; j < jobs.size(); ++j) {
            const Pending& p = pending[j];
            const run::Result& r = results[j];
            switch (r.verdict) {
                case run::Verdict::ok: break;
                case run::Verdict::time_limit: record(j, problem::CaseVerdict::TLE); continue;
                case run::Verdict::memory_limit: record(j, problem::CaseVerdict::MLE); continue;
                case run::Verdict::failed_to_start:
                    err_ << printable_name(solutions_[p.solution].name) << "：" << failure(r) << '\n';
                    status = 2;
                    continue;
                default: record(j, problem::CaseVerdict::RTE); continue;
            }
            const std::string answer = cache_.entry("answers", states_[p.case_index].answer_key);
            if (m.checker.style == judge::ProgramStyle::none) {
                Judgement judgement;
                std::string failed;
                if (const int e = compare_files(answer, p.output, m.exact_compare ? judge::CompareMode::exact
                                                                                  : judge::CompareMode::tokens,
                                                judgement, failed)) {
                    print_system_failure(err_, text::build_write_failed, failed, e);
                    status = 2;
                    continue;
                }
                record(j, judgement.verdict == JudgeVerdict::accepted ? problem::CaseVerdict::AC
                                                                      : problem::CaseVerdict::WA);
                continue;
            }
            // The checker runs in a folder of its own in the cache's outputs folder (removed below),
            // so that whatever it writes there, such as Kattis' feedback, stays out of the
            // problem folder.
            const std::string input = cache_.entry("inputs", states_[p.case_index].input_key);
            const std::string folder = p.output + ".check";
            run::Job check = checker_job(checker_settings, folder, input, p.output, answer);
            check_folders.push_back(folder);
            checks.push_back(std::move(check));
            checked.push_back(j);
        }
        std::vector<run::Result> verdicts(checks.size());
        if (run_all(checks, [&](std::size_t c, const run::Result& r) { verdicts[c] = r; }) == kInterrupted) {
            return kInterrupted;
        }
        for (std::size_t c = 0; c < checks.size(); ++c) {
            const Judgement judgement = finish_checker(checker_settings, check_folders[c], verdicts[c]);
            switch (judgement.verdict) {
                case JudgeVerdict::accepted: record(checked[c], problem::CaseVerdict::AC); break;
                // Partial points and a presentation error are answers the checker did not accept.
                case JudgeVerdict::wrong_answer:
                case JudgeVerdict::presentation_error:
                case JudgeVerdict::points: record(checked[c], problem::CaseVerdict::WA); break;
                default:
                    err_ << case_place(pending[checked[c]].case_index) << text::build_checker_failed
                         << printable_name(judgement.comment) << '\n';
                    status = 2;
                    break;
            }
        }
        std::error_code ec;
        fs::remove_all(outputs, ec);
        solved_runs_ += jobs.size();
        return status;
    }

    // Steps 5 and 6: every solution on every case, then the time limit by Kattis' rule, then
    // each group judged against its expectation.
    int solve() {
        const judge::ProblemModel& m = file_.model;
        if (m.main_solution.empty()) return 0;
        SolutionResults main_results;
        main_results.name = m.main_solution;
        main_results.is_main = true;
        main_results.program = main_;
        main_results.ran.assign(m.cases.size(), false);
        main_results.raw.assign(m.cases.size(), problem::CaseVerdict::AC);
        main_results.cpu_ms.assign(m.cases.size(), 0);
        for (std::size_t i = 0; i < m.cases.size(); ++i) {
            if (states_[i].have_answer) {
                main_results.ran[i] = true;
                main_results.cpu_ms[i] = states_[i].main_cpu_ms;
            }
        }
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
        // With a given limit every solution runs once under the limit × time_limit_to_tle (a
        // little more, so that a run stopped there is surely past it). Without one, the
        // solutions that bound it from below run first under a generous cap, the limit is
        // derived from them, and then the others run under the derived limit × the factor.
        auto cap_for = [&](std::int64_t limit) {
            return static_cast<std::int64_t>(std::ceil(static_cast<double>(limit) * file_.time_rule.time_limit_to_tle)) + 50;
        };
        // A (solution, case) bounds the limit from below when an expectation that applies to the
        // case (the subtask's, or the solution's own for a sample) permits no TLE.
        std::vector<std::pair<std::size_t, std::size_t>> first, second;
        std::vector<std::vector<std::size_t>> subtasks_of(m.cases.size());
        for (std::size_t t = 0; t < m.subtasks.size(); ++t) {
            for (const std::size_t i : m.subtasks[t].cases) subtasks_of[i].push_back(t);
        }
        for (std::size_t k = 1; k < solutions_.size(); ++k) {
            for (std::size_t i = 0; i < m.cases.size(); ++i) {
                if (!states_[i].have_answer) continue;
                bool lower = subtasks_of[i].empty() && !problem::permits(solutions_[k].expected, problem::CaseVerdict::TLE);
                for (const std::size_t t : subtasks_of[i]) {
                    lower = lower || !problem::permits(expected_in(solutions_[k], t), problem::CaseVerdict::TLE);
                }
                (lower || m.time_limit_ms != 0 ? first : second).emplace_back(k, i);
            }
        }
        const std::int64_t first_cap = m.time_limit_ms != 0 ? cap_for(m.time_limit_ms) : kAutoCapMs;
        int status = run_solutions(first, first_cap);
        if (status == kInterrupted) return status;
        limit_ = problem::derive_time_limit(run_groups(kNoLimit), file_.time_rule, m.time_limit_ms);
        if (!second.empty()) {
            const int later = run_solutions(second, cap_for(limit_.time_limit_ms));
            if (later == kInterrupted) return later;
            status = std::max(status, later);
            limit_ = problem::derive_time_limit(run_groups(kNoLimit), file_.time_rule, m.time_limit_ms);
        }
        groups_ = run_groups(limit_.time_limit_ms);
        for (const problem::RunGroup& g : groups_) {
            if (!problem::judge_group(g).as_expected) status = std::max(status, 1);
        }
        if (!limit_.fits) status = std::max(status, 1);
        solved_ = true;
        return status;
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
    problem::ProblemFile file_;
    std::map<std::string, Program> programs_;
    Program validator_, main_, checker_;
    std::vector<std::uint8_t> piece_a_, piece_b_;  // buffers for comparing and copying data files
    std::vector<CaseState> states_;
    std::vector<SolutionResults> solutions_;
    std::vector<problem::RunGroup> groups_;
    problem::TimeLimitDerivation limit_;
    bool solved_ = false;
    std::size_t solved_runs_ = 0;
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
