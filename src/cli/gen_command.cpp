// ovelan gen: runs a generator once per case (or one script line per case) with no input and
// writes what it prints to the case's input file.
#include <map>
#include <ostream>

#include "cli/cli_support.h"
#include "cli/program_options.h"
#include "text/judge_texts.h"

namespace ovelan::cli {

namespace {

std::string case_file_name(const std::string& pattern, std::uint64_t number) {
    std::string name = pattern;
    const std::string n = std::to_string(number);
    for (std::size_t at = name.find("{}"); at != std::string::npos; at = name.find("{}", at + n.size())) {
        name.replace(at, 2, n);
    }
    return name;
}

}  // namespace

int run_gen_command(const ProgramOptions& o, std::ostream& out, std::ostream& err) {
    std::vector<FolderFile> files;
    std::string failed;
    if (const int e = list_test_data(o.dir, files, failed)) {
        print_system_failure(err, text::check_read_failed, failed, e);
        return 2;
    }
    // Each case's command: the script's line, or (made as each case starts, so that a range of
    // a million cases costs no memory) the generator with the case number last.
    std::vector<std::pair<std::uint64_t, std::vector<std::string>>> commands;
    if (!o.script.empty()) {
        std::string text;
        std::vector<std::uint8_t> piece;
        if (const int e = read_in_pieces(o.script, piece, [&](const char* d, std::size_t n) { text.append(d, n); })) {
            print_system_failure(err, text::program_script_failed, o.script, e);
            return 2;
        }
        std::vector<ScriptCommand> lines;
        std::size_t bad_line = 0;
        if (const ScriptFault fault = script_commands(text, lines, bad_line); fault != ScriptFault::none) {
            err << text::program_script_line << bad_line
                << (fault == ScriptFault::unclosed         ? text::program_script_line_end
                    : fault == ScriptFault::shell_operator ? text::program_script_shell_operator
                                                           : text::program_script_bad_case)
                << '\n';
            return 2;
        }
        for (ScriptCommand& line : lines) {
            const std::uint64_t number = line.case_number;
            if (o.cases_given && (number < o.first_case || number > o.last_case)) continue;
            commands.emplace_back(number, std::move(line.words));
        }
        if (commands.empty()) {
            err << text::program_script_empty << '\n';
            return 2;
        }
    }

    std::map<std::string, std::vector<std::string>> prepared;  // each program made ready once
    const auto prepare = [&](const std::string& name) {
        if (prepared.count(name) != 0) return 0;
        std::vector<std::string> argv;
        if (const int status = prepare_program(name, {}, argv, err)) return status;
        prepared.emplace(name, std::move(argv));
        return 0;
    };
    if (o.script.empty()) {
        if (const int status = prepare(o.program[0])) return status;
    } else {
        for (const auto& command : commands) {
            if (const int status = prepare(command.second[0])) return status;
        }
    }

    const std::string pattern = o.name_pattern.empty() ? "_{}.in" : o.name_pattern;
    const run::Limits limits{o.time_limit_ms != 0 ? o.time_limit_ms : 10000, o.memory_mib << 10, o.output_mib << 20};
    const std::uint64_t total = o.script.empty() ? o.last_case - o.first_case + 1 : commands.size();
    std::uint64_t given = 0;
    return run_and_report(
        total,
        [&](BatchCase& c) {
            if (given == total) return false;
            std::uint64_t number = 0;
            if (o.script.empty()) {
                number = o.first_case + given;
                c.job.argv = prepared.at(o.program[0]);
                c.job.argv.insert(c.job.argv.end(), o.program.begin() + 1, o.program.end());
                c.job.argv.push_back(std::to_string(number));
            } else {
                const auto& [n, words] = commands[given];
                number = n;
                c.job.argv = prepared.at(words[0]);
                c.job.argv.insert(c.job.argv.end(), words.begin() + 1, words.end());
            }
            ++given;
            c.number = std::to_string(number);
            c.name = c.target = case_file_name(pattern, number);
            c.job.output_path = join_path(o.dir, c.target);
            c.job.limits = limits;
            return true;
        },
        o.jobs != 0 ? o.jobs : run::processor_count(), o.json, false, out, err);
}

}  // namespace ovelan::cli
