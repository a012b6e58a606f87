// ovelan test: runs a solution on every case that has an answer (.out or .ans) and judges each
// output against it; in a problem folder, each subtask of ovelan.toml is scored after. The outputs go to a scratch folder outside the data folder, which is
// never written.
#include <cerrno>
#include <cstdio>
#include <map>
#include <ostream>

#include "cli/build_cache.h"
#include "cli/cli_support.h"
#include "cli/interactive.h"
#include "cli/judging.h"
#include "cli/program_options.h"
#include "cli/scratch.h"
#include "console/console.h"
#include "judge/check_report.h"
#include "judge/test_data.h"
#include "problem/verdict_rules.h"
#include "text/judge_texts.h"
#include "text/printable.h"
#include "zip/zip_files.h"

namespace ovelan::cli {

namespace {

struct JudgedCase {
    std::string number;  // its digits
    std::string input, answer;                     // names in the folder
    std::string input_path, answer_path, output_path;
    run::Result run;
    Judgement judgement;
};

std::string case_json(const JudgedCase& c) {
    std::string j = "{\"case\": " + c.number + ", \"input\": " + judge::json_string(c.input) +
                    ", \"answer\": " + judge::json_string(c.answer) +
                    ", \"verdict\": " + judge::json_string(verdict_json(c.judgement.verdict)) + ", " + run_json(c.run);
    const std::string detail = judgement_json(c.judgement);
    if (!detail.empty()) j += ", " + detail;
    return j + "}";
}

// The whole JSON report: the cases in the order they were reported, then the summary (its
// "slowest" null when no case ran).
std::string test_json(const std::vector<JudgedCase>& cases, const std::vector<std::size_t>& order,
                      std::size_t without_answer, const std::string& subtasks = "") {
    std::map<JudgeVerdict, std::size_t> counts;
    std::size_t slowest = cases.size();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        ++counts[cases[i].judgement.verdict];
        if (slowest == cases.size() || cases[i].run.cpu_ms > cases[slowest].run.cpu_ms) slowest = i;
    }
    std::string j = "{\"cases\": [";
    for (std::size_t k = 0; k < order.size(); ++k) j += (k != 0 ? ",\n  " : "") + case_json(cases[order[k]]);
    j += "],\n \"summary\": {";
    for (JudgeVerdict v : kJudgeVerdicts) j += judge::json_string(verdict_json(v)) + ": " + std::to_string(counts[v]) + ", ";
    j += "\"without_answer\": " + std::to_string(without_answer) + ", \"slowest\": ";
    j += slowest == cases.size() ? std::string("null")
                                 : "{\"case\": " + cases[slowest].number +
                                       ", \"cpu_ms\": " + std::to_string(cases[slowest].run.cpu_ms) + "}";
    return j + ", \"memory_measure\": " + judge::json_string(run::memory_measure()) + "}" + subtasks + "}\n";
}

// Each subtask of the problem with the cases it passed and the score it earns (nothing while
// a subtask it depends on did not pass), then the total: as lines, and as the JSON report's
// "subtasks" and "score" (after a comma).
struct SubtaskReport {
    std::string lines, json;
};

std::string score_text(double score) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", score);
    return buffer;
}

SubtaskReport subtask_report(const judge::ProblemModel& m, const std::vector<JudgedCase>& cases) {
    SubtaskReport report;
    std::map<std::string, bool> accepted_by_input;
    for (const JudgedCase& c : cases) accepted_by_input[c.input] = c.judgement.verdict == JudgeVerdict::accepted;
    std::vector<bool> accepted(m.cases.size(), false);
    for (std::size_t i = 0; i < m.cases.size(); ++i) {
        const auto found = accepted_by_input.find(m.cases[i].input);
        accepted[i] = found != accepted_by_input.end() && found->second;
    }
    const std::vector<problem::SubtaskScore> scores = problem::score_subtasks(m, accepted);
    double earned = 0, total = 0;
    report.json = ",\n \"subtasks\": [";
    for (std::size_t t = 0; t < scores.size(); ++t) {
        const judge::Subtask& subtask = m.subtasks[t];
        const problem::SubtaskScore& s = scores[t];
        earned += s.earned;
        total += subtask.score;
        report.lines += text::test_subtask + printable_name(subtask.name) + text::test_subtask_passed +
                        std::to_string(s.passed) + " / " + std::to_string(s.cases) + text::test_subtask_score +
                        score_text(s.earned) + " / " + score_text(subtask.score);
        std::string depends = "[";
        for (std::size_t k = 0; k < s.failed_depends.size(); ++k) {
            const std::string& name = m.subtasks[s.failed_depends[k]].name;
            report.lines += (k == 0 ? text::test_subtask_depends : "，") + printable_name(name);
            depends += (k == 0 ? "" : ", ") + judge::json_string(name);
        }
        if (!s.failed_depends.empty()) report.lines += text::program_close;
        report.lines += '\n';
        report.json += std::string(t == 0 ? "" : ",\n  ") + "{\"name\": " + judge::json_string(subtask.name) +
                       ", \"cases\": " + std::to_string(s.cases) + ", \"passed\": " + std::to_string(s.passed) +
                       ", \"score\": " + score_text(subtask.score) + ", \"earned\": " + score_text(s.earned) +
                       ", \"failed_depends\": " + depends + "]}";
    }
    report.lines += text::test_total_score + score_text(earned) + " / " + score_text(total) + '\n';
    report.json += "],\n \"score\": {\"earned\": " + score_text(earned) + ", \"total\": " + score_text(total) + "}";
    return report;
}

// The options with what the problem's file or package says where the command line says
// nothing: its checker (or exact comparison) and interactor, its time and memory limits. What
// was taken is told on `err` in one line, so that a verdict is never judged otherwise unseen.
ProgramOptions with_problem_settings(const ProgramOptions& given, const ProblemSource& source, std::ostream& err) {
    ProgramOptions o = given;
    const judge::ProblemModel& m = source.model;
    if (source.kind == ProblemSourceKind::plain) return o;
    std::string taken;
    const auto add = [&](const std::string& part) { taken += (taken.empty() ? "" : "，") + part; };
    const auto style_of = [](judge::ProgramStyle s) {
        return s == judge::ProgramStyle::kattis ? CheckerStyle::kattis : CheckerStyle::testlib;
    };
    if (o.interactor.empty() && m.interactor.style != judge::ProgramStyle::none) {
        o.interactor = join_path(source.root, m.interactor.source);
        o.interactor_style = style_of(m.interactor.style);
        add(text::test_from_problem_interactor + printable_name(m.interactor.source));
    }
    // An interactor judges by itself; otherwise the checker, unless one is given or --exact.
    const bool judged_given = !o.checker.empty() || !o.interactor.empty() || o.exact;
    if (!judged_given && m.checker.style != judge::ProgramStyle::none) {
        o.checker = join_path(source.root, m.checker.source);
        o.checker_style = style_of(m.checker.style);
        add(text::test_from_problem_checker + printable_name(m.checker.source));
    } else if (!judged_given && m.exact_compare) {
        o.exact = true;
        add(text::test_from_problem_exact);
    }
    const auto seconds = [](std::int64_t ms) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", static_cast<double>(ms) / 1000.0);
        return text::test_from_problem_time + std::string(text) + text::test_from_problem_seconds;
    };
    if (o.time_limit_ms == 0 && m.time_limit_ms > 0) {
        o.time_limit_ms = m.time_limit_ms;
        add(seconds(m.time_limit_ms));
    } else if (o.time_limit_ms == 0 && source.kind == ProblemSourceKind::problem_file) {
        // time_limit = "auto": the limit build derived for this very file, else the default,
        // said as such.
        o.time_limit_ms = derived_time_limit(source.root);
        if (o.time_limit_ms != 0) {
            add(seconds(o.time_limit_ms) + text::test_time_limit_derived);
        } else {
            o.time_limit_ms = kDefaultTimeLimitMs;
            add(seconds(o.time_limit_ms) + text::test_time_limit_not_derived);
        }
    }
    // Programs compile with the problem file's folders of headers, as build compiles them.
    for (const std::string& folder : source.file.include_dirs) o.include_dirs.push_back(join_path(source.root, folder));
    if (!o.memory_given && m.memory_limit_mib > 0) {
        o.memory_mib = m.memory_limit_mib;
        add(text::test_from_problem_memory + std::to_string(m.memory_limit_mib) + " MiB");
    }
    if (!taken.empty()) {
        err << text::test_from_problem << source.package_root << configuration_name(source.kind) << "：" << taken
            << text::test_from_problem_end << '\n';
    }
    return o;
}

}  // namespace

int run_test_command(const ProgramOptions& options, std::ostream& out, std::ostream& err) {
    std::vector<judge::TestCase> found;
    // In a problem folder or a package, its subtasks are scored after the cases, and its
    // checker and limits are used unless the command line gives others.
    ProblemSource source;
    if (const int status = folder_cases(options, found, source, err)) return status;
    const ProgramOptions o = with_problem_settings(options, source, err);
    const judge::ProblemModel& problem = source.model;
    // Options for an interactor that neither the command line nor the problem gives.
    if (const char* option = interactor_option_without_interactor(o, true)) {
        return usage_error(err, text::program_needs_interactor, option);
    }
    std::string failed;
    std::vector<JudgedCase> cases;
    std::size_t without_answer = 0;
    for (const judge::TestCase& t : found) {
        if (t.output.empty()) {
            ++without_answer;
            continue;
        }
        JudgedCase c;
        c.number = t.number;
        c.input = t.input;
        c.answer = t.output;
        c.input_path = join_path(source.root, t.input);
        c.answer_path = join_path(source.root, t.output);
        cases.push_back(std::move(c));
    }
    if (cases.empty()) {
        err << text::test_no_cases << '\n';
        if (o.json) out << test_json(cases, {}, without_answer) << std::flush;
        return 2;
    }

    std::vector<std::string> solution;
    JudgeSettings settings;
    run::Limits limits;
    ScratchFolder scratch;
    if (const int status =
            prepare_program(o.program[0], {o.program.begin() + 1, o.program.end()}, solution, err, o.include_dirs)) {
        return status;
    }
    if (const int status = prepare_judging(o, settings, limits, scratch, err)) return status;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        cases[i].output_path = join_path(scratch.path(), std::to_string(i) + ".out");
    }
    // The folder a case's checker runs in.
    auto check_folder = [&](std::size_t i) { return join_path(scratch.path(), std::to_string(i) + ".check"); };

    // An interactive problem: each case's solution and interactor run together, one case at a time.
    // The interactor is --interactor's, or else the problem's (with_problem_settings).
    JudgeSettings interactor;
    const bool interactive = !o.interactor.empty();
    if (interactive) {
        if (const int status = prepare_interactor(o, limits, interactor, err)) return status;
    }
    std::size_t next_interactive = 0;
    int pipe_error = 0;
    // With --log, the cases' exchanges, one after another under a line naming the case.
    ReplacingFile log;
    int log_error = 0;
    if (!o.log_path.empty()) {
        const auto [folder, name] = folder_and_name(o.log_path);
        log_error = log.create(folder, name);
    }

    // Solutions in case order; a checker's job goes first as soon as its solution is done.
    std::size_t next_solution = 0;
    std::vector<std::size_t> checks;           // cases waiting for their checker
    std::map<std::size_t, std::size_t> case_of;  // job number -> case
    std::map<std::size_t, bool> is_check;
    std::size_t given = 0;
    std::vector<std::size_t> order;
    const bool progress = !o.json && terminal().out_tty;
    int read_failure = 0;
    bool cannot_start = false;
    auto report = [&](std::size_t i) {
        JudgedCase& c = cases[i];
        order.push_back(i);
        remove_file(c.output_path);
        if (o.json) return;
        if (progress) out << '[' << order.size() << '/' << cases.size() << "] ";
        out << printable_name(c.input) << "  " << judgement_text(c.judgement) << run_figures(c.run) << '\n';
        print_judgement_detail(out, c.judgement, text::judging_answer + printable_name(c.answer), text::judging_output);
        out << std::flush;
    };
    auto run_interactive = [&]() {
        for (; next_interactive < cases.size(); ++next_interactive) {
            JudgedCase& c = cases[next_interactive];
            const std::string case_log = o.log_path.empty() ? "" : join_path(scratch.path(), "exchange.log");
            InteractiveRun run;
            const run::BatchEnd end = run_interactive_case(solution, limits, interactor, check_folder(next_interactive),
                                                           c.input_path, c.answer_path, "", case_log, run);
            if (run.pipe_error != 0) {
                print_system_failure(err, text::test_pipe_failed, "", run.pipe_error);
                pipe_error = run.pipe_error;
                return run::BatchEnd::finished;
            }
            if (!case_log.empty()) {
                if (log_error == 0) {
                    try {
                        const std::string title = "== " + c.input + " ==\n";
                        log.write(title.data(), title.size());
                        std::vector<std::uint8_t> piece;
                        log_error = read_in_pieces(case_log, piece, [&](const char* d, std::size_t n) { log.write(d, n); });
                    } catch (const ZipWriteError& e) {
                        log_error = e.error_number;
                    }
                }
                remove_file(case_log);
            }
            if (end == run::BatchEnd::interrupted) return end;
            cannot_start = cannot_start || could_not_start(run.solution);
            c.run = run.solution;
            c.judgement = run.judgement;
            report(next_interactive);
        }
        return run::BatchEnd::finished;
    };
    const run::BatchEnd end = interactive ? run_interactive() : run::run_job_stream(
        o.jobs != 0 ? o.jobs : run::processor_count(),
        [&](run::Job& job) {
            if (!checks.empty()) {
                const std::size_t i = checks.back();
                checks.pop_back();
                job = checker_job(settings, check_folder(i), cases[i].input_path, cases[i].output_path,
                                  cases[i].answer_path);
                case_of[given] = i;
                is_check[given++] = true;
                return run::Supply::job;
            }
            if (next_solution == cases.size()) return run::Supply::later;
            const JudgedCase& c = cases[next_solution];
            job.argv = solution;
            job.input_path = c.input_path;
            job.output_path = c.output_path;
            job.limits = limits;
            case_of[given] = next_solution++;
            is_check[given++] = false;
            return run::Supply::job;
        },
        [&](std::size_t id, const run::Result& r) {
            const std::size_t i = case_of[id];
            const bool check = is_check[id];
            case_of.erase(id);
            is_check.erase(id);
            JudgedCase& c = cases[i];
            cannot_start = cannot_start || could_not_start(r);
            if (check) {
                c.judgement = finish_checker(settings, check_folder(i), r);
            } else {
                c.run = r;
                if (r.verdict != run::Verdict::ok) {
                    c.judgement.verdict = verdict_of_run(r.verdict);
                } else if (!settings.checker.empty()) {
                    checks.push_back(i);
                    return;
                } else if (const int e = compare_files(c.answer_path, c.output_path, settings.mode, c.judgement, failed)) {
                    print_system_failure(err, text::check_read_failed, failed, e);
                    read_failure = e;
                    c.judgement.verdict = JudgeVerdict::checker_failed;
                }
            }
            report(i);
        });
    if (end == run::BatchEnd::interrupted) {
        out << std::flush;
        err << text::program_interrupted << '\n';
        return 130;
    }

    if (pipe_error != 0) return 2;  // nothing could run
    if (!o.log_path.empty() && log_error == 0) log_error = log.commit();
    if (log_error != 0) print_system_failure(err, text::test_log_failed, o.log_path, log_error);

    std::map<JudgeVerdict, std::size_t> counts;
    std::size_t slowest = cases.size();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        ++counts[cases[i].judgement.verdict];
        if (slowest == cases.size() || cases[i].run.cpu_ms > cases[slowest].run.cpu_ms) slowest = i;
    }
    const bool all_accepted = counts[JudgeVerdict::accepted] == cases.size();
    const SubtaskReport subtasks = problem.subtasks.empty() ? SubtaskReport() : subtask_report(problem, cases);
    if (o.json) {
        out << test_json(cases, order, without_answer, subtasks.json) << std::flush;
    } else {
        out << text::program_total << cases.size() << text::program_total_unit;
        bool first = true;
        for (JudgeVerdict v : kJudgeVerdicts) {
            if (counts[v] == 0) continue;
            out << (first ? "" : "，") << verdict_text(v) << ' ' << counts[v];
            first = false;
        }
        out << '\n';
        if (without_answer != 0) out << text::test_without_answer << without_answer << text::check_case_unit << '\n';
        out << text::program_slowest << printable_name(cases[slowest].input) << text::program_cpu
            << cases[slowest].run.cpu_ms << " ms\n"
            << subtasks.lines << std::flush;
    }
    if (cannot_start) return 2;
    return all_accepted && read_failure == 0 ? 0 : 1;
}

}  // namespace ovelan::cli
