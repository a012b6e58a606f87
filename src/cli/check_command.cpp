// ovelan check: reads a folder's test data (never writes) and reports its cases, the faults of
// its files and each judge's verdict on the archive mode 9 would make.
#include <algorithm>
#include <cstring>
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

// A 64-bit hash of a file's content, fed in pieces, to find inputs that may be equal without
// comparing every pair. Four independent lanes of multiply-and-mix keep it near the speed of
// reading; a match is always confirmed byte by byte, so it needs no strength against attacks.
class ContentHash {
public:
    void feed(const char* data, std::size_t n) {
        total_ += n;
        // Complete the pending word block first.
        while (n > 0 && pending_size_ > 0) {
            pending_[pending_size_++] = *data++;
            --n;
            if (pending_size_ == sizeof pending_) {
                mix_block(pending_);
                pending_size_ = 0;
            }
        }
        while (n >= sizeof pending_) {
            mix_block(data);
            data += sizeof pending_;
            n -= sizeof pending_;
        }
        std::memcpy(pending_, data, n);
        pending_size_ = n;
    }

    std::uint64_t value() const {
        std::uint64_t h = total_;
        for (std::uint64_t lane : lanes_) h = mix(h ^ lane);
        for (std::size_t k = 0; k < pending_size_; ++k) h = mix(h ^ static_cast<unsigned char>(pending_[k]));
        return h;
    }

private:
    static std::uint64_t mix(std::uint64_t x) {
        x *= 0x9E3779B97F4A7C15ull;
        return x ^ (x >> 29);
    }
    void mix_block(const char* p) {
        for (int k = 0; k < 4; ++k) {
            std::uint64_t word;
            std::memcpy(&word, p + 8 * k, 8);
            lanes_[k] = mix(lanes_[k] ^ word) + word;
        }
    }

    std::uint64_t lanes_[4] = {1, 2, 3, 4};
    char pending_[32] = {};
    std::size_t pending_size_ = 0;
    std::uint64_t total_ = 0;
};

// What one reading of a file gave: its text faults and its content hash. Returns 0 or the
// errno value.
int scan_file(const std::string& path, std::vector<std::uint8_t>& piece, std::vector<judge::TextFault>& faults,
              std::uint64_t& hash) {
    judge::TextScanner scanner;
    ContentHash content;
    const int e = read_in_pieces(path, piece, [&](const char* data, std::size_t size) {
        scanner.feed(data, size);
        content.feed(data, size);
    });
    if (e == 0) {
        faults = scanner.finish();
        hash = content.value();
    }
    return e;
}

// Compares two files of the same size piece by piece, stopping at the first difference. Sets
// `same`; returns 0 or the errno value, with the file in `failed`.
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

// An input as the scan saw it, for the search for duplicates.
struct ScannedInput {
    std::string name;
    std::uint64_t size = 0;
    std::uint64_t hash = 0;
};

// Inputs (in case order) with the same content as an earlier one. Inputs of equal size and
// hash are compared byte by byte with the distinct contents seen so far under that key, so
// each file is compared about once whatever the number of inputs. A file that fails to read
// here is reported as unreadable.
void find_duplicate_inputs(const std::string& dir, const std::vector<ScannedInput>& inputs,
                           std::vector<judge::Problem>& problems) {
    std::map<std::pair<std::uint64_t, std::uint64_t>, std::vector<const ScannedInput*>> distinct;
    // Each duplicate with the earlier input it repeats.
    std::vector<std::pair<std::string, std::string>> duplicates;
    for (const ScannedInput& in : inputs) {
        if (in.size == 0) continue;
        std::vector<const ScannedInput*>& seen = distinct[{in.size, in.hash}];
        const ScannedInput* repeated = nullptr;
        for (const ScannedInput* earlier : seen) {
            std::string failed;
            bool same = false;
            const std::string earlier_path = join_path(dir, earlier->name);
            if (const int e = same_content(earlier_path, join_path(dir, in.name), same, failed)) {
                problems.push_back({"unreadable", failed == earlier_path ? earlier->name : in.name, 0, "",
                                    std::strerror(e)});
                break;
            }
            if (same) {
                repeated = earlier;
                break;
            }
        }
        if (repeated != nullptr) {
            duplicates.emplace_back(in.name, repeated->name);
        } else {
            seen.push_back(&in);
        }
    }
    std::sort(duplicates.begin(), duplicates.end(),
              [](const auto& a, const auto& b) { return judge::natural_less(a.first, b.first); });
    for (const auto& [name, earlier] : duplicates) {
        judge::Problem p{"duplicate-input", name, 0, "", ""};
        p.same_as = earlier;
        problems.push_back(p);
    }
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
        result.problems.push_back({p.kind, p.file, 0, p.number, ""});
    }
    // One reading of each file gives its faults and, for inputs, the hash that the search for
    // duplicates starts from. A file that cannot be read is a problem of its own.
    std::sort(files.begin(), files.end(), by_natural_name);
    std::map<std::string, std::uint64_t> input_hashes;
    std::vector<judge::Problem> file_problems;
    std::vector<std::uint8_t> piece;
    for (const FolderFile& f : files) {
        std::vector<judge::TextFault> faults;
        std::uint64_t hash = 0;
        if (const int e = scan_file(join_path(a.dir, f.name), piece, faults, hash)) {
            file_problems.push_back({"unreadable", f.name, 0, "", std::strerror(e)});
            continue;
        }
        if (judge::data_kind(f.name) == judge::DataKind::input) input_hashes[f.name] = hash;
        for (const judge::TextFault& t : faults) file_problems.push_back({t.kind, f.name, t.line, "", ""});
    }
    std::vector<ScannedInput> inputs;
    for (const judge::TestCase& c : result.cases) {
        const auto h = input_hashes.find(c.input);
        if (h != input_hashes.end()) inputs.push_back({c.input, c.input_size, h->second});
    }
    find_duplicate_inputs(a.dir, inputs, result.problems);
    result.problems.insert(result.problems.end(), file_problems.begin(), file_problems.end());
    // Names that are not UTF-8 cannot be shown as they are in JSON (nor by most judges' sites).
    for (const FolderFile& f : files) {
        if (!judge::is_utf8(f.name)) result.problems.push_back({"name-encoding", f.name, 0, "", ""});
    }
    judge::JudgeContext context;
    context.problem_name = folder_name(a.dir);
    const std::vector<std::string>& asked = a.judges.empty() ? judge::known_judges() : a.judges;
    result.judges_named = !a.judges.empty();
    if (a.dir_given) result.dir_argument = a.dir;
    for (const std::string& j : asked) result.judges.emplace_back(j, judge::judge_archive(j, entries, context));
    out << (a.json ? judge::check_json(result) : judge::check_text(result)) << std::flush;
    return judge::check_status(result);
}

}  // namespace ovelan::cli
