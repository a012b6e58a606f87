// What the commands share: argument parsing, the folder's test data, messages.
#include "cli/cli_support.h"

#include <cstring>
#include <ostream>

#include "judge/judges.h"
#include "judge/test_data.h"
#include "zip/zip_pack.h"
#include "text/judge_texts.h"
#include "text/printable.h"
#include "text/texts.h"

namespace ovelan::cli {

int list_test_data(const std::string& dir, std::vector<FolderFile>& files, std::string& failed) {
    std::vector<FolderFile> all;
    if (const int e = list_folder_files(dir, all, failed)) return e;
    files.clear();
    for (FolderFile& f : all) {
        if (is_test_data_name(f.name)) files.push_back(std::move(f));
    }
    return 0;
}

void print_system_failure(std::ostream& err, const char* what, const std::string& name, int e) {
    err << what << printable_name(name) << "：";
    if (e == kZipNotRegularFile) {
        err << text::file_failed_not_regular;
    } else if (e == kZipSymbolicLink) {
        err << text::cli_symbolic_link;
    } else {
        err << std::strerror(e);
    }
    err << '\n';
}

bool by_natural_name(const FolderFile& a, const FolderFile& b) {
    return judge::natural_less(a.name, b.name);
}

int usage_error(std::ostream& err, const char* what, const std::string& arg) {
    err << what << printable_name(arg) << text::cli_see_help << '\n';
    return kUsageError;
}

int parse_arguments(const std::vector<std::string>& args, Arguments& parsed, std::ostream& out, std::ostream& err) {
    Arguments& a = parsed;
    a.command = args.at(0);
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& s = args[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) return false;
            into = args[++i];
            return true;
        };
        if (s == "--help" || s == "-h") {
            out << text::cli_usage;
            return 0;
        } else if (s == "--judge" && a.command != "fix") {
            std::string j;
            if (!value(j)) return usage_error(err, text::cli_missing_value, s);
            if (!judge::is_known_judge(j)) return usage_error(err, text::cli_unknown_judge, j);
            if (a.command == "pack" && !a.judges.empty()) return usage_error(err, text::cli_extra_argument, s);
            a.judges.push_back(j);
        } else if (s == "--json" && a.command == "check") {
            a.json = true;
        } else if (s == "--lf" && a.command != "check") {
            a.lf = true;
        } else if (s == "-o" && a.command == "pack") {
            if (!value(a.output)) return usage_error(err, text::cli_missing_value, s);
        } else if ((s == "--final-newline" || s == "--trim") && a.command == "fix") {
            (s == "--trim" ? a.trim : a.final_newline) = true;
        } else if ((s == "--dry-run" || s == "--bom" || s == "--utf8") && a.command == "fix") {
            (s == "--dry-run" ? a.dry_run : s == "--bom" ? a.bom : a.utf8) = true;
        } else if (!s.empty() && s[0] == '-' && s != "-") {
            return usage_error(err, text::cli_unknown_option, s);
        } else if (!a.dir_given) {
            a.dir = s;
            a.dir_given = true;
        } else {
            return usage_error(err, text::cli_extra_argument, s);
        }
    }
    return -1;
}

}  // namespace ovelan::cli
