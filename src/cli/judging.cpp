// Judging one output against its answer, and the shared pieces of test's and stress's reports.
#include "cli/judging.h"

#include <algorithm>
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
    // The reader holds `file` and `error` by reference, so both must outlive every call. Each call
    // returns what read_up_to gives and leaves any failure's errno in `error` for the caller to
    // report.
    return [&file, &error](char* buffer, std::size_t size) -> long long {
        return file.read_up_to(reinterpret_cast<std::uint8_t*>(buffer), size, error);
    };
}

// A comment's line is cut to this many bytes, and a Kattis judge message to this many lines.
constexpr std::size_t kCommentLineBytes = 200;
// first_lines stops after this many lines of a Kattis judge message. Each of those lines is still
// cut to kCommentLineBytes.
constexpr std::size_t kCommentLines = 10;
// At most this much of judgemessage.txt is read.
constexpr std::size_t kJudgeMessageBytes = 64 * 1024;

// `line` cut to at most `bytes`, never inside a UTF-8 character.
std::string cut_line(std::string line, std::size_t bytes) {
    if (line.size() <= bytes) return line;
    // A byte of the form 10xxxxxx continues a UTF-8 character, so the cut steps back until it
    // lands on a lead byte. Example: "é" is C3 A9; with `bytes` 1, line[1] is A9, the cut falls
    // back to 0 and the line becomes empty.
    std::size_t cut = bytes;
    while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
    line.resize(cut);
    return line;
}

// Takes everything before the first LF, or the whole string when there is none (find gives npos),
// drops a trailing CR, and cuts the result to kCommentLineBytes.
std::string first_line(const std::string& s) {
    std::string line = s.substr(0, s.find('\n'));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return cut_line(line, kCommentLineBytes);
}

// The first kCommentLines lines of `s`, each cut as first_line cuts, joined by LF; blank lines
// at the end dropped.
std::string first_lines(const std::string& s) {
    // The trailing strip removes spaces and tabs as well as LFs. So blank last lines go, and so do
    // the trailing blanks of the last kept line.
    std::string lines;
    std::size_t start = 0;
    // When `s` ends in LF, `start` reaches s.size() and the loop stops, so no empty line follows
    // the last one.
    for (std::size_t n = 0; n < kCommentLines && start < s.size(); ++n) {
        const std::size_t end = s.find('\n', start);
        // end - start is the line's length; npos instead takes the rest of `s`.
        lines += first_line(s.substr(start, end == std::string::npos ? std::string::npos : end - start)) + '\n';
        if (end == std::string::npos) break;
        start = end + 1;
    }
    while (!lines.empty() && (lines.back() == '\n' || lines.back() == ' ' || lines.back() == '\t')) lines.pop_back();
    return lines;
}

// The figure of testlib's points line, "points 0.5 comment": __testlib_quitp writes the figure
// with "%.10f" less its trailing zeros, or "%d", after InStream::quit's "points "
// (MikeMirzayanov/testlib testlib.h, commit 1e4e8a24c79c6bad3becbdb5a332ffc352b7d5dd). Empty
// when the line holds no such figure (quitpi's "points_info=…" among them).
std::string points_of(const std::string& line) {
    // The first figure after "points " is kept only when it reads as a JSON number without
    // exponent or sign. "points 0.5 ok" gives "0.5". "05", "1." and "1.5e3" give empty. With no
    // space after the figure, find's npos makes substr take the rest of the line.
    static const std::string kWord = "points ";
    if (line.compare(0, kWord.size(), kWord) != 0) return {};
    const std::string figure = line.substr(kWord.size(), line.find(' ', kWord.size()) - kWord.size());
    const std::size_t digits = figure.find_first_not_of("0123456789");
    if (digits == 0 || (figure[0] == '0' && digits > 1)) return {};  // also a JSON number
    if (digits == std::string::npos) return figure;
    const std::size_t decimals = figure.find_first_not_of("0123456789", digits + 1);
    if (figure[digits] != '.' || decimals != std::string::npos || digits + 1 == figure.size()) return {};
    return figure;
}

// The side's text is escaped for the terminal. Ellipses mark where it was cut before or after, and
// the end-of-file text is added when the side met the end of its file.
std::string side_text(const judge::DifferenceSide& s) {
    std::string shown = printable_name(s.text);
    if (s.cut_before) shown = "…" + shown;
    if (s.cut_after) shown += "…";
    if (s.end_of_file) shown += text::judging_end_of_file;
    return shown;
}

// Unlike side_text, the raw text is JSON-escaped and no cut marks are added.
std::string side_json(const judge::DifferenceSide& s) {
    return "{\"line\": " + std::to_string(s.line) + ", \"column\": " + std::to_string(s.column) +
           ", \"text\": " + judge::json_string(s.text) + ", \"end_of_file\": " + (s.end_of_file ? "true" : "false") + "}";
}

}  // namespace

// Only three verdicts have texts of their own. Every other verdict shows its JSON word (AC, WA,
// TLE, …).
const char* verdict_text(JudgeVerdict v) {
    switch (v) {
        case JudgeVerdict::failed_to_start: return text::program_failed_to_start;
        case JudgeVerdict::checker_failed: return text::judging_checker_failed;
        case JudgeVerdict::points: return text::judging_points;
        default: return verdict_json(v);
    }
}

// checker_failed leaves the switch, so it and any value outside the enum get "checker-failed".
const char* verdict_json(JudgeVerdict v) {
    switch (v) {
        case JudgeVerdict::accepted: return "AC";
        case JudgeVerdict::points: return "points";
        case JudgeVerdict::wrong_answer: return "WA";
        case JudgeVerdict::presentation_error: return "PE";
        case JudgeVerdict::time_limit: return "TLE";
        case JudgeVerdict::memory_limit: return "MLE";
        case JudgeVerdict::output_limit: return "OLE";
        case JudgeVerdict::runtime_error: return "RE";
        case JudgeVerdict::failed_to_start: return "failed-to-start";
        case JudgeVerdict::checker_failed: break;
    }
    return "checker-failed";
}

// failed_to_start, and any value the switch does not list, map to JudgeVerdict::failed_to_start.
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

// The checker is prepared first, and its status (for example from an interrupted compile) is
// returned unchanged before anything else is set. Memory options in MiB are shifted by 10 to give
// KiB, matching Result::memory_kib; output options are shifted by 20. A time limit of 0 falls back
// to kDefaultTimeLimitMs.
int prepare_judging(const ProgramOptions& o, JudgeSettings& settings, run::Limits& limits, ScratchFolder& scratch,
                    std::ostream& err) {
    if (!o.checker.empty()) {
        if (const int status = prepare_program(o.checker, {}, settings.checker, err, o.include_dirs)) return status;
        // The checker starts in a folder of its own: its program and script are named from here.
        settings.checker.front() = absolute_path(settings.checker.front());
        settings.checker.back() = absolute_path(settings.checker.back());
    }
    settings.style = o.checker_style;
    settings.mode = o.exact ? judge::CompareMode::exact : judge::CompareMode::tokens;
    settings.checker_limits = {kCheckerTimeLimitMs, o.memory_mib << 10, o.output_mib << 20};
    limits = {o.time_limit_ms != 0 ? o.time_limit_ms : kDefaultTimeLimitMs, o.memory_mib << 10, o.output_mib << 20};
    // The scratch folder is made last; failing to make it ends with status 2.
    if (const int e = scratch.create()) {
        print_system_failure(err, text::judging_scratch_failed, "", e);
        return 2;
    }
    return 0;
}

// The answer is opened first, so when both files are missing `failed` names the answer.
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
    // `compared` is set before comparing, so a read failure leaves it true while `verdict` keeps
    // its earlier value.
    judgement.compared = true;
    if (!judge::compare_outputs(file_reader(expected, expected_error), file_reader(got, got_error), mode,
                                judgement.comparison)) {
        // compare_outputs returns false only when a read failed. The answer's error is checked
        // first, so it is blamed whenever it has one.
        failed = expected_error != 0 ? answer : output;
        return expected_error != 0 ? expected_error : got_error;
    }
    judgement.verdict = judgement.comparison.same ? JudgeVerdict::accepted : JudgeVerdict::wrong_answer;
    return 0;
}

// argv, folder and limits are filled before the folder is made. If the folder cannot be made, the
// job returned names a working folder that does not exist, and the checker fails to start.
run::Job checker_job(const JudgeSettings& settings, const std::string& folder, const std::string& input,
                     const std::string& output, const std::string& answer) {
    run::Job job;
    job.argv = settings.checker;
    job.working_folder = folder;
    job.limits = settings.checker_limits;
    // A folder that cannot be made makes the checker fail to start, which judges the case.
    if (make_folder(folder) != 0) return job;
    if (settings.style == CheckerStyle::kattis) {
        // problemtools' judge/validate.py: `validator input answer feedback_dir/ < output`.
        const std::string feedback = join_path(folder, "feedback");
        // If the feedback folder cannot be made, the whole folder is removed, so this job also
        // fails to start.
        if (make_folder(feedback) != 0) remove_folder(folder);
        job.argv.insert(job.argv.end(), {absolute_path(input), absolute_path(answer), join_path(absolute_path(feedback), "")});
        // For Kattis, the output is given on standard input rather than as an argument.
        job.input_path = output;
    } else {
        job.argv.insert(job.argv.end(), {absolute_path(input), absolute_path(output), absolute_path(answer)});
    }
    return job;
}

// Only a run that ended OK or RE, with no signal, no output error and an exit code of 0 or more,
// counts as an exit. Anything else gets code -1, which matches no case and leaves checker_failed.
// Example: a checker stopped at its CPU limit has verdict time_limit and is judged checker_failed.
Judgement checker_judgement(CheckerStyle style, const run::Result& result, const std::string& judge_message) {
    Judgement j;
    const bool exited = (result.verdict == run::Verdict::ok || result.verdict == run::Verdict::runtime_error) &&
                        result.signal == 0 && result.output_error == 0 && result.exit_code >= 0;
    const int code = exited ? result.exit_code : -1;
    j.verdict = JudgeVerdict::checker_failed;
    if (style == CheckerStyle::kattis) {
        // problemtools/judge/validate.py (Kattis/problemtools, commit
        // a185fe9741dd28ba838a7bd21ab98b11211f6521): 42 accepts, 43 rejects, any other exit or a
        // crash is a judge error.
        j.comment = first_lines(judge_message);
        // Standard error's first line stands in only when judgemessage.txt gave nothing.
        if (j.comment.empty()) j.comment = first_line(result.error_output);
        if (code == 42) j.verdict = JudgeVerdict::accepted;
        if (code == 43) j.verdict = JudgeVerdict::wrong_answer;
    } else {
        // testlib's resultExitCode without EJUDGE or CONTESTER: _ok 0, _wa 1, _pe 2 (and
        // _dirt, which quit turns into _pe), _fail 3, _points 7.
        j.comment = first_line(result.error_output);
        switch (code) {
            case 0: j.verdict = JudgeVerdict::accepted; break;
            case 1: j.verdict = JudgeVerdict::wrong_answer; break;
            case 2: j.verdict = JudgeVerdict::presentation_error; break;
            case 7:
                j.verdict = JudgeVerdict::points;
                // A malformed or absent figure leaves `points` empty, and judgement_text then
                // shows the word alone.
                j.points = points_of(j.comment);
                break;
            default: break;
        }
    }
    // run_figures starts with spaces; they are dropped. The min keeps substr within bounds when
    // the text is empty or all spaces.
    if (j.verdict == JudgeVerdict::checker_failed && j.comment.empty()) {
        const std::string figures = run_figures(result);
        j.comment = figures.substr(std::min(figures.size(), figures.find_first_not_of(' ')));
    }
    return j;
}

// The message is read before the folder is removed, since it lives inside it. At most
// kJudgeMessageBytes are kept, and a failed or empty read gives an empty message. testlib reads
// nothing here.
Judgement finish_checker(const JudgeSettings& settings, const std::string& folder, const run::Result& result) {
    std::string message;
    if (settings.style == CheckerStyle::kattis) {
        InputFile file;
        if (file.open(join_path(join_path(folder, "feedback"), "judgemessage.txt")) == 0) {
            message.resize(kJudgeMessageBytes);
            int error = 0;
            const long long got = file.read_up_to(reinterpret_cast<std::uint8_t*>(message.data()), message.size(), error);
            message.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        }
    }
    remove_folder(folder);
    return checker_judgement(settings.style, result, message);
}

// The ReplacingFile is committed only after every piece has been written. Any early return leaves
// the target uncommitted, and a write failure arrives as a thrown ZipWriteError carrying its
// errno.
int copy_file_into(const std::string& from, const std::string& dir, const std::string& name) {
    ReplacingFile target;
    if (const int e = target.create(dir, name)) return e;
    std::vector<std::uint8_t> piece;
    try {
        if (const int e = read_in_pieces(from, piece, [&](const char* data, std::size_t n) { target.write(data, n); })) {
            return e;
        }
    } catch (const ZipWriteError& e) {
        return e.error_number;
    }
    return target.commit();
}

// Tries the base name, then -2 up to -99, moving on only while the name exists. Example: round 7
// with stress-failed-7 present gives stress-failed-7-2. Any other error is reported and stops the
// search. Running out of names returns empty without a message. Only the name is returned, not the
// joined path.
std::string make_kept_round_folder(const std::string& dir, std::uint64_t round, std::ostream& err) {
    const std::string base = "stress-failed-" + std::to_string(round);
    for (int attempt = 1; attempt < 100; ++attempt) {
        const std::string name = attempt == 1 ? base : base + "-" + std::to_string(attempt);
        const int e = make_folder(join_path(dir, name));
        if (e == 0) return name;
        if (e != EEXIST) {
            print_system_failure(err, text::stress_keep_failed, join_path(dir, name), e);
            break;
        }
    }
    return {};
}

std::string judgement_text(const Judgement& j) {
    std::string shown = verdict_text(j.verdict);
    if (j.verdict == JudgeVerdict::points && !j.points.empty()) shown += ' ' + j.points;
    return shown;
}

// A difference is shown only when the built-in comparison ran and differed. A comment is shown
// only when no comparison ran.
void print_judgement_detail(std::ostream& out, const Judgement& j, const std::string& expected_label,
                            const std::string& got_label) {
    if (j.compared && !j.comparison.same) {
        for (const auto& [label, side] : {std::pair{&expected_label, &j.comparison.expected},
                                          std::pair{&got_label, &j.comparison.got}}) {
            out << "    " << *label << text::judging_line << side->line << text::judging_column
                << side->column << text::judging_column_end << side_text(*side) << '\n';
        }
    } else if (!j.compared && !j.comment.empty()) {
        // Lines after the first line up under it: the label is four characters, eight columns.
        const char* lead = text::judging_checker_says;
        // The `<=` lets the last piece print even when it has no LF. Each piece moves `start` past
        // its LF, so the loop ends once `start` exceeds the size.
        for (std::size_t start = 0; start <= j.comment.size();) {
            const std::size_t end = std::min(j.comment.find('\n', start), j.comment.size());
            out << "    " << lead << printable_name(j.comment.substr(start, end - start)) << '\n';
            lead = "        ";
            start = end + 1;
        }
    }
}

// A difference replaces both points and comment. Otherwise the members are joined by ", ", and the
// result is empty when there are none.
std::string judgement_json(const Judgement& j) {
    if (j.compared && !j.comparison.same) {
        return "\"difference\": {\"expected\": " + side_json(j.comparison.expected) +
               ", \"got\": " + side_json(j.comparison.got) + "}";
    }
    std::string members;
    if (j.verdict == JudgeVerdict::points && !j.points.empty()) members = "\"points\": " + j.points;
    if (!j.compared && !j.comment.empty()) {
        members += (members.empty() ? "" : ", ") + std::string("\"comment\": ") + judge::json_string(j.comment);
    }
    return members;
}

// A traceback is recognised at the very start or right after an LF. For example, "Traceback …\n
// File …\nValueError: x\n" gives "ValueError: x".
std::string failure_line(const std::string& error_output) {
    const std::string& e = error_output;
    std::size_t begin = 0, end = e.find('\n');
    if (e.rfind("Traceback (most recent call last):", 0) == 0 ||
        e.find("\nTraceback (most recent call last):") != std::string::npos) {
        end = e.find_last_not_of(" \t\r\n");
        end = end == std::string::npos ? 0 : end + 1;
        // The end == 0 guard keeps end - 1 from wrapping when the error output is all blank.
        const std::size_t newline = e.rfind('\n', end == 0 ? 0 : end - 1);
        begin = newline == std::string::npos || end == 0 ? 0 : newline + 1;
    }
    // When no traceback was found and there is no LF, `end` is npos and substr takes the whole
    // text.
    std::string line = e.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return cut_line(line, kCommentLineBytes);
}

// The exit status or signal is shown only for a runtime error without an output error. Memory is
// turned from KiB into MiB with one decimal: 1229 KiB shows as 1.2.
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
    // Only one cause is added. An output error comes before a start error, and standard error's
    // line is added only for a run that did not end OK.
    if (r.output_error != 0) {
        line += std::string("  ") + text::program_output_failed + std::strerror(r.output_error);
    } else if (r.verdict == run::Verdict::failed_to_start) {
        line += std::string("  ") + std::strerror(r.start_error);
    } else if (r.verdict != run::Verdict::ok && !r.error_output.empty()) {
        line += "  " + printable_name(failure_line(r.error_output));
    }
    return line;
}

// A negative exit code and an empty signal name are written as null. Standard error is included
// whole, not just its failure_line.
std::string run_json(const run::Result& r) {
    const std::string signal = run::signal_name(r.signal);
    return "\"cpu_ms\": " + std::to_string(r.cpu_ms) + ", \"wall_ms\": " + std::to_string(r.wall_ms) +
           ", \"memory_kib\": " + std::to_string(r.memory_kib) +
           ", \"exit\": " + (r.exit_code >= 0 ? std::to_string(r.exit_code) : std::string("null")) +
           ", \"signal\": " + (signal.empty() ? std::string("null") : judge::json_string(signal)) +
           ", \"stderr\": " + judge::json_string(r.error_output) +
           ", \"ran_again_alone\": " + (r.ran_again_alone ? "true" : "false");
}

// A non-empty word made only of the listed characters stays bare; any other word, including an
// empty one, is wrapped in double quotes. Example: {"./a.out", "my file"} gives ./a.out "my file".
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
