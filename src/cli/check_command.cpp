// ovelan check: reads a folder's test data (never writes) and reports its cases, the faults of
// its files and each judge's verdict on the archive mode 9 would make.
#include <algorithm>
#include <map>
#include <ostream>

#include "cli/commands.h"
#include "judge/check_report.h"
#include "judge/judges.h"
#include "judge/test_data.h"
#include "judge/text_faults.h"
#include "text/judge_texts.h"
#include "zip/zip_files.h"

namespace ovelan::cli {

namespace {

// The text faults of the file at `path`. Returns 0 or the errno value.
int scan_file(const std::string& path, std::vector<std::uint8_t>& piece, std::vector<judge::TextFault>& faults) {
    judge::TextScanner scanner;
    const int e = read_in_pieces(path, piece, [&](const char* data, std::size_t size) { scanner.feed(data, size); });
    if (e == 0) faults = scanner.finish();
    return e;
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

}  // namespace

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
    // Names that are not UTF-8 cannot be shown as they are in JSON (nor by most judges' sites).
    for (const FolderFile& f : files) {
        if (!judge::is_utf8(f.name)) result.problems.push_back({"name-encoding", f.name, 0, 0});
    }
    judge::JudgeContext context;
    context.problem_name = folder_name(a.dir);
    const std::vector<std::string>& asked = a.judges.empty() ? judge::known_judges() : a.judges;
    result.judges_named = !a.judges.empty();
    for (const std::string& j : asked) result.judges.emplace_back(j, judge::judge_archive(j, entries, context));
    out << (a.json ? judge::check_json(result) : judge::check_text(result)) << std::flush;
    return judge::check_status(result);
}

}  // namespace ovelan::cli
