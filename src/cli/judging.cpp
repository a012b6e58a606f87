// Judging one output against its answer, and the shared pieces of test's and stress's reports.
#include "cli/judging.h"

#include <cstdio>
#include <cstring>
#include <ostream>

#include "cli/cli_support.h"
#include "judge/check_report.h"
#include "text/judge_texts.h"
#include "text/printable.h"
#include "zip/zip_files.h"

namespace ovelan::cli {

namespace {

// A ByteReader over an open file that remembers why a read failed.
judge::ByteReader file_reader(InputFile& file, int& error) {
    return [&file, &error](char* buffer, std::size_t size) -> long long {
        return file.read_up_to(reinterpret_cast<std::uint8_t*>(buffer), size, error);
    };
}

std::string first_line(const std::string& s) {
    std::string line = s.substr(0, s.find('\n'));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > 200) line.resize(200);
    return line;
}

std::string side_text(const judge::DifferenceSide& s) {
    std::string shown = printable_name(s.text);
    if (s.cut_before) shown = "…" + shown;
    if (s.cut_after) shown += "…";
    if (s.end_of_file) shown += text::judging_end_of_file;
    return shown;
}

std::string side_json(const judge::DifferenceSide& s) {
    return "{\"line\": " + std::to_string(s.line) + ", \"column\": " + std::to_string(s.column) +
           ", \"text\": " + judge::json_string(s.text) + ", \"end_of_file\": " + (s.end_of_file ? "true" : "false") + "}";
}

}  // namespace

const char* verdict_text(JudgeVerdict v) {
    switch (v) {
        case JudgeVerdict::failed_to_start: return text::program_failed_to_start;
        case JudgeVerdict::checker_failed: return text::judging_checker_failed;
        default: return verdict_json(v);
    }
}

const char* verdict_json(JudgeVerdict v) {
    switch (v) {
        case JudgeVerdict::accepted: return "AC";
        case JudgeVerdict::wrong_answer: return "WA";
        case JudgeVerdict::time_limit: return "TLE";
        case JudgeVerdict::memory_limit: return "MLE";
        case JudgeVerdict::output_limit: return "OLE";
        case JudgeVerdict::runtime_error: return "RE";
        case JudgeVerdict::failed_to_start: return "failed-to-start";
        case JudgeVerdict::checker_failed: break;
    }
    return "checker-failed";
}

JudgeVerdict verdict_of_run(run::Verdict v) {
    switch (v) {
        case run::Verdict::ok: return JudgeVerdict::accepted;
        case run::Verdict::time_limit: return JudgeVerdict::time_limit;
        case run::Verdict::memory_limit: return JudgeVerdict::memory_limit;
        case run::Verdict::output_limit: return JudgeVerdict::output_limit;
        case run::Verdict::runtime_error: return JudgeVerdict::runtime_error;
        case run::Verdict::failed_to_start: break;
    }
    return JudgeVerdict::failed_to_start;
}

int prepare_judging(const ProgramOptions& o, JudgeSettings& settings, run::Limits& limits, ScratchFolder& scratch,
                    std::ostream& err) {
    if (!o.checker.empty()) {
        if (const int status = prepare_program(o.checker, {}, settings.checker, err)) return status;
    }
    settings.mode = o.exact ? judge::CompareMode::exact : judge::CompareMode::tokens;
    settings.checker_limits = {kCheckerTimeLimitMs, o.memory_mib << 10, o.output_mib << 20};
    limits = {o.time_limit_ms != 0 ? o.time_limit_ms : kDefaultTimeLimitMs, o.memory_mib << 10, o.output_mib << 20};
    if (const int e = scratch.create()) {
        print_system_failure(err, text::judging_scratch_failed, "", e);
        return 2;
    }
    return 0;
}

int compare_files(const std::string& answer, const std::string& output, judge::CompareMode mode,
                  Judgement& judgement, std::string& failed) {
    InputFile expected, got;
    if (const int e = expected.open(answer)) {
        failed = answer;
        return e;
    }
    if (const int e = got.open(output)) {
        failed = output;
        return e;
    }
    int expected_error = 0, got_error = 0;
    judgement.compared = true;
    if (!judge::compare_outputs(file_reader(expected, expected_error), file_reader(got, got_error), mode,
                                judgement.comparison)) {
        failed = expected_error != 0 ? answer : output;
        return expected_error != 0 ? expected_error : got_error;
    }
    judgement.verdict = judgement.comparison.same ? JudgeVerdict::accepted : JudgeVerdict::wrong_answer;
    return 0;
}

run::Job checker_job(const JudgeSettings& settings, const std::string& input, const std::string& output,
                     const std::string& answer) {
    run::Job job;
    job.argv = settings.checker;
    job.argv.insert(job.argv.end(), {input, output, answer});
    job.limits = settings.checker_limits;
    return job;
}

Judgement checker_judgement(const run::Result& result) {
    Judgement j;
    j.comment = first_line(result.error_output);
    if (result.verdict == run::Verdict::ok) {
        j.verdict = JudgeVerdict::accepted;
    } else if (result.verdict == run::Verdict::runtime_error && result.signal == 0 &&
               (result.exit_code == 1 || result.exit_code == 2)) {
        j.verdict = JudgeVerdict::wrong_answer;  // 2: a presentation error, wrong all the same
    } else {
        j.verdict = JudgeVerdict::checker_failed;
        if (j.comment.empty()) j.comment = run_figures(result).substr(2);
    }
    return j;
}

void print_judgement_detail(std::ostream& out, const Judgement& j, const std::string& expected_label,
                            const std::string& got_label) {
    if (j.compared && !j.comparison.same) {
        for (const auto& [label, side] : {std::pair{&expected_label, &j.comparison.expected},
                                          std::pair{&got_label, &j.comparison.got}}) {
            out << "    " << *label << text::judging_line << side->line << text::judging_column
                << side->column << text::judging_column_end << side_text(*side) << '\n';
        }
    } else if (!j.compared && !j.comment.empty()) {
        out << "    " << text::judging_checker_says << printable_name(j.comment) << '\n';
    }
}

std::string judgement_json(const Judgement& j) {
    if (j.compared && !j.comparison.same) {
        return "\"difference\": {\"expected\": " + side_json(j.comparison.expected) +
               ", \"got\": " + side_json(j.comparison.got) + "}";
    }
    if (!j.compared && !j.comment.empty()) return "\"comment\": " + judge::json_string(j.comment);
    return {};
}

std::string failure_line(const std::string& error_output) {
    const std::string& e = error_output;
    std::size_t begin = 0, end = e.find('\n');
    if (e.rfind("Traceback (most recent call last):", 0) == 0 ||
        e.find("\nTraceback (most recent call last):") != std::string::npos) {
        end = e.find_last_not_of(" \t\r\n");
        end = end == std::string::npos ? 0 : end + 1;
        const std::size_t newline = e.rfind('\n', end == 0 ? 0 : end - 1);
        begin = newline == std::string::npos || end == 0 ? 0 : newline + 1;
    }
    std::string line = e.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > 200) {
        std::size_t cut = 200;
        while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
        line.resize(cut);
    }
    return line;
}

std::string run_figures(const run::Result& r) {
    std::string line;
    if (r.ran_again_alone) line += text::program_alone;
    if (r.verdict == run::Verdict::runtime_error && r.output_error == 0) {
        if (r.signal != 0) {
            line += std::string(text::program_signal) + run::signal_name(r.signal) + text::program_close;
        } else if (r.exit_code >= 0) {
            line += std::string(text::program_exit_code) + std::to_string(r.exit_code) + text::program_close;
        }
    }
    char memory[32];
    std::snprintf(memory, sizeof memory, "%.1f", static_cast<double>(r.memory_kib) / 1024.0);
    line += text::program_cpu + std::to_string(r.cpu_ms) + text::program_wall + std::to_string(r.wall_ms) +
            text::program_memory + memory + text::program_mib;
    if (r.output_error != 0) {
        line += std::string("  ") + text::program_output_failed + std::strerror(r.output_error);
    } else if (r.verdict == run::Verdict::failed_to_start) {
        line += std::string("  ") + std::strerror(r.start_error);
    } else if (r.verdict != run::Verdict::ok && !r.error_output.empty()) {
        line += "  " + printable_name(failure_line(r.error_output));
    }
    return line;
}

std::string run_json(const run::Result& r) {
    const std::string signal = run::signal_name(r.signal);
    return "\"cpu_ms\": " + std::to_string(r.cpu_ms) + ", \"wall_ms\": " + std::to_string(r.wall_ms) +
           ", \"memory_kib\": " + std::to_string(r.memory_kib) +
           ", \"exit\": " + (r.exit_code >= 0 ? std::to_string(r.exit_code) : std::string("null")) +
           ", \"signal\": " + (signal.empty() ? std::string("null") : judge::json_string(signal)) +
           ", \"stderr\": " + judge::json_string(r.error_output) +
           ", \"ran_again_alone\": " + (r.ran_again_alone ? "true" : "false");
}

std::string command_line_text(const std::vector<std::string>& words) {
    std::string line;
    for (const std::string& w : words) {
        if (!line.empty()) line += ' ';
        const bool plain = !w.empty() && w.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                             "0123456789_-+=.,/:\\@%") == std::string::npos;
        line += plain ? w : "\"" + w + "\"";
    }
    return line;
}

}  // namespace ovelan::cli
