// What the commands share: argument parsing, the folder's test data, messages.
#include "cli/cli_support.h"
#include "cli/commands.h"

#include <algorithm>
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

namespace {

// Adds the judges of `list` (names separated by commas, in any letter case) to a.judges, each
// once. Returns 0, or kUsageError after a line naming the wrong name and the valid ones.
int add_judges(const std::string& list, Arguments& a, std::ostream& err) {
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = list.find(',', start);
        std::string name = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        for (char& c : name) {
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        }
        if (!judge::is_known_judge(name)) {
            err << text::cli_unknown_judge << printable_name(name) << text::cli_valid_judges;
            const char* separator = "";
            for (const std::string& j : judge::known_judges()) err << separator << j, separator = " ";
            err << text::cli_see_help << '\n';
            return kUsageError;
        }
        if (std::find(a.judges.begin(), a.judges.end(), name) == a.judges.end()) a.judges.push_back(name);
        if (comma == std::string::npos) return 0;
        start = comma + 1;
    }
}

}  // namespace

OptionWord split_option(const std::string& word, const char* short_valued) {
    OptionWord w;
    const std::size_t equals = word.rfind("--", 0) == 0 ? word.find('=') : std::string::npos;
    if (equals != std::string::npos) {
        w = {word.substr(0, equals), true, word.substr(equals + 1)};
    } else if (word.size() > 2 && word[0] == '-' && word[1] != '-' &&
               std::string(short_valued).find(word[1]) != std::string::npos) {
        w = {word.substr(0, 2), true, word.substr(2)};
    } else {
        w.name = word;
    }
    return w;
}

bool option_value(const std::vector<std::string>& args, std::size_t& i, const OptionWord& w, std::string& into) {
    if (w.has_value) {
        into = w.value;
        return true;
    }
    if (i + 1 >= args.size()) return false;
    into = args[++i];
    return true;
}

void print_version(std::ostream& out) { out << "ovelan " << OVELAN_VERSION << '\n'; }

int parse_arguments(const std::vector<std::string>& args, Arguments& parsed, std::ostream& out, std::ostream& err) {
    Arguments& a = parsed;
    a.command = args.at(0);
    bool options_ended = false, output_given = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& s = args[i];
        if (options_ended || s.size() < 2 || s[0] != '-') {
            // A folder: "-" alone and anything after "--" too.
            if (s.empty()) return usage_error(err, text::cli_empty_dir, "");
            if (a.dir_given) return usage_error(err, text::cli_extra_argument, s);
            a.dir = s;
            a.dir_given = true;
            continue;
        }
        const OptionWord w = split_option(s, "o");
        const std::string& name = w.name;
        auto value = [&](std::string& into) { return option_value(args, i, w, into); };
        const bool flag = !w.has_value;  // an option without a value takes none
        if (s == "--") {
            options_ended = true;
        } else if (flag && (s == "--help" || s == "-h")) {
            print_command_help(a.command, out);
            return 0;
        } else if (flag && s == "--version") {
            print_version(out);
            return 0;
        } else if (name == "--judge" && a.command != "fix") {
            std::string list;
            if (!value(list)) return usage_error(err, text::cli_missing_value, name);
            if (const int e = add_judges(list, a, err)) return e;
            if (a.command == "pack" && a.judges.size() > 1) return usage_error(err, text::cli_pack_one_judge, list);
        } else if (flag && s == "--json" && (a.command == "check" || a.command == "pack")) {
            a.json = true;
        } else if ((name == "--time-limit" || name == "--memory-limit") && (a.command == "pack" || a.command == "check")) {
            std::string limit;
            if (!value(limit)) return usage_error(err, text::cli_missing_value, name);
            const bool ok = name == "--time-limit" ? judge::parse_time_limit(limit, a.time_limit_ms)
                                                   : judge::parse_memory_limit(limit, a.memory_limit_mb);
            if (!ok) return usage_error(err, text::cli_bad_limit, limit);
        } else if (name == "--checker" && a.command == "pack") {
            if (!value(a.checker)) return usage_error(err, text::cli_missing_value, name);
            if (a.checker.empty()) return usage_error(err, text::cli_missing_value, name);
        } else if (flag && s == "--lf" && a.command != "check") {
            a.lf = true;
        } else if (name == "-o" && a.command == "pack") {
            if (output_given) return usage_error(err, text::cli_extra_argument, s);
            if (!value(a.output)) return usage_error(err, text::cli_missing_value, s);
            if (a.output.empty()) return usage_error(err, text::cli_empty_output, "");
            output_given = true;
        } else if (flag && (s == "--final-newline" || s == "--trim") && a.command == "fix") {
            (s == "--trim" ? a.trim : a.final_newline) = true;
        } else if (flag && (s == "--dry-run" || s == "--bom" || s == "--utf8") && a.command == "fix") {
            (s == "--dry-run" ? a.dry_run : s == "--bom" ? a.bom : a.utf8) = true;
        } else {
            return usage_error(err, text::cli_unknown_option, s);
        }
    }
    if (!a.checker.empty() && (a.judges.size() != 1 || a.judges.front() != "uoj")) {
        return usage_error(err, text::cli_checker_uoj_only, a.checker);
    }
    return -1;
}

int same_content(const std::string& a, const std::string& b, bool& same, std::string& failed) {
    InputFile fa, fb;
    int e = fa.open(a);
    if (e != 0) {
        failed = a;
        return e;
    }
    e = fb.open(b);
    if (e != 0) {
        failed = b;
        return e;
    }
    constexpr std::size_t kPiece = 64u << 10;
    std::vector<std::uint8_t> pa(kPiece), pb(kPiece);
    for (;;) {
        const long long na = fa.read_up_to(pa.data(), kPiece, e);
        if (na < 0) {
            failed = a;
            return e;
        }
        const long long nb = fb.read_up_to(pb.data(), kPiece, e);
        if (nb < 0) {
            failed = b;
            return e;
        }
        same = na == nb && std::equal(pa.begin(), pa.begin() + na, pb.begin());
        if (!same || na < static_cast<long long>(kPiece)) return 0;
    }
}

}  // namespace ovelan::cli
