// The options of the commands that run programs, and the shell-like splitting of script lines.
#include "cli/program_options.h"

#include <cmath>
#include <cstdlib>
#include <ostream>
#include <set>

#include "cli/cli_support.h"
#include "cli/build_cache.h"
#include "cli/commands.h"
#include "problem/problem_file.h"
#include "text/printable.h"
#include "zip/zip_file_state.h"
#include "text/judge_texts.h"
#include "text/printable.h"

namespace ovelan::cli {

namespace {

// Accepts only 1 to 18 decimal digits, so any accepted value is below 10^18 and strtoull cannot
// overflow. Signs, blanks and the empty string are refused. "007" gives 7.
bool parse_count(const std::string& s, std::uint64_t& value) {
    if (s.empty() || s.size() > 18 || s.find_first_not_of("0123456789") != std::string::npos) return false;
    value = std::strtoull(s.c_str(), nullptr, 10);
    return true;
}

// "A-B" or "A".
bool parse_range(const std::string& s, std::uint64_t& first, std::uint64_t& last) {
    // With no dash the range is one case: "5" gives first = last = 5. With a dash, both sides must
    // be plain counts with first <= last: "3-7" passes, while "7-3", "3-" and "3-4-5" fail.
    const std::size_t dash = s.find('-');
    if (dash == std::string::npos) {
        if (!parse_count(s, first)) return false;
        last = first;
        return true;
    }
    return parse_count(s.substr(0, dash), first) && parse_count(s.substr(dash + 1), last) && first <= last;
}

// A positive decimal number of at most `most`, scaled by `scale` and rounded.
bool parse_positive(const std::string& s, double scale, double most, std::int64_t& value) {
    // Only digits and dots get past this check, so signs, exponents, "inf" and "nan" never reach
    // strtod. "1.2.3" stops at the second dot and is refused by the end check, as is a lone ".".
    if (s.empty() || s.find_first_not_of("0123456789.") != std::string::npos) return false;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    if (end == nullptr || *end != '\0' || !(v > 0) || v > most) return false;
    // The scaled value is rounded but kept at least 1. With scale 1000, "1.5" gives 1500, and
    // "0.0004" rounds to 0 and becomes 1.
    value = std::max<std::int64_t>(1, static_cast<std::int64_t>(std::llround(v * scale)));
    return true;
}

}  // namespace

// Gives nullptr whenever an interactor is named. Otherwise the checks run in a fixed order, so the
// option reported is --log (a file or the stress flag), then a non-testlib --interactor-style,
// then a nonzero interactor time.
const char* interactor_option_without_interactor(const ProgramOptions& o, bool every_option) {
    if (!o.interactor.empty()) return nullptr;
    if (every_option && (!o.log_path.empty() || o.log)) return "--log";
    if (o.interactor_style != CheckerStyle::testlib) return "--interactor-style";
    if (every_option && o.interactor_time_ms != 0) return "--interactor-time-limit";
    return nullptr;
}

int parse_program_options(const std::vector<std::string>& args, ProgramOptions& o, std::ostream& out,
                          std::ostream& err) {
    // `args` must hold at least the command word; at() throws on an empty vector.
    o.command = args.at(0);
    std::size_t i = 1;
    for (; i < args.size(); ++i) {
        const std::string& s = args[i];
        // "--" is consumed, so the program starts at the word after it.
        if (s == "--") {
            ++i;
            break;
        }
        // The first word that is not an option is left unconsumed: it and everything after it
        // become the program and its arguments.
        if (s.empty() || s[0] != '-' || s == "-") break;
        const OptionWord w = split_option(s, "Ctmj");
        const std::string& name = w.name;
        const bool flag = !w.has_value;
        std::string v;
        auto value = [&]() { return option_value(args, i, w, v); };
        auto bad = [&]() { return usage_error(err, text::program_bad_value, name + " " + v); };
        // The checker and interactor options are only matched for test and stress; for any other
        // command they fall through to the unknown-option branch.
        const bool judging = o.command == "test" || o.command == "stress";
        // Help stops parsing at once and returns 0, even when later words would be faulty.
        if (flag && (s == "--help" || s == "-h")) {
            print_command_help(o.command, out);
            return 0;
        } else if (flag && s == "--json") {
            o.json = true;
        } else if (flag && judging && s == "--exact") {
            o.exact = true;
        } else if (flag && o.command == "stress" && s == "--log") {
            o.log = true;
        } else if (judging && (name == "--checker" || name == "--checker-style" || name == "--interactor" ||
                               name == "--interactor-style" || name == "--interactor-time-limit" ||
                               (o.command == "test" && name == "--log") ||
                               (o.command == "stress" && (name == "--rounds" || name == "--time")))) {
            // Any option below needs a value; a missing one is a usage error that names the
            // option.
            if (!value()) return usage_error(err, text::cli_missing_value, name);
            std::int64_t number = 0;
            if (name == "--checker") {
                o.checker = v;
            } else if (name == "--interactor") {
                o.interactor = v;
            } else if (name == "--log") {
                o.log_path = v;
            } else if (name == "--interactor-time-limit") {
                // The limit is given in seconds, up to 1e6, and kept in milliseconds: "2.5" gives
                // 2500.
                if (!parse_positive(v, 1000, 1e6, o.interactor_time_ms)) return bad();
            } else if (name == "--checker-style" || name == "--interactor-style") {
                // Only the exact words "testlib" and "kattis" are taken.
                if (v != "testlib" && v != "kattis") return bad();
                (name == "--checker-style" ? o.checker_style : o.interactor_style) =
                    v == "kattis" ? CheckerStyle::kattis : CheckerStyle::testlib;
            } else if (name == "--rounds") {
                // A dot is refused first, so the number of rounds is whole: "10" passes and "1.0"
                // fails.
                if (v.find('.') != std::string::npos || !parse_positive(v, 1, 1e15, number)) return bad();
                o.rounds = static_cast<std::uint64_t>(number);
            } else if (!parse_positive(v, 1000, 1e9, o.stress_time_ms)) {
                return bad();
            }
        } else if (name == "-C" || name == "--cases" || name == "-t" || name == "--time-limit" || name == "-m" ||
                   name == "--memory-limit" || name == "--output-limit" || name == "-j" || name == "--jobs" ||
                   (o.command == "gen" && (name == "--script" || name == "--name"))) {
            if (!value()) return usage_error(err, text::cli_missing_value, name);
            std::int64_t number = 0;
            if (name == "-C") {
                o.dir = v;
            } else if (name == "--cases") {
                if (!parse_range(v, o.first_case, o.last_case)) return bad();
                o.cases_given = true;
            } else if (name == "-t" || name == "--time-limit") {
                if (!parse_positive(v, 1000, 1e6, o.time_limit_ms)) return bad();
            } else if (name == "-m" || name == "--memory-limit") {
                // Memory and output limits are MiB in (0, 2^24].
                if (!parse_positive(v, 1, 1 << 24, o.memory_mib)) return bad();
                o.memory_given = true;
            } else if (name == "--output-limit") {
                if (!parse_positive(v, 1, 1 << 24, o.output_mib)) return bad();
            } else if (name == "-j" || name == "--jobs") {
                // Jobs must be a whole number from 1 to 1024.
                if (v.find('.') != std::string::npos || !parse_positive(v, 1, 1024, number)) return bad();
                o.jobs = static_cast<int>(number);
            } else if (name == "--script") {
                o.script = v;
            } else {
                // The name pattern must hold "{}" and no slash or backslash: "case{}.in" passes,
                // "in/{}.txt" is refused.
                if (v.find("{}") == std::string::npos || v.find_first_of("/\\") != std::string::npos) return bad();
                o.name_pattern = v;
            }
        } else {
            // Also reached for a known option given to a command that does not take it.
            return usage_error(err, text::cli_unknown_option, s);
        }
    }
    // `test` may take its interactor from the problem in its folder, so it decides on --log and
    // --interactor-time-limit once it has read the problem.
    if (const char* option = interactor_option_without_interactor(o, o.command != "test")) {
        return usage_error(err, text::program_needs_interactor, option);
    }
    // The start index is clamped to args.size(), so the iterator never passes end().
    o.program.assign(args.begin() + static_cast<std::ptrdiff_t>(std::min(i, args.size())), args.end());
    // gen with --script takes no program, and gen without a script needs --cases. Every other
    // command (and gen with --cases) needs a program.
    if (o.command == "gen" && !o.script.empty()) {
        if (!o.program.empty()) return usage_error(err, text::cli_extra_argument, o.program[0]);
    } else if (o.command == "gen" && !o.cases_given) {
        err << text::program_cases_or_script << text::cli_see_help << '\n';
        return kUsageError;
    } else if (o.program.empty()) {
        err << text::program_missing_program << text::cli_see_help << '\n';
        return kUsageError;
    }
    // -1 tells the caller to go on and run the command.
    return -1;
}

ScriptFault script_commands(const std::string& text, std::vector<ScriptCommand>& commands, std::size_t& bad_line) {
    commands.clear();
    // `taken` holds every case number written so far, to catch repeats. `previous` is the last
    // one, for lines that name no case.
    std::set<std::uint64_t> taken;
    std::uint64_t previous = 0;
    std::size_t number = 0;
    for (std::size_t begin = 0; begin < text.size();) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(begin, end - begin);
        // Moving past the newline means text ending in '\n' yields no extra empty line, and a last
        // line without '\n' is still read.
        begin = end + 1;
        ++number;
        // Set before the checks, so any early return reports this line; it is reset to 0 only on
        // success.
        bad_line = number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        problem::SplitLine split;
        switch (problem::split_words(line, split)) {
            case problem::SplitFault::none: break;
            case problem::SplitFault::unclosed: return ScriptFault::unclosed;
            case problem::SplitFault::shell_operator: return ScriptFault::shell_operator;
        }
        // Blank and comment-only lines give no words and are skipped without using up a case
        // number.
        if (split.words.empty()) {
            if (!split.target.empty()) return ScriptFault::shell_operator;  // "> 3" with no command
            continue;
        }
        ScriptCommand command;
        // Lines "g 1", "g 2 > 5", "g 3" write cases 1, 5 and 6.
        if (split.target.empty() || split.target == "$") {
            command.case_number = previous + 1;
        } else {
            command.case_number = case_number_value(split.target);
        }
        // A "> 0", a number of more than 18 digits (UINT64_MAX) and a repeat are all refused. "a >
        // 3", "b > 2", "c" makes "c" case 3 again, so it fails.
        if (command.case_number == 0 || command.case_number == UINT64_MAX ||
            !taken.insert(command.case_number).second) {
            return ScriptFault::bad_case;
        }
        previous = command.case_number;
        command.words = std::move(split.words);
        commands.push_back(std::move(command));
    }
    bad_line = 0;
    return ScriptFault::none;
}

std::vector<std::string> dependency_files(const std::string& rule) {
    std::vector<std::string> files;
    // A rule with no colon lists no files.
    std::size_t i = rule.find(':');
    if (i == std::string::npos) return files;
    // Skip "C:" of a Windows target name: the rule's colon is followed by a blank or the end.
    while (i + 1 < rule.size() && rule[i + 1] != ' ' && rule[i + 1] != '\t' && rule[i + 1] != '\n' &&
           rule[i + 1] != '\r') {
        i = rule.find(':', i + 1);
        if (i == std::string::npos) return files;
    }
    std::string name;
    // Only non-empty names are kept, so runs of blanks give no empty entries.
    const auto end_name = [&]() {
        if (!name.empty()) files.push_back(name);
        name.clear();
    };
    for (++i; i < rule.size(); ++i) {
        const char c = rule[i];
        if (c == '\\') {
            std::size_t run = 0;
            while (i + run < rule.size() && rule[i + run] == '\\') ++run;
            const char next = i + run < rule.size() ? rule[i + run] : '\0';
            if (run == 1 && (next == '\n' || next == '\r')) {
                end_name();  // a line continued
                // The index lands on the '\n' (after a CR when there is one), and the loop's ++i
                // steps past it, so the continued line does not end the rule.
                i += next == '\r' && i + 2 < rule.size() && rule[i + 2] == '\n' ? 2 : 1;
            } else if (next == ' ' || next == '\t') {
                name.append(run / 2, '\\');
                if (run % 2 == 1) {
                    name += next;
                    i += run;
                } else {
                    i += run - 1;
                }
            } else if (run == 1 && next == '#') {
                name += '#';
                ++i;
            } else {
                // Other backslashes are kept as they are, so "C:\src\a.h" survives unchanged.
                name.append(run, '\\');
                i += run - 1;
            }
        } else if (c == '$' && i + 1 < rule.size() && rule[i + 1] == '$') {
            name += '$';
            ++i;
        } else if (c == '\n') {
            // Nothing after an unescaped newline is read.
            break;  // the end of the rule
        } else if (c == ' ' || c == '\t' || c == '\r') {
            end_name();
        } else {
            name += c;
        }
    }
    end_name();
    return files;
}

std::int64_t suggested_time_limit_ms(std::int64_t slowest_cpu_ms) {
    const std::int64_t twice = std::max<std::int64_t>(1, 2 * slowest_cpu_ms);
    // Rounds up to a multiple of 500 ms: 730 gives 1460 and then 1500, 1000 gives 2000, and 0
    // gives 1 and then 500.
    return (twice + 499) / 500 * 500;
}

std::uint64_t case_number_value(const std::string& digits) {
    // The empty string gives 0, which script_commands refuses as a case number.
    if (digits.empty() || digits.size() > 18) return digits.empty() ? 0 : UINT64_MAX;
    return std::strtoull(digits.c_str(), nullptr, 10);
}

int folder_cases(const ProgramOptions& o, std::vector<judge::TestCase>& cases, ProblemSource& source, std::ostream& err) {
    // A problem file or package that cannot be read stops the command with its faults.
    if (load_problem(o.dir, source, err, text::program_problem_file_faults) != 0) return 2;
    auto wanted = [&](const std::string& number) {
        // Cases are compared by numeric value, so "007" falls in --cases 5-9.
        return !o.cases_given || (case_number_value(number) >= o.first_case && case_number_value(number) <= o.last_case);
    };
    cases.clear();
    if (is_package(source.kind) || source.from_archive) {
        // An archive that holds no package has nothing unpacked to read cases from, so it is
        // refused here.
        if (!is_package(source.kind)) {
            err << text::package_archive_none << printable_name(o.dir) << '\n';
            return 2;
        }
        for (std::size_t k = 0; k < source.model.cases.size(); ++k) {
            const judge::ProblemCase& c = source.model.cases[k];
            // Package cases are numbered by position from 1, whatever their paths. Every case's
            // input must be in `listed`, because at() throws otherwise.
            judge::TestCase t{std::to_string(k + 1), c.input, c.answer, source.listed.at(c.input).size};
            if (wanted(t.number)) cases.push_back(std::move(t));
        }
        return 0;
    }
    // ovelan.toml's cases are the files build wrote: the folder's names, as in a plain folder.
    std::vector<FolderFile> files;
    std::string failed;
    // A failure gives the errno together with the path that could not be read.
    if (const int e = list_test_data(o.dir, files, failed)) {
        print_system_failure(err, text::check_read_failed, failed, e);
        return 2;
    }
    std::vector<judge::DataFile> names;
    for (const FolderFile& f : files) names.push_back({f.name, f.size});
    std::vector<judge::TestCase> found;
    std::vector<judge::CaseProblem> problems;
    // find_cases pairs the names into cases; the faults it puts in `problems` are not reported by
    // this command.
    judge::find_cases(names, found, problems);
    for (judge::TestCase& t : found) {
        if (wanted(t.number)) cases.push_back(std::move(t));
    }
    return 0;
}

int run_program_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    ProgramOptions options;
    // A status of 0 or more means parsing already finished the command (help or a usage error).
    if (const int status = parse_program_options(args, options, out, err); status >= 0) return status;
    if (options.command == "test") return run_test_command(options, out, err);
    if (options.command == "stress") return run_stress_command(options, out, err);
    // Any command other than test, stress and gen runs as `run`.
    return options.command == "gen" ? run_gen_command(options, out, err) : run_run_command(options, out, err);
}

}  // namespace ovelan::cli
