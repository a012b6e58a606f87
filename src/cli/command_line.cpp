// The command line's entry: help, version, and the hand-over to each command's own file.
#include "cli/command_line.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <ostream>

#include "cli/commands.h"
#include "text/judge_texts.h"
#include "text/texts.h"

namespace ovelan {

namespace {

int dispatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) return cli::usage_error(err, text::cli_unknown_command, "");
    const std::string& first = args[0];
    if (first.empty()) return cli::usage_error(err, text::cli_empty_command, "");
    if (first == "--help" || first == "-h" || first == "help") {
        out << text::cli_usage;
        return 0;
    }
    if (first == "--version") {
        cli::print_version(out);
        return 0;
    }
    if (first != "check" && first != "pack" && first != "fix") {
        return cli::usage_error(err, first[0] == '-' ? text::cli_unknown_option : text::cli_unknown_command, first);
    }
    cli::Arguments a;
    if (const int status = cli::parse_arguments(args, a, out, err); status >= 0) return status;
    if (a.command == "check") return cli::run_check(a, out, err);
    if (a.command == "pack") return cli::run_pack(a, out, err);
    return cli::run_fix(a, out, err);
}

}  // namespace

int run_command_line(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    int status = 0;
    try {
        status = dispatch(args, out, err);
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
