// ovelan stress --interactor: round after round, the generator makes an input, the reference
// and then the candidate each talk with the interactor on it, and the first round where either
// is not accepted is reported and kept. One round at a time, each program alone.
#include <chrono>
#include <cstdio>
#include <ostream>

#include "cli/cli_support.h"
#include "cli/interactive.h"
#include "cli/program_options.h"
#include "cli/scratch.h"
#include "judge/check_report.h"
#include "text/judge_texts.h"
#include "text/printable.h"
#include "zip/zip_files.h"

namespace ovelan::cli {

// Runs one round at a time, each program alone, and returns an exit status: 130 on interrupt, 2
// when the generator fails, the pipes fail or a program could not start, 1 when a solution is not
// accepted, and 0 otherwise.
int run_interactive_stress(const ProgramOptions& o, const std::vector<std::string>& generator,
                           const std::vector<std::string>& reference, const std::vector<std::string>& candidate,
                           const run::Limits& limits, const run::Limits& generator_limits,
                           const std::string& scratch, std::ostream& out, std::ostream& err) {
    JudgeSettings interactor;
    if (const int status = prepare_interactor(o, limits, interactor, err)) return status;
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + std::chrono::milliseconds(o.stress_time_ms);
    // Each round reuses these same names in the scratch folder, so only one round's files exist at
    // a time.
    const std::string input = join_path(scratch, "input.in");
    const std::string no_answer = join_path(scratch, "empty");
    const std::string answer = join_path(scratch, "reference.out");
    const std::string log = join_path(scratch, "exchange.log");
    const std::string folder = join_path(scratch, "interactor");
    {
        // The reference's run has no answer to give the interactor: an empty file stands for it.
        ReplacingFile empty;
        // A failure from create or from commit leaves no empty answer file, so the command stops
        // before any round runs.
        int e = empty.create(scratch, "empty");
        if (e == 0) e = empty.commit();
        if (e != 0) {
            print_system_failure(err, text::judging_scratch_failed, "", e);
            return 2;
        }
    }

    // round is the number of the round started, which is passed to the generator; done counts
    // finished rounds.
    std::uint64_t done = 0, round = 0;
    const std::string* failed_name = nullptr;  // the program that failed: reported
    run::Result failed_run;
    Judgement failed_judgement;
    bool interrupted = false, generator_failed = false, pipes_failed = false;
    // A zero for --rounds or for the time limit means no limit of that kind.
    while ((o.rounds == 0 || round < o.rounds) &&
           (o.stress_time_ms == 0 || std::chrono::steady_clock::now() < deadline)) {
        ++round;
        for (const std::string* path : {&input, &answer, &log}) remove_file(*path);
        run::Job job;
        job.argv = generator;
        job.argv.push_back(std::to_string(round));
        job.output_path = input;
        job.limits = generator_limits;
        run::Result generated;
        // The generator runs alone as a one-job batch, with its output going to the input file.
        if (run::run_jobs({job}, 1, [&](std::size_t, const run::Result& r) { generated = r; }) ==
            run::BatchEnd::interrupted) {
            interrupted = true;
            break;
        }
        if (generated.verdict != run::Verdict::ok) {
            generator_failed = true;
            failed_name = &o.program[0];
            failed_run = generated;
            failed_judgement.verdict = verdict_of_run(generated.verdict);
            break;
        }
        // The reference's run: its interactor's output file is the candidate's answer.
        for (int side = 0; side < 2 && failed_name == nullptr; ++side) {
            InteractiveRun run;
            const bool candidate_side = side == 1;
            InputFile probe;
            // The candidate receives the reference's answer only when the reference's interactor
            // wrote it; otherwise, and always for the reference, it receives the empty file.
            const std::string& given_answer = candidate_side && probe.open(answer) == 0 ? answer : no_answer;
            const run::BatchEnd end = run_interactive_case(
                candidate_side ? candidate : reference, limits, interactor, folder, input, given_answer,
                candidate_side ? "" : answer, candidate_side && o.log ? log : "", run);
            if (end == run::BatchEnd::interrupted) {
                interrupted = true;
                break;
            }
            // A pipe failure ends the command with status 2 and prints no report.
            if (run.pipe_error != 0) {
                print_system_failure(err, text::test_pipe_failed, "", run.pipe_error);
                pipes_failed = true;
                break;
            }
            if (run.judgement.verdict != JudgeVerdict::accepted) {
                failed_name = &o.program[candidate_side ? 2 : 1];
                failed_run = run.solution;
                failed_judgement = run.judgement;
            }
        }
        // done grows only for rounds in which both sides were accepted.
        if (interrupted || pipes_failed || failed_name != nullptr) break;
        ++done;
    }
    if (pipes_failed) return 2;
    // The failing round counts as done, and this includes a failing generator, because failed_name
    // is set then too.
    if (failed_name != nullptr) ++done;

    // The failing round's files, kept where the user works: stress-failed-R (or -R-2, …).
    std::string kept;
    std::vector<const char*> saved;
    // Nothing is kept when the generator failed.
    if (failed_name != nullptr && !generator_failed) {
        kept = make_kept_round_folder(o.dir, round, err);
        if (!kept.empty()) {
            // Files that do not exist are skipped by the probe, such as a reference answer after a
            // failed run or a log without --log.
            for (const auto& [from, name] : {std::pair{&input, "input.in"}, std::pair{&answer, "reference.out"},
                                             std::pair{&log, "exchange.log"}}) {
                InputFile probe;
                if (probe.open(*from) != 0) continue;
                if (const int e = copy_file_into(*from, join_path(o.dir, kept), name)) {
                    print_system_failure(err, text::stress_keep_failed, join_path(join_path(o.dir, kept), name), e);
                } else {
                    saved.push_back(name);
                }
            }
        }
    }

    std::vector<std::string> again = generator;
    // The generator command with this round's number recreates the failing input.
    again.push_back(std::to_string(round));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (o.json) {
        // An interrupt takes precedence over any other ending in the reported ending.
        std::string j = "{\"ending\": " + judge::json_string(interrupted ? "interrupted"
                                                             : generator_failed ? "generator-failed"
                                                             : failed_name != nullptr ? "solution-failed"
                                                                                      : "no-difference") +
                        ", \"rounds\": " + std::to_string(done);
        if (failed_name != nullptr) {
            j += ", \"round\": " + std::to_string(round) + ", \"generator_command\": " +
                 judge::json_string(command_line_text(again)) + ", \"folder\": " +
                 (kept.empty() ? std::string("null") : judge::json_string(kept)) + ", \"failed\": " +
                 judge::json_string(*failed_name) + ", \"verdict\": " +
                 judge::json_string(verdict_json(failed_judgement.verdict)) + ", " + run_json(failed_run);
            const std::string detail = judgement_json(failed_judgement);
            if (!detail.empty()) j += ", " + detail;
        }
        out << j << "}\n" << std::flush;
    } else {
        if (failed_name != nullptr) {
            out << text::stress_round << round << text::stress_round_end << *failed_name << "  "
                << judgement_text(failed_judgement) << run_figures(failed_run) << '\n';
            print_judgement_detail(out, failed_judgement, "", "");
            out << "    " << text::stress_generator_command << command_line_text(again) << '\n';
            if (!kept.empty()) {
                out << text::stress_kept << printable_name(kept) << "/：";
                for (std::size_t k = 0; k < saved.size(); ++k) out << (k == 0 ? "" : "、") << saved[k];
                out << '\n';
            }
        }
        if (interrupted) out << text::stress_interrupted << '\n';
        char shown[32];
        std::snprintf(shown, sizeof shown, "%.1f", seconds);
        out << text::program_total << done << text::stress_interactive_rounds << shown << text::stress_seconds << '\n'
            << std::flush;
    }
    // The order of these checks sets the exit status: an interrupt returns 130 before any other
    // outcome is considered.
    if (interrupted) return 130;
    if (generator_failed) return 2;
    if (failed_name == nullptr) return 0;
    // A solution that could not be started is a setup failure (2) rather than a judged one (1).
    return could_not_start(failed_run) ? 2 : 1;
}

}  // namespace ovelan::cli
