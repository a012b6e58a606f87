// The command line's entry: the table of commands, the help, and the hand-over to each
// command's own file.
#include "cli/command_line.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <ostream>

#include "cli/commands.h"
#include "cli/program_options.h"
#include "judge/judges.h"
#include "text/judge_texts.h"
#include "text/printable.h"
#include "text/problem_texts.h"
#include "text/texts.h"

namespace ovelan {

namespace cli {

namespace {

// Runs a command whose options parse_arguments() reads.
template <int (*Run)(const Arguments&, std::ostream&, std::ostream&)>
int with_arguments(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Arguments a;
    if (const int status = parse_arguments(args, a, out, err); status >= 0) return status;
    return Run(a, out, err);
}

// One command: its name, its line in the general help, its own help text, whether that help
// lists the judges, and what runs it with the whole argument list (the command first).
struct Command {
    const char* name;
    const char* summary;
    const char* help;
    bool lists_judges;
    int (*run)(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
};

// Every command, in the order the general help lists them: a new command is one line here.
const Command kCommands[] = {
    {"check", text::summary_check, text::help_check, true, with_arguments<run_check>},
    {"pack", text::summary_pack, text::help_pack, true, with_arguments<run_pack>},
    {"fix", text::summary_fix, text::help_fix, false, with_arguments<run_fix>},
    {"gen", text::summary_gen, text::help_gen, false, run_program_command},
    {"run", text::summary_run, text::help_run, false, run_program_command},
    {"test", text::summary_test, text::help_test, false, run_program_command},
    {"stress", text::summary_stress, text::help_stress, false, run_program_command},
    {"init", text::summary_init, text::help_init, false, run_init_command},
    {"build", text::summary_build, text::help_build, false, run_build_command},
};

const Command* find_command(const std::string& name) {
    for (const Command& c : kCommands) {
        if (name == c.name) return &c;
    }
    return nullptr;
}

// The judges, each with where its rule comes from.
void print_judges(std::ostream& out) {
    out << text::help_judges;
    for (const std::string& j : judge::known_judges()) {
        out << "  " << j << std::string(j.size() < 10 ? 10 - j.size() : 1, ' ') << judge::judge_source(j) << '\n';
    }
}

void print_general_help(std::ostream& out) {
    out << text::help_head;
    for (const Command& c : kCommands) {
        const std::string name = c.name;
        out << "  " << name << std::string(name.size() < 18 ? 18 - name.size() : 1, ' ') << c.summary << '\n';
    }
    out << text::help_tail;
    print_judges(out);
    out << text::help_status;
}

int dispatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) return usage_error(err, text::cli_unknown_command, "");
    const std::string& first = args[0];
    if (first.empty()) return usage_error(err, text::cli_empty_command, "");
    if (first == "--help" || first == "-h" || first == "help") {
        if (first != "help" || args.size() == 1) {
            print_general_help(out);
            return 0;
        }
        if (args.size() > 2) return usage_error(err, text::cli_extra_argument, args[2]);
        if (print_command_help(args[1], out)) return 0;
        return usage_error(err, text::cli_unknown_help, args[1]);
    }
    if (first == "--version") {
        print_version(out);
        return 0;
    }
    if (const Command* c = find_command(first)) return c->run(args, out, err);
    return usage_error(err, first[0] == '-' ? text::cli_unknown_option : text::cli_unknown_command, first);
}

}  // namespace

bool print_command_help(const std::string& command, std::ostream& out) {
    const Command* c = find_command(command);
    if (c == nullptr) return false;
    out << c->help;
    if (c->lists_judges) print_judges(out);
    return true;
}

}  // namespace cli

int run_command_line(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    int status = 0;
    try {
        status = cli::dispatch(args, out, err);
    } catch (const std::bad_alloc&) {
        // Whatever the command had done is complete or undone (temporary files are removed as
        // they go out of scope); say so and end as after a failure.
        err << text::out_of_memory << '\n' << std::flush;
        return 2;
    }
    // A report that did not reach its reader is a failure, whatever the command found.
    errno = 0;
    out.flush();
    if (!out) {
        const int e = errno;
        err << text::cli_output_failed;
        if (e != 0) err << "：" << std::strerror(e);
        err << '\n' << std::flush;
        return 2;
    }
    return status;
}

}  // namespace ovelan
