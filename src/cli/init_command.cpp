// ovelan init: starts a problem folder with a commented ovelan.toml, a generator, a validator and
// a solution that build together, never touching a file that is already there.
#include <filesystem>
#include <ostream>

#include "cli/cli_support.h"
#include "cli/commands.h"
#include "problem/problem_file.h"
#include "text/judge_texts.h"
#include "text/printable.h"
#include "text/problem_texts.h"
#include "zip/zip_writer.h"

namespace fs = std::filesystem;

namespace ovelan::cli {

int run_init_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string dir = ".";
    bool dir_given = false, options_end = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& s = args[i];
        if (!options_end && s == "--") {
            options_end = true;
        } else if (!options_end && (s == "--help" || s == "-h")) {
            print_command_help(args[0], out);
            return 0;
        } else if (!options_end && !s.empty() && s[0] == '-') {
            return usage_error(err, text::cli_unknown_option, s);
        } else if (dir_given) {
            return usage_error(err, text::cli_extra_argument, s);
        } else if (s.empty()) {
            return usage_error(err, text::cli_empty_dir, s);
        } else {
            dir = s;
            dir_given = true;
        }
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        print_system_failure(err, text::init_failed, dir, ec.value());
        return 2;
    }
    const std::pair<const char*, const char*> files[] = {
        {problem::kProblemFileName, text::init_problem_file},
        {"gen.cpp", text::init_generator},
        {"val.cpp", text::init_validator},
        {"std.cpp", text::init_solution},
    };
    int status = 0;
    for (const auto& [name, content] : files) {
        const std::string path = join_path(dir, name);
        // Anything of that name, even a dangling link, is left alone.
        const fs::file_status status_of_name = fs::symlink_status(path, ec);
        if (status_of_name.type() != fs::file_type::not_found) {
            err << text::init_kept << printable_name(path) << '\n';
            status = std::max(status, 1);
            continue;
        }
        ReplacingFile file;
        int e = file.create(dir, name);
        if (e == 0) {
            try {
                file.write(content, std::char_traits<char>::length(content));
                e = file.commit();
            } catch (const ZipWriteError& failure) {
                e = failure.error_number;
            }
        }
        if (e != 0) {
            print_system_failure(err, text::init_failed, path, e);
            return 2;
        }
        out << text::init_wrote << printable_name(path) << '\n';
    }
    out << text::init_next;
    if (dir_given) out << text::init_in << printable_name(dir) << text::init_in_end;
    out << '\n';
    return status;
}

}  // namespace ovelan::cli
