// Argument parsing and the three commands. The rules themselves are pure functions in
// src/judge; files are reached through the archiver's file layer (src/zip/zip_files.h), which
// has the platform's calls.
#include "cli/command_line.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <ostream>
#include <set>

#include "actions/archive.h"
#include "console/console.h"
#include "judge/check_report.h"
#include "judge/fix_text.h"
#include "judge/judges.h"
#include "judge/test_data.h"
#include "judge/text_faults.h"
#include "text/judge_texts.h"
#include "text/printable.h"
#include "zip/zip_files.h"
#include "zip/zip_pack.h"
#include "zip/zip_reader.h"

namespace ovelan {

namespace {

constexpr int kUsageError = 64;
constexpr std::size_t kReadPiece = 1u << 20;

struct Arguments {
    std::string command;
    std::string dir = ".";
    bool dir_given = false;
    std::vector<std::string> judges;
    bool json = false, lf = false, final_newline = false, trim = false;
    std::string output;
};

// The test-data files of `dir` (names as mode 9 picks them), or the errno with `failed`.
int list_test_data(const std::string& dir, std::vector<FolderFile>& files, std::string& failed) {
    std::vector<FolderFile> all;
    if (const int e = list_folder_files(dir, all, failed)) return e;
    files.clear();
    for (FolderFile& f : all) {
        if (is_test_data_name(f.name)) files.push_back(std::move(f));
    }
    return 0;
}

// Reads the file at `path` into `piece` (kept between files so that its pages are touched
// once) and hands each piece read to take(data, size). Returns 0 or the errno value.
template <typename Take>
int read_in_pieces(const std::string& path, std::vector<std::uint8_t>& piece, Take take) {
    InputFile file;
    if (const int e = file.open(path)) return e;
    piece.resize(kReadPiece);
    for (;;) {
        int error_number = 0;
        const long long got = file.read_up_to(piece.data(), piece.size(), error_number);
        if (got < 0) return error_number;
        take(reinterpret_cast<const char*>(piece.data()), static_cast<std::size_t>(got));
        if (static_cast<std::size_t>(got) < piece.size()) return 0;
    }
}

// Reads the whole file at `path` into `content`. Returns 0 or the errno value.
int read_whole_file(const std::string& path, std::vector<std::uint8_t>& piece, std::string& content) {
    content.clear();
    return read_in_pieces(path, piece, [&](const char* data, std::size_t size) { content.append(data, size); });
}

// The text faults of the file at `path`. Returns 0 or the errno value.
int scan_file(const std::string& path, std::vector<std::uint8_t>& piece, std::vector<judge::TextFault>& faults) {
    judge::TextScanner scanner;
    const int e = read_in_pieces(path, piece, [&](const char* data, std::size_t size) { scanner.feed(data, size); });
    if (e == 0) faults = scanner.finish();
    return e;
}

void print_system_failure(std::ostream& err, const char* what, const std::string& name, int e) {
    err << what << printable_name(name) << "：" << std::strerror(e) << '\n';
}

bool by_natural_name(const FolderFile& a, const FolderFile& b) {
    return judge::natural_less(a.name, b.name);
}

// Compares two files of the same size piece by piece, stopping at the first difference (at
// once for most inputs). Sets `same`; returns 0 or the errno value, with the file in `failed`.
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

// Inputs with the same content as an earlier one: only inputs of equal size are compared.
int find_duplicate_inputs(const std::string& dir, const std::vector<judge::TestCase>& cases,
                          std::vector<judge::Problem>& problems, std::string& failed) {
    std::map<std::uint64_t, std::vector<const judge::TestCase*>> by_size;
    for (const judge::TestCase& c : cases) {
        if (c.input_size > 0) by_size[c.input_size].push_back(&c);
    }
    std::vector<std::string> duplicates;
    for (const auto& [size, group] : by_size) {
        for (std::size_t i = 1; i < group.size(); ++i) {
            for (std::size_t k = 0; k < i; ++k) {
                bool same = false;
                const std::string later = join_path(dir, group[i]->input);
                if (const int e = same_content(join_path(dir, group[k]->input), later, same, failed)) {
                    return e;
                }
                if (same) {
                    duplicates.push_back(group[i]->input);
                    break;
                }
            }
        }
    }
    std::sort(duplicates.begin(), duplicates.end(), judge::natural_less);
    for (const std::string& name : duplicates) problems.push_back({"duplicate-input", name, 0, 0});
    return 0;
}

int run_check(const Arguments& a, std::ostream& out, std::ostream& err) {
    std::vector<FolderFile> files;
    std::string failed;
    if (const int e = list_test_data(a.dir, files, failed)) {
        print_system_failure(err, text::check_read_failed, failed, e);
        return 2;
    }
    // The archive mode 9 makes: every test-data file, in name order.
    std::sort(files.begin(), files.end(),
              [](const FolderFile& x, const FolderFile& y) { return x.name < y.name; });
    std::vector<judge::ArchiveEntry> entries;
    for (const FolderFile& f : files) entries.push_back({f.name, f.size});
    judge::CheckResult result;
    std::vector<judge::CaseProblem> case_problems;
    judge::find_cases(entries, result.cases, case_problems);
    for (const judge::CaseProblem& p : case_problems) {
        result.problems.push_back({p.kind, p.file, 0, p.number});
    }
    if (const int e = find_duplicate_inputs(a.dir, result.cases, result.problems, failed)) {
        print_system_failure(err, text::check_read_failed, failed, e);
        return 2;
    }
    std::sort(files.begin(), files.end(), by_natural_name);
    std::vector<std::uint8_t> piece;
    for (const FolderFile& f : files) {
        std::vector<judge::TextFault> faults;
        if (const int e = scan_file(join_path(a.dir, f.name), piece, faults)) {
            print_system_failure(err, text::check_read_failed, f.name, e);
            return 2;
        }
        for (const judge::TextFault& t : faults) result.problems.push_back({t.kind, f.name, t.line, 0});
    }
    const std::vector<std::string>& asked = a.judges.empty() ? judge::known_judges() : a.judges;
    for (const std::string& j : asked) result.judges.emplace_back(j, judge::judge_archive(j, entries, 0));
    out << (a.json ? judge::check_json(result) : judge::check_text(result)) << std::flush;
    return judge::check_status(result);
}

// The files `pack` puts in, in their order, and those it leaves out.
void choose_pack_files(const std::vector<PackFile>& all, const std::string& judge_name,
                       std::vector<PackFile>& chosen, std::vector<std::string>& left_out) {
    chosen.clear();
    left_out.clear();
    if (judge_name.empty()) {
        chosen = all;
        std::sort(chosen.begin(), chosen.end(),
                  [](const PackFile& x, const PackFile& y) { return judge::natural_less(x.name, y.name); });
        return;
    }
    // Every input with an output of the same stem (.out preferred), in natural order.
    std::map<std::string, const PackFile*> outs, answers;
    std::vector<const PackFile*> inputs;
    for (const PackFile& f : all) {
        switch (judge::data_kind(f.name)) {
            case judge::DataKind::input: inputs.push_back(&f); break;
            case judge::DataKind::output_out: outs[judge::stem_of(f.name)] = &f; break;
            case judge::DataKind::output_ans: answers[judge::stem_of(f.name)] = &f; break;
            case judge::DataKind::other: break;
        }
    }
    std::sort(inputs.begin(), inputs.end(), [](const PackFile* x, const PackFile* y) {
        return judge::natural_less(x->name, y->name);
    });
    std::set<std::string> used;
    std::uint64_t k = 0;
    for (const PackFile* input : inputs) {
        const std::string stem = judge::stem_of(input->name);
        const auto out = outs.find(stem), answer = answers.find(stem);
        const PackFile* output = out != outs.end() ? out->second : answer != answers.end() ? answer->second : nullptr;
        if (output == nullptr) continue;
        ++k;
        PackFile in = *input, res = *output;
        if (judge_name == "qduoj") {
            in.entry_name = std::to_string(k) + ".in";
            res.entry_name = std::to_string(k) + ".out";
        }
        chosen.push_back(in);
        chosen.push_back(res);
        used.insert(in.name);
        used.insert(res.name);
    }
    for (const PackFile& f : all) {
        if (!used.count(f.name)) left_out.push_back(f.name);
    }
    std::sort(left_out.begin(), left_out.end(), judge::natural_less);
}

int run_pack(const Arguments& a, std::ostream& out, std::ostream& err) {
    std::string target_dir = a.dir, target_name = "data.zip";
    if (!a.output.empty()) {
        const std::size_t slash = a.output.find_last_of("/\\");
        target_dir = slash == std::string::npos ? "." : a.output.substr(0, slash + 1);
        target_name = slash == std::string::npos ? a.output : a.output.substr(slash + 1);
    }
    std::vector<PackFile> all, chosen;
    std::string failed;
    if (const int e = collect_pack_files(a.dir, target_name, all, failed)) {
        print_system_failure(err, text::check_read_failed, failed, e);
        return 2;
    }
    const std::string judge_name = a.judges.empty() ? "" : a.judges.front();
    std::vector<std::string> left_out;
    choose_pack_files(all, judge_name, chosen, left_out);
    for (PackFile& f : chosen) f.to_lf = a.lf;
    const PackOptions options = screen_pack_options(out);
    if (!left_out.empty()) {
        out << text::pack_left_out;
        for (std::size_t i = 0; i < left_out.size(); ++i) out << (i ? "、" : "") << printable_name(left_out[i]);
        out << '\n';
    }
    // The files are read from the folder, the archive written where -o says.
    const int packed = pack_files(a.dir, chosen, target_dir, target_name, out, options);
    if (packed != 0) return packed == 1 ? 1 : 2;
    const std::string path = join_path(target_dir, target_name);
    const std::string shown = !a.output.empty() ? a.output : a.dir == "." ? target_name : path;
    out << text::pack_written << printable_name(shown) << text::pack_entries << chosen.size() << text::pack_entries_unit << '\n';
    std::vector<ZipEntrySummary> stored;
    std::uint64_t archive_size = 0;
    std::string problem;
    if (!verify_zip(path, stored, archive_size, problem)) {
        out << text::pack_verify_failed << printable_name(problem) << '\n';
        return 2;
    }
    out << text::pack_verified << '\n';
    int status = left_out.empty() ? 0 : 1;
    if (!judge_name.empty()) {
        std::vector<judge::ArchiveEntry> entries;
        for (const ZipEntrySummary& s : stored) entries.push_back({s.name, s.size});
        const judge::JudgeVerdict v = judge::judge_archive(judge_name, entries, archive_size);
        if (v.accepts) {
            out << judge_name << text::pack_judge_accepts << v.order.size() << text::check_case_unit << '\n';
        } else {
            out << judge_name << text::pack_judge_rejects << printable_name(v.reason) << '\n';
            status = 2;
        }
        if (!v.config.empty()) out << text::check_needs_config << printable_name(v.config) << '\n';
    }
    return status;
}

int run_fix(const Arguments& a, std::ostream& out, std::ostream& err) {
    judge::FixRequest request{a.lf, a.final_newline, a.trim};
    if (!a.lf && !a.final_newline && !a.trim) request = judge::FixRequest{true, true, false};
    std::vector<FolderFile> files;
    std::string failed;
    if (const int e = list_test_data(a.dir, files, failed)) {
        print_system_failure(err, text::check_read_failed, failed, e);
        return 2;
    }
    std::sort(files.begin(), files.end(), by_natural_name);
    int status = 0, changed = 0;
    std::vector<std::uint8_t> piece;
    for (const FolderFile& f : files) {
        std::string content;
        if (const int e = read_whole_file(join_path(a.dir, f.name), piece, content)) {
            print_system_failure(out, text::fix_failed, f.name, e);
            status = 2;
            continue;
        }
        bool text_file = true;
        for (const judge::TextFault& t : judge::scan_text(content)) {
            if (t.kind == "utf16" || t.kind == "nul") text_file = false;
        }
        if (!text_file) {
            out << text::fix_skipped << printable_name(f.name) << '\n';
            status = std::max(status, 1);
            continue;
        }
        judge::FixDone done;
        const std::string fixed = judge::fix_text(content, request, done);
        if (!done.any()) continue;
        ReplacingFile file;
        int e = file.create(a.dir, f.name, f.mode);
        if (e == 0) {
            try {
                file.write(fixed.data(), fixed.size());
                e = file.commit();
            } catch (const ZipWriteError& w) {
                e = w.error_number;
            }
        }
        if (e != 0) {
            print_system_failure(out, text::fix_failed, f.name, e);
            status = 2;
            continue;
        }
        ++changed;
        out << text::fix_changed << printable_name(f.name) << "：";
        const char* sep = "";
        if (done.lf) out << sep << text::fix_lf, sep = text::fix_separator;
        if (done.final_newline) out << sep << text::fix_final_newline, sep = text::fix_separator;
        if (done.trim) out << sep << text::fix_trim;
        out << '\n';
    }
    if (changed == 0) out << text::fix_nothing << '\n';
    return status;
}

int usage_error(std::ostream& err, const char* what, const std::string& arg) {
    err << what << printable_name(arg) << text::cli_see_help << '\n';
    return kUsageError;
}

}  // namespace

int run_command_line(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) return usage_error(err, text::cli_unknown_command, "");
    const std::string& first = args[0];
    if (first == "--help" || first == "-h" || first == "help") {
        out << text::cli_usage;
        return 0;
    }
    if (first == "--version") {
        out << "ovelan " << OVELAN_VERSION << '\n';
        return 0;
    }
    if (first != "check" && first != "pack" && first != "fix") {
        return usage_error(err, first[0] == '-' ? text::cli_unknown_option : text::cli_unknown_command, first);
    }
    Arguments a;
    a.command = first;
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
        } else if (!s.empty() && s[0] == '-' && s != "-") {
            return usage_error(err, text::cli_unknown_option, s);
        } else if (!a.dir_given) {
            a.dir = s;
            a.dir_given = true;
        } else {
            return usage_error(err, text::cli_extra_argument, s);
        }
    }
    if (a.command == "check") return run_check(a, out, err);
    if (a.command == "pack") return run_pack(a, out, err);
    return run_fix(a, out, err);
}

}  // namespace ovelan
