// ovelan check: reads a folder's test data (never writes) and reports its cases, the faults of
// its files and each judge's verdict on the archive mode 9 would make; or, given an archive in
// place of the folder, the same about the archive's entries.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <functional>
#include <map>
#include <ostream>
#include <system_error>
#include <thread>
#include <tuple>

#include "cli/build_cache.h"
#include "cli/commands.h"
#include "cli/packed_problem.h"
#include "cli/problem_source.h"
#include "judge/check_report.h"
#include "judge/judge_configs.h"
#include "judge/judges.h"
#include "judge/test_data.h"
#include "judge/subtask_plans.h"
#include "judge/text_faults.h"
#include "problem/problem_file.h"
#include "text/judge_texts.h"
#include "text/printable.h"
#include "zip/zip_file_state.h"
#include "zip/zip_files.h"
#include "zip/zip_pack.h"
#include "zip/zip_reader.h"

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

// True when `name` is an output (.out or .ans), whose reading UOJ's checker depends on.
bool is_output_name(const std::string& name) {
    const judge::DataKind kind = judge::data_kind(name);
    return kind == judge::DataKind::output_out || kind == judge::DataKind::output_ans;
}

// What one reading of a file gave: its text faults, its content hash and, for an output,
// whether it is integers only (NcmpReading). Returns 0 or the errno value.
int scan_file(const std::string& path, bool output, std::vector<std::uint8_t>& piece,
              std::vector<judge::TextFault>& faults, std::uint64_t& hash, bool& integers) {
    judge::TextScanner scanner;
    ContentHash content;
    judge::NcmpReading ncmp;
    const int e = read_in_pieces(path, piece, [&](const char* data, std::size_t size) {
        scanner.feed(data, size);
        content.feed(data, size);
        if (output) ncmp.feed(data, size);
    });
    if (e == 0) {
        faults = scanner.finish();
        hash = content.value();
        integers = output && ncmp.integers();
    }
    return e;
}

// An input as the scan saw it, for the search for duplicates.
struct ScannedInput {
    std::string name;
    std::uint64_t size = 0;
    std::uint64_t hash = 0;
    std::uint32_t crc = 0;  // an archive entry's CRC-32; 0 for a folder's file
};

// Compares the inputs `earlier` and `later` (whose size and hashes match): sets `same`, and
// returns 0 or the errno value with the file that failed in `failed`.
using ConfirmSame = std::function<int(const std::string& earlier, const std::string& later, bool& same,
                                      std::string& failed)>;

// Inputs (in case order) with the same content as an earlier one. Inputs of equal size and
// hashes are compared by `confirm` with the distinct contents seen so far under that key, so
// each file is compared about once whatever the number of inputs. A file that fails to read
// here is reported as unreadable.
void find_duplicate_inputs(const std::vector<ScannedInput>& inputs, const ConfirmSame& confirm,
                           std::vector<judge::Problem>& problems) {
    std::map<std::tuple<std::uint64_t, std::uint64_t, std::uint32_t>, std::vector<const ScannedInput*>> distinct;
    // Each duplicate with the earlier input it repeats.
    std::vector<std::pair<std::string, std::string>> duplicates;
    for (const ScannedInput& in : inputs) {
        if (in.size == 0) continue;
        std::vector<const ScannedInput*>& seen = distinct[{in.size, in.hash, in.crc}];
        const ScannedInput* repeated = nullptr;
        for (const ScannedInput* earlier : seen) {
            std::string failed;
            bool same = false;
            if (const int e = confirm(earlier->name, in.name, same, failed)) {
                problems.push_back({"unreadable", failed, 0, "", std::strerror(e)});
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

// A test-data file of the folder, or a top-level one of the archive, as one reading saw it.
struct ScannedFile {
    std::string name;
    std::uint64_t size = 0;
    std::vector<judge::TextFault> faults;
    std::uint64_t hash = 0;
    std::uint32_t crc = 0;   // an archive entry's CRC-32; 0 for a folder's file
    std::string unreadable;  // why it could not be read; empty when it was
    bool integers = false;   // an output that is integers only, as UOJ's ncmp reads them
};

// What the report is made of: the test-data files read, the entries of the archive the judges
// are asked about, and how two inputs are compared byte by byte.
struct CheckInput {
    std::vector<ScannedFile> files;            // in natural order
    std::vector<judge::ArchiveEntry> entries;  // in archive order
    std::vector<std::string> nested;           // an archive's test-data entries below its top level
    std::vector<std::string> leftovers;        // Ovelan's own hidden temporary files a kill left
    std::vector<std::string> duplicates;       // names an archive gives to more than one entry
    ConfirmSame confirm;
    judge::JudgeContext context;
    bool package = false;  // a problem package: its cases are DOMjudge's (find_package_cases)
};

// The configuration files a judge reads from the data, by name; at most 1 MiB of each is kept
// (a larger one is no configuration a judge would read).
bool is_config_name(const std::string& name) {
    return name == "problem.conf" || name == "config.yaml" || name == "problem.yaml" || name == "data.yml";
}

// Lists a problem package's folder `dir` as DOMjudge would see it zipped: its configuration
// files and the files of data/sample/ and data/secret/ and their folders, named by their
// path in the package; `configs` gets the configuration files' text. A missing data folder is
// an empty one. Returns 0, or the errno with the path in `failed`.
int list_package(const std::string& dir, const std::vector<FolderFile>& top, std::vector<FolderFile>& files,
                 std::map<std::string, std::string>& configs, std::string& failed) {
    std::vector<std::uint8_t> piece;
    for (const FolderFile& f : top) {
        if (f.name != "problem.yaml" && f.name != "domjudge-problem.ini") continue;
        files.push_back(f);
        if (!is_config_name(f.name) || f.size > (1u << 20)) continue;
        std::string& text = configs[f.name];
        if (const int e = read_in_pieces(join_path(dir, f.name), piece,
                                         [&](const char* data, std::size_t n) { text.append(data, n); })) {
            failed = join_path(dir, f.name);
            return e;
        }
    }
    // Cases and groups at any depth below the two folders, as the importer walks them.
    constexpr int kDataDepth = 8;
    for (const char* folder : {"data/sample", "data/secret"}) {
        std::vector<FolderFile> inside;
        const std::string path = join_path(join_path(dir, "data"), std::string(folder).substr(5));
        if (const int e = list_folder_tree(path, std::string(folder) + "/", kDataDepth, inside, failed)) {
            if (e == ENOENT) continue;
            return e;
        }
        for (FolderFile& f : inside) files.push_back(std::move(f));
    }
    return 0;
}

// Reads the folder `dir`: the archive mode 9 would make of it and one reading of each file;
// for a problem package's folder, the package as DOMjudge reads it zipped.
// Returns 0, or the errno of the listing with the path in `failed`.
int read_folder(const std::string& dir, CheckInput& input, std::string& failed) {
    std::vector<FolderFile> top, files;
    std::vector<std::string> top_names;
    if (const int e = list_folder_files(dir, top, failed)) return e;
    for (const FolderFile& f : top) top_names.push_back(f.name);
    input.package = judge::is_problem_package(top_names);
    if (input.package) {
        if (const int e = list_package(dir, top, files, input.context.configs, failed)) return e;
    } else {
        for (FolderFile& f : top) {
            if (is_test_data_name(f.name)) files.push_back(std::move(f));
        }
    }
    // The archive mode 9 makes: every test-data file, in name order.
    std::sort(files.begin(), files.end(),
              [](const FolderFile& x, const FolderFile& y) { return x.name < y.name; });
    for (const FolderFile& f : files) input.entries.push_back({f.name, f.size});
    // One reading of each file gives its faults and the hash that the search for duplicates
    // starts from. A file that cannot be read is a problem of its own.
    std::sort(files.begin(), files.end(), by_natural_name);
    std::vector<std::uint8_t> piece;
    for (const FolderFile& f : files) {
        if (!is_test_data_name(f.name.substr(f.name.rfind('/') + 1))) continue;
        ScannedFile scanned;
        scanned.name = f.name;
        scanned.size = f.size;
        if (const int e = scan_file(join_path(dir, f.name), is_output_name(f.name), piece, scanned.faults,
                                    scanned.hash, scanned.integers)) {
            scanned.unreadable = std::strerror(e);
        }
        input.files.push_back(std::move(scanned));
    }
    input.confirm = [dir](const std::string& earlier, const std::string& later, bool& same, std::string& failed_name) {
        std::string failed_path;
        const std::string earlier_path = join_path(dir, earlier);
        const int e = same_content(earlier_path, join_path(dir, later), same, failed_path);
        if (e != 0) failed_name = failed_path == earlier_path ? earlier : later;
        return e;
    };
    input.context.problem_name = folder_name(dir);
    std::vector<FolderFile> hidden;
    if (const int e = list_folder_files(dir, hidden, failed, Hidden::only)) return e;
    for (const FolderFile& f : hidden) {
        if (judge::is_leftover_temporary(f.name)) input.leftovers.push_back(f.name);
    }
    std::sort(input.leftovers.begin(), input.leftovers.end(), judge::natural_less);
    return 0;
}

// An archive's test-data entries at its top level, scanned while they are inflated, and the
// judges' configuration files it holds (UOJ's problem.conf, Hydro's config.yaml). An entry
// whose name an earlier one has replaces that one, as extracting the archive or reading it by
// name gives the later entry.
class ArchiveScan final : public ZipEntrySink {
public:
    void begin(const ZipEntrySummary& entry) override {
        end_entry();
        name_ = entry.name;
        scanning_ = is_test_data_name(entry.name.substr(entry.name.rfind('/') + 1));
        if (scanning_) {
            scanner_ = judge::TextScanner();
            content_ = ContentHash();
            ncmp_ = judge::NcmpReading();
            output_ = is_output_name(entry.name);
            const auto [at, added] = index_.emplace(entry.name, files_.size());
            current_ = at->second;
            if (added) files_.emplace_back();
            files_[current_] = {entry.name, entry.size, {}, 0, entry.crc, ""};
        }
        // A configuration file is small; a large one is no configuration a judge would read.
        config_ = is_config_name(entry.name) && entry.size <= (1u << 20);
        if (config_) configs_[entry.name].clear();
    }
    void take(const char* data, std::size_t size) override {
        if (scanning_) {
            scanner_.feed(data, size);
            content_.feed(data, size);
            if (output_) ncmp_.feed(data, size);
        }
        if (config_) configs_[name_].append(data, size);
    }
    // The scanned entries in natural order, and the configuration files by name. A problem
    // package's test data is in its data folders; any other archive's at its top level.
    void finish(bool package, std::vector<ScannedFile>& files, std::map<std::string, std::string>& configs) {
        end_entry();
        files_.erase(std::remove_if(files_.begin(), files_.end(),
                                    [&](const ScannedFile& f) {
                                        return package ? f.name.rfind("data/sample/", 0) != 0 &&
                                                             f.name.rfind("data/secret/", 0) != 0
                                                       : f.name.find('/') != std::string::npos;
                                    }),
                     files_.end());
        std::sort(files_.begin(), files_.end(),
                  [](const ScannedFile& x, const ScannedFile& y) { return judge::natural_less(x.name, y.name); });
        files = std::move(files_);
        configs = std::move(configs_);
    }

private:
    void end_entry() {
        if (scanning_) {
            files_[current_].faults = scanner_.finish();
            files_[current_].hash = content_.value();
            files_[current_].integers = output_ && ncmp_.integers();
        }
        scanning_ = config_ = false;
    }

    std::vector<ScannedFile> files_;
    std::map<std::string, std::size_t> index_;  // where each name is in files_
    std::size_t current_ = 0;
    std::map<std::string, std::string> configs_;
    std::string name_;
    judge::TextScanner scanner_;
    ContentHash content_;
    judge::NcmpReading ncmp_;
    bool scanning_ = false, config_ = false, output_ = false;
};

// Reads the archive at `path`, inflating every entry once. Inputs count as the same when their
// size, CRC-32 and 64-bit hash agree: comparing two entries byte by byte would inflate both
// again. Returns false with the reader's reason in `problem` when the archive cannot be read
// or an entry does not match its CRC-32 or size.
bool read_archive_entries(const std::string& path, CheckInput& input, std::string& problem) {
    ArchiveScan scan;
    std::vector<ZipEntrySummary> entries;
    std::uint64_t archive_size = 0;
    if (!read_zip_entries(path, scan, entries, archive_size, problem)) return false;
    // A problem package (DOMjudge's) keeps its cases in folders; elsewhere a test-data entry
    // below the top level is one no judge reading a flat archive finds.
    std::vector<std::string> names;
    for (const ZipEntrySummary& e : entries) names.push_back(e.name);
    const bool package = judge::is_problem_package(names);
    input.package = package;
    scan.finish(package, input.files, input.context.configs);
    // A name given to several entries is one file, the last entry's, in the last entry's place:
    // a judge that extracts the archive keeps the file written last, and one that reads it by
    // name through Python's zipfile gets the last entry too, whose name table keeps the later
    // entry (QDUOJ: process_zip in QingdaoU/OnlineJudge problem/views/admin.py, commit
    // df873278ab1b29510aa3a0979677d7aa9a53ca0e, reads each case with zip_file.read(name)).
    std::map<std::string, std::size_t> last;
    for (std::size_t k = 0; k < entries.size(); ++k) last[entries[k].name] = k;
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const ZipEntrySummary& e = entries[k];
        if (!e.name.empty() && e.name.back() == '/') continue;  // a folder
        if (last[e.name] != k) {
            input.duplicates.push_back(e.name);
            continue;
        }
        input.entries.push_back({e.name, e.size});
        const std::size_t slash = e.name.rfind('/');
        if (!package && slash != std::string::npos && is_test_data_name(e.name.substr(slash + 1))) {
            input.nested.push_back(e.name);
        }
    }
    std::sort(input.duplicates.begin(), input.duplicates.end());
    input.duplicates.erase(std::unique(input.duplicates.begin(), input.duplicates.end()), input.duplicates.end());
    input.confirm = [](const std::string&, const std::string&, bool& same, std::string&) {
        same = true;
        return 0;
    };
    // The problem's name (DOMjudge's) from the archive's own name.
    std::string name = path.substr(path.find_last_of("/\\") == std::string::npos ? 0 : path.find_last_of("/\\") + 1);
    input.context.problem_name = judge::stem_of(name);
    input.context.archive_name = name;
    input.context.archive_size = archive_size;
    return true;
}

// True when `dir` names a .zip file (any letter case) rather than a folder.
bool names_archive(const std::string& dir) {
    const std::string lower = judge::lower_ascii(dir);
    return lower.size() > 4 && lower.compare(lower.size() - 4, 4, ".zip") == 0;
}

}  // namespace

// A package whose configuration names its cases (Polygon's problem.xml, Hydro's config.yaml):
// one reading of each case's files, named as under DIR or in the archive, its cases in the
// package's order numbered from 1, and for the judges' verdicts the flat archive pack makes of
// them (N.in, N.out).
void read_package_cases(const ProblemSource& source, CheckInput& input, std::vector<judge::TestCase>& cases) {
    std::map<std::string, std::string> path_of;  // name shown -> path to read
    std::vector<std::uint8_t> piece;
    const judge::ProblemModel& m = source.model;
    for (std::size_t k = 0; k < m.cases.size(); ++k) {
        const judge::ProblemCase& c = m.cases[k];
        judge::TestCase t;
        t.number = std::to_string(k + 1);
        t.input = source.package_root + c.input;
        t.output = c.answer.empty() ? "" : source.package_root + c.answer;
        t.input_size = source.listed.at(c.input).size;
        cases.push_back(t);
        for (const auto& [path, entry] : {std::pair{c.input, t.number + ".in"}, std::pair{c.answer, t.number + ".out"}}) {
            if (path.empty()) continue;
            ScannedFile scanned;
            scanned.name = source.package_root + path;
            scanned.size = source.listed.at(path).size;
            path_of[scanned.name] = join_path(source.root, path);
            if (const int e = scan_file(path_of[scanned.name], is_output_name(entry), piece, scanned.faults, scanned.hash,
                                        scanned.integers)) {
                scanned.unreadable = std::strerror(e);
            }
            input.files.push_back(std::move(scanned));
            input.entries.push_back({entry, source.listed.at(path).size});
        }
    }
    input.confirm = [path_of](const std::string& earlier, const std::string& later, bool& same, std::string& failed_name) {
        std::string failed_path;
        const std::string earlier_path = path_of.at(earlier);
        const int e = same_content(earlier_path, path_of.at(later), same, failed_path);
        if (e != 0) failed_name = failed_path == earlier_path ? earlier : later;
        return e;
    };
}

int run_check(const Arguments& a, std::ostream& out, std::ostream& err) {
    CheckInput input;
    judge::CheckResult result;
    std::string failed;
    // What the folder holds: a problem file or package with faults is named and the data is
    // still checked; a package whose configuration cannot be read ends the check with status 2.
    ProblemSource source;
    const int loaded = load_problem(a.dir, source, err, text::check_subtasks_file_faults);
    const bool package_unreadable = loaded != 0 && is_package(source.kind);
    // Polygon's and Hydro's configurations name their cases, in any folder and by any name;
    // a Kattis or DOMjudge package is read as DOMjudge reads it, below.
    const bool own_cases = loaded == 0 && (source.kind == ProblemSourceKind::polygon ||
                                           (source.kind == ProblemSourceKind::hydro &&
                                            (source.from_archive || !source.package_root.empty() || !source.model.subtasks.empty())));
    std::vector<judge::TestCase> package_cases;
    int listed = 0;
    if (own_cases) {
        read_package_cases(source, input, package_cases);
        input.package = true;
        input.context.problem_name = source.model.name.empty() ? judge::stem_of(folder_name(a.dir)) : source.model.name;
        result.from_archive = source.from_archive;
    } else {
        listed = read_folder(a.dir, input, failed);
    }
    if (listed != 0 && names_archive(a.dir)) {
        // Not a folder: the archive itself, when it is a regular file (a FIFO would never end).
        FileState state;
        const int e = file_state(a.dir, true, state);
        if (e != 0 || !state.regular) {
            print_system_failure(err, text::check_read_failed, a.dir, e != 0 ? e : kZipNotRegularFile);
            return 2;
        }
        input = CheckInput();
        std::string problem;
        if (!read_archive_entries(a.dir, input, problem)) {
            // The reader names the archive or the entry first.
            if (problem.rfind(a.dir + ": ", 0) == 0) problem.erase(0, a.dir.size() + 2);
            err << text::check_archive_failed << printable_name(a.dir) << "：" << printable_name(problem) << '\n';
            return 2;
        }
        result.from_archive = true;
    } else if (listed != 0) {
        print_system_failure(err, text::check_read_failed, failed, listed);
        return 2;
    }
    std::vector<judge::DataFile> data;
    for (const ScannedFile& f : input.files) data.push_back({f.name, f.size});
    std::vector<judge::CaseProblem> case_problems;
    if (own_cases) result.cases = package_cases;
    else if (input.package) judge::find_package_cases(data, result.cases, case_problems);
    else judge::find_cases(data, result.cases, case_problems);
    result.package = input.package;
    for (const judge::CaseProblem& p : case_problems) {
        result.problems.push_back({p.kind, p.file, 0, p.number, ""});
    }
    std::map<std::string, const ScannedFile*> inputs_read;
    std::vector<judge::Problem> file_problems;
    for (const ScannedFile& f : input.files) {
        if (!f.unreadable.empty()) {
            file_problems.push_back({"unreadable", f.name, 0, "", f.unreadable});
            continue;
        }
        if (judge::data_kind(f.name) == judge::DataKind::input) inputs_read[f.name] = &f;
        for (const judge::TextFault& t : f.faults) file_problems.push_back({t.kind, f.name, t.line, "", ""});
    }
    std::vector<ScannedInput> inputs;
    for (const judge::TestCase& c : result.cases) {
        const auto f = inputs_read.find(c.input);
        if (f != inputs_read.end()) inputs.push_back({c.input, c.input_size, f->second->hash, f->second->crc});
    }
    find_duplicate_inputs(inputs, input.confirm, result.problems);
    result.problems.insert(result.problems.end(), file_problems.begin(), file_problems.end());
    // Names that are not UTF-8 cannot be shown as they are in JSON (nor by most judges' sites).
    for (const ScannedFile& f : input.files) {
        if (!judge::is_utf8(f.name)) result.problems.push_back({"name-encoding", f.name, 0, "", ""});
    }
    for (const std::string& name : input.nested) result.problems.push_back({"nested-entry", name, 0, "", ""});
    for (const std::string& name : input.leftovers) {
        result.problems.push_back({"leftover-temporary", name, 0, "", ""});
    }
    for (const std::string& name : input.duplicates) {
        result.problems.push_back({"duplicate-entry", name, 0, "", ""});
    }
    // UOJ's builtin checker follows the cases' answers (ncmp only when all are integers).
    std::map<std::string, bool> integers;
    for (const ScannedFile& f : input.files) integers[f.name] = f.unreadable.empty() && f.integers;
    input.context.answers_are_integers = true;
    for (const judge::TestCase& c : result.cases) {
        if (!c.output.empty() && !integers[c.output]) input.context.answers_are_integers = false;
    }
    // The limits given on the command line, else the package's own.
    input.context.time_limit_ms = a.time_limit_ms;
    input.context.memory_limit_mb = a.memory_limit_mb;
    if (is_package(source.kind) && input.context.time_limit_ms == 0) {
        input.context.time_limit_ms = static_cast<std::uint64_t>(source.model.time_limit_ms);
    }
    if (is_package(source.kind) && input.context.memory_limit_mb == 0) {
        input.context.memory_limit_mb = static_cast<std::uint64_t>(source.model.memory_limit_mib);
    }
    const std::vector<std::string>& asked = a.judges.empty() ? judge::known_judges() : a.judges;
    result.judges_named = !a.judges.empty();
    if (a.dir_given) result.dir_argument = a.dir;
    // Each judge's verdict, and whether its pack would be accepted, is a pure function of the
    // data: the judges are shared between this thread and a second one.
    std::vector<judge::JudgeVerdict> verdicts(asked.size());
    std::vector<char> packs(asked.size(), 0);
    // A problem folder's or a package's cases are judged as pack --judge writes them: each
    // judge's context as pack fills it, over the names pack gives the files (a package's N.in,
    // N.out; a problem folder's own). A Kattis package goes to DOMjudge as it is, and to the
    // others as pack converts it.
    const bool problem_file = loaded == 0 && source.kind == ProblemSourceKind::problem_file;
    const bool as_packed =
        own_cases || problem_file || (loaded == 0 && source.kind == ProblemSourceKind::kattis && !source.model.cases.empty());
    std::vector<judge::DataFile> packed_names;
    if (problem_file) packed_names = data;
    for (std::size_t k = 0; as_packed && !problem_file && k < source.model.cases.size(); ++k) {
        const judge::ProblemCase& c = source.model.cases[k];
        packed_names.push_back({std::to_string(k + 1) + ".in", source.listed.at(c.input).size});
        if (!c.answer.empty()) packed_names.push_back({std::to_string(k + 1) + ".out", source.listed.at(c.answer).size});
    }
    std::vector<judge::JudgeContext> packed_contexts(asked.size(), input.context);
    for (std::size_t i = 0; loaded == 0 && source.kind != ProblemSourceKind::plain && i < asked.size(); ++i) {
        const std::string data_dir = is_package(source.kind) ? source.root : a.dir;
        if (const int e = fill_packed_context(source, data_dir, asked[i], packed_contexts[i], failed)) {
            print_system_failure(err, text::check_read_failed, failed, e);
            return 2;
        }
    }
    auto judge_some = [&](std::size_t first) {
        for (std::size_t i = first; i < asked.size(); i += 2) {
            if (as_packed && !(source.kind == ProblemSourceKind::kattis && asked[i] == "domjudge")) {
                verdicts[i] = judge::packed_verdict(asked[i], packed_names, packed_contexts[i]);
                packs[i] = problem_file && judge::pack_accepted(asked[i], packed_names, packed_contexts[i]);
                continue;
            }
            verdicts[i] = judge::judge_archive(asked[i], input.entries, input.context);
            packs[i] = !result.from_archive && !result.package && judge::pack_accepted(asked[i], data, input.context);
        }
    };
    std::exception_ptr second_failed;
    std::thread second;
    if (asked.size() > 1) {
        try {
            second = std::thread([&] {
                try {
                    judge_some(1);
                } catch (...) {
                    second_failed = std::current_exception();
                }
            });
        } catch (const std::system_error&) {
            judge_some(1);  // no second thread: this one judges them all
        }
    }
    try {
        judge_some(0);
    } catch (...) {
        if (second.joinable()) second.join();
        throw;
    }
    if (second.joinable()) second.join();
    if (second_failed) std::rethrow_exception(second_failed);
    for (std::size_t i = 0; i < asked.size(); ++i) {
        result.judges.emplace_back(asked[i], std::move(verdicts[i]));
        if (packs[i]) result.packs_accepted.insert(asked[i]);
    }
    // What each judge cannot express of the problem's subtasks and checker; nothing to tell of
    // one whose cases all score alike and are compared as text.
    const judge::ProblemModel& m = source.model;
    if (loaded == 0 && source.kind != ProblemSourceKind::plain &&
        (!m.subtasks.empty() || m.checker.style != judge::ProgramStyle::none)) {
        for (std::size_t i = 0; i < asked.size(); ++i) {
            result.subtask_losses.emplace_back(asked[i], packed_contexts[i].subtask_plan.losses);
        }
        result.subtasks_from = source.package_root + configuration_name(source.kind);
    }
    result.not_taken = source.not_taken;
    out << (a.json ? judge::check_json(result) : judge::check_text(result)) << std::flush;
    return package_unreadable ? 2 : judge::check_status(result);
}

}  // namespace ovelan::cli
