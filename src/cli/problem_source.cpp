/*
 * Works out what problem a folder or .zip file holds and fills a ProblemSource for pack and check.
 * load_problem tries, in this order, a .zip file, the problem file, then a package recognised by
 * its top-level names. A zip is listed first and unpacked into a scratch folder only when
 * find_package sees a package in it; the Unpacking sink does this and also keeps small
 * configuration texts. Folders and archives both end in read_listed_package, which gives the
 * package reader paths relative to the package root and records the files its model names in
 * source.listed. Failures are printed to err and returned as 2.
 */
#include "cli/problem_source.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <ostream>
#include <set>

#include "cli/build_cache.h"
#include "cli/cli_support.h"
#include "judge/test_data.h"
#include "text/judge_texts.h"
#include "text/printable.h"
#include "zip/zip_file_state.h"
#include "zip/zip_reader.h"

namespace ovelan::cli {

namespace {

// A configuration a package reader may want: small, with a name one of them reads.
constexpr std::uint64_t kConfigLimit = 1u << 20;

// Only the part after the last slash counts, so a configuration is recognised at any depth:
// 'pkg/problem.xml' gives 'problem.xml'.
bool may_be_config(const std::string& path) {
    const std::string name = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
    return name == "problem.xml" || name == "problem.yaml" || name == "config.yaml" || name == "test_group.yaml" ||
           name == "testdata.yaml";
}

}  // namespace

// Adds prefix to each file name in dir, then recurses into each subfolder with depth one less and
// prefix grown by 'folder/'. Depth 0 lists only dir, so with depth 8 a file nine folders down is
// not listed. The first failure stops the walk with its path in failed, leaving files partly
// filled.
int list_folder_tree(const std::string& dir, const std::string& prefix, int depth, std::vector<FolderFile>& files,
                     std::string& failed) {
    std::vector<FolderFile> here;
    if (const int e = list_folder_files(dir, here, failed)) return e;
    for (FolderFile& f : here) {
        f.name = prefix + f.name;
        files.push_back(std::move(f));
    }
    if (depth == 0) return 0;
    std::vector<std::string> folders;
    if (const int e = list_subfolders(dir, folders, failed)) return e;
    for (const std::string& folder : folders) {
        if (const int e = list_folder_tree(join_path(dir, folder), prefix + folder + "/", depth - 1, files, failed)) return e;
    }
    return 0;
}

namespace {

// The kind a package reader found, as a source's kind.
ProblemSourceKind source_kind(judge::PackageKind kind) {
    switch (kind) {
        case judge::PackageKind::polygon: return ProblemSourceKind::polygon;
        case judge::PackageKind::kattis: return ProblemSourceKind::kattis;
        case judge::PackageKind::hydro: return ProblemSourceKind::hydro;
        case judge::PackageKind::none: break;
    }
    return ProblemSourceKind::plain;
}

// True when an archive's entry name is safe to unpack below a folder: relative, no "..", no
// drive or backslash, no empty part.
bool safe_entry_name(const std::string& name) {
    // A leading slash, any backslash or any colon, which covers a drive such as C:, refuses the
    // name at once.
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos || name.find(':') != std::string::npos) {
        return false;
    }
    std::size_t at = 0;
    // Checks each part between slashes. An empty part catches a doubled or trailing slash, as in
    // 'a//b' or 'a/', and '.' and '..' parts are refused.
    for (;;) {
        const std::size_t slash = name.find('/', at);
        const std::string part = name.substr(at, slash == std::string::npos ? std::string::npos : slash - at);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string::npos) return true;
        at = slash + 1;
    }
}

// Unpacks an archive's entries into a scratch folder while they are inflated, and keeps the
// text of the configurations a package reader may want.
class Unpacking final : public ZipEntrySink {
public:
    explicit Unpacking(const std::string& into) : into_(into) {}

    void begin(const ZipEntrySummary& entry) override {
        // Each new entry first commits the one before, so begin, take and finish must follow the
        // reader's order.
        end_entry();
        name_ = entry.name;
        // A configuration's text is kept even when the entry is not unpacked, so take still
        // collects it for a directory, an unsafe name or after a failure.
        config_ = may_be_config(entry.name) && entry.size <= kConfigLimit;
        if (config_) configs_[entry.name].clear();
        if (failure_ != 0 || entry.name.back() == '/' || !safe_entry_name(entry.name)) return;
        std::string folder = into_;
        std::size_t at = 0;
        // Each folder on the entry's path is made at most once per run, tracked in made_. EEXIST
        // is accepted: 'a/b/c.txt' makes a, then a/b.
        for (std::size_t slash; (slash = entry.name.find('/', at)) != std::string::npos; at = slash + 1) {
            folder = join_path(folder, entry.name.substr(at, slash - at));
            if (made_.insert(folder).second) {
                const int e = make_folder(folder);
                if (e != 0 && e != EEXIST) return fail(e);
            }
        }
        // Only entries that get this far join unpacked_, which load_archive uses to build the list
        // of files.
        if (const int e = file_.create(folder, entry.name.substr(at))) return fail(e);
        writing_ = true;
        unpacked_.insert(entry.name);
    }
    void take(const char* data, std::size_t size) override {
        if (config_) configs_[name_].append(data, size);
        if (!writing_) return;
        // A write failure stops this entry and drops it from unpacked_, so a half-written file is
        // never listed. Because failure_ is then set, begin unpacks no later entry.
        try {
            file_.write(data, size);
        } catch (const ZipWriteError& e) {
            writing_ = false;
            unpacked_.erase(name_);
            fail(e.error_number);
        }
    }
    // Ends the last entry. Returns 0 or the errno of the first failure, with the entry in `failed`.
    int finish(std::string& failed) {
        end_entry();
        failed = failed_;
        return failure_;
    }

    std::map<std::string, std::string> configs_;
    std::set<std::string> unpacked_;

private:
    void fail(int e) {
        // Only the first failure is kept, together with the entry it happened on.
        if (failure_ == 0) {
            failure_ = e;
            failed_ = name_;
        }
    }
    void end_entry() {
        if (!writing_) return;
        writing_ = false;
        // A failed commit also drops the entry from unpacked_.
        if (const int e = file_.commit()) {
            unpacked_.erase(name_);
            fail(e);
        }
    }

    std::string into_, name_, failed_;
    std::set<std::string> made_;
    ReplacingFile file_;
    bool config_ = false, writing_ = false;
    int failure_ = 0;
};

// Reads the package of `kind` among `listed` (paths below the folder or archive), with the
// configuration texts `texts` (by the same paths). Returns 0, or 2 after its faults.
int read_listed_package(judge::PackageKind kind, const std::string& root, const std::vector<FolderFile>& listed,
                        const std::map<std::string, std::string>& texts, const std::string& shown_dir,
                        ProblemSource& source, std::ostream& err) {
    std::vector<judge::PackageFile> files;
    std::map<std::string, std::string> inner_texts;
    std::map<std::string, const FolderFile*> by_path;
    for (const FolderFile& f : listed) {
        // Only files under root count, with root cut from their paths: root 'testdata/' turns
        // 'testdata/1.in' into '1.in'. Texts are passed on only for paths the reader treats as
        // this kind's configurations.
        if (f.name.compare(0, root.size(), root) != 0) continue;
        const std::string path = f.name.substr(root.size());
        files.push_back({path, f.size});
        by_path[path] = &f;
        const auto t = texts.find(f.name);
        if (t != texts.end() && judge::is_package_config(kind, path)) inner_texts[path] = t->second;
    }
    judge::PackageReading reading = judge::read_package(kind, files, inner_texts);
    source.kind = source_kind(kind);
    source.package_root = root;
    source.model = std::move(reading.model);
    source.not_taken = std::move(reading.not_taken);
    // The reader's paths are relative to root; adding root back makes not-taken paths name files
    // as they are listed in the folder or archive.
    for (judge::NotTaken& n : source.not_taken) n.path = root + n.path;
    // source.listed is keyed by the root-relative path the model uses and holds the size, time and
    // mode that choose_entries packs. Empty paths and paths not among the listed files are
    // skipped.
    auto note = [&](const std::string& path) {
        const auto f = by_path.find(path);
        if (!path.empty() && f != by_path.end()) source.listed[path] = *f->second;
    };
    for (const judge::ProblemCase& c : source.model.cases) {
        note(c.input);
        note(c.answer);
    }
    for (const judge::ProgramSource* p : {&source.model.checker, &source.model.interactor, &source.model.validator}) {
        note(p->source);
    }
    // Faults are printed only after the source is filled. Each one is located as shown_dir joined
    // with root and the fault's path, plus ':line' when a line is known.
    if (reading.faults.empty()) return 0;
    err << text::package_faults << package_name(source.kind) << '\n';
    for (const judge::PackageFault& f : reading.faults) {
        std::string where = join_path(shown_dir, root + f.path);
        if (f.line != 0) where += ":" + std::to_string(f.line);
        err << printable_name(where) << ": " << printable_name(f.what) << '\n';
    }
    return 2;
}

// True when `dir` names a .zip file (any letter case) rather than a folder.
bool names_archive(const std::string& dir) {
    const std::string lower = judge::lower_ascii(dir);
    // At least one character must come before '.zip', so a name that is only '.zip' is not taken
    // as an archive.
    return lower.size() > 4 && lower.compare(lower.size() - 4, 4, ".zip") == 0;
}

int load_archive(const std::string& path, ProblemSource& source, std::ostream& err) {
    FileState state;
    const int e = file_state(path, true, state);
    if (e != 0 || !state.regular) {
        // A path that exists but is not a regular file is reported with kZipNotRegularFile in
        // place of an errno.
        print_system_failure(err, text::check_read_failed, path, e != 0 ? e : kZipNotRegularFile);
        return 2;
    }
    source.from_archive = true;
    // The directory tells whether a package is inside; only then is anything unpacked.
    std::vector<ZipEntrySummary> entries;
    std::uint64_t size = 0;
    std::string problem;
    auto archive_failed = [&] {
        // Drops a leading 'path: ' from the reader's message, since the line printed already names
        // the archive.
        if (problem.rfind(path + ": ", 0) == 0) problem.erase(0, path.size() + 2);
        err << text::check_archive_failed << printable_name(path) << "：" << printable_name(problem) << '\n';
        return 2;
    };
    if (!list_zip_entries(path, entries, size, problem)) return archive_failed();
    std::vector<std::string> names;
    // Names ending in '/' are directory entries and are not offered to find_package.
    for (const ZipEntrySummary& z : entries) {
        if (!z.name.empty() && z.name.back() != '/') names.push_back(z.name);
    }
    std::string root;
    const judge::PackageKind kind = judge::find_package(names, root);
    // An archive without a package returns 0 with from_archive set and nothing unpacked; run_pack
    // then refuses it.
    if (kind == judge::PackageKind::none) return 0;
    // The shared_ptr keeps the scratch folder object alive while any copy of the source holds it.
    source.scratch = std::make_shared<ScratchFolder>();
    if (const int made = source.scratch->create()) {
        print_system_failure(err, text::check_read_failed, path, made);
        return 2;
    }
    Unpacking unpacking(source.scratch->path());
    if (!read_zip_entries(path, unpacking, entries, size, problem)) return archive_failed();
    std::string failed;
    if (const int written = unpacking.finish(failed)) {
        print_system_failure(err, text::check_read_failed, path + ": " + failed, written);
        return 2;
    }
    std::vector<FolderFile> listed;
    // Unpacked files get the current time and mode 0100644, a regular rw-r--r-- file, not values
    // from the archive.
    const std::time_t now = std::time(nullptr);
    for (const ZipEntrySummary& z : entries) {
        if (unpacking.unpacked_.count(z.name)) listed.push_back({z.name, z.size, now, 0100644});
    }
    // root ends with '/', as in 'pkg/', so its last character is dropped before joining. An empty
    // root is handled on the next line by using the scratch folder itself.
    source.root = join_path(source.scratch->path(), root.empty() ? "" : root.substr(0, root.size() - 1));
    if (root.empty()) source.root = source.scratch->path();
    return read_listed_package(kind, root, listed, unpacking.configs_, path, source, err);
}

}  // namespace

const char* configuration_name(ProblemSourceKind kind) {
    switch (kind) {
        case ProblemSourceKind::problem_file: return problem::kProblemFileName;
        case ProblemSourceKind::polygon: return "problem.xml";
        case ProblemSourceKind::kattis: return "problem.yaml";
        case ProblemSourceKind::hydro: return "config.yaml";
        case ProblemSourceKind::plain: break;
    }
    return "";
}

const char* package_name(ProblemSourceKind kind) {
    switch (kind) {
        case ProblemSourceKind::polygon: return "Polygon";
        case ProblemSourceKind::kattis: return "Kattis/DOMjudge";
        case ProblemSourceKind::hydro: return "Hydro";
        default: return "";
    }
}

int load_problem(const std::string& dir, ProblemSource& source, std::ostream& err, const char* file_faults_head) {
    // The source is reset and its root set to dir, so a plain folder keeps dir as the place its
    // files are read from.
    source = ProblemSource();
    source.root = dir;
    FileState state;
    // A name ending in .zip is read as an archive only when it is a regular file; a folder so
    // named goes on to the folder checks.
    if (names_archive(dir) && file_state(dir, true, state) == 0 && state.regular) return load_archive(dir, source, err);

    const std::string toml = join_path(dir, problem::kProblemFileName);
    // The problem file takes precedence over any package in the same folder, and no package
    // detection runs then.
    if (file_state(toml, true, state) == 0 && state.regular) {
        source.kind = ProblemSourceKind::problem_file;
        std::string text;
        if (const int e = read_whole_file(toml, text)) {
            print_system_failure(err, text::check_read_failed, toml, e);
            return 2;
        }
        std::vector<problem::Diagnostic> faults, warnings;
        // Only faults stop the load; warnings are collected but not printed here.
        if (!problem::read_problem_file(text, source.file, faults, warnings)) {
            err << file_faults_head << '\n';
            for (const problem::Diagnostic& d : faults) err << printable_name(problem::diagnostic_line(toml, d)) << '\n';
            return 2;
        }
        source.model = source.file.model;
        return 0;
    }

    // A package shows itself by its top level: its configuration, or Kattis' data/secret.
    std::vector<FolderFile> top;
    std::vector<std::string> folders, names;
    std::string failed;
    if (const int e = list_folder_files(dir, top, failed)) {
        print_system_failure(err, text::check_read_failed, failed, e);
        return 2;
    }
    for (const FolderFile& f : top) names.push_back(f.name);
    // Kattis' data/secret is a folder, so its presence is added to the names as 'data/secret/' for
    // find_package. A subfolder listing that fails is passed over, not reported.
    if (list_subfolders(dir, folders, failed) == 0 && std::find(folders.begin(), folders.end(), "data") != folders.end()) {
        std::vector<std::string> inside;
        if (list_subfolders(join_path(dir, "data"), inside, failed) == 0 &&
            std::find(inside.begin(), inside.end(), "secret") != inside.end()) {
            names.push_back("data/secret/");
        }
    }
    std::string root;
    judge::PackageKind kind = judge::find_package(names, root);
    // A Hydro package under testdata/ is chosen only when find_package found nothing and testdata
    // holds config.yaml; root is then 'testdata/'.
    if (kind == judge::PackageKind::none && std::find(folders.begin(), folders.end(), "testdata") != folders.end()) {
        std::vector<FolderFile> inner;
        if (list_folder_files(join_path(dir, "testdata"), inner, failed) == 0 &&
            std::any_of(inner.begin(), inner.end(), [](const FolderFile& f) { return f.name == "config.yaml"; })) {
            kind = judge::PackageKind::hydro;
            root = "testdata/";
        }
    }
    if (kind == judge::PackageKind::none) return 0;
    // Deep enough for any package's folders; a link to a folder is not followed.
    constexpr int kPackageDepth = 8;
    std::vector<FolderFile> listed;
    if (const int e = list_folder_tree(dir, "", kPackageDepth, listed, failed)) {
        print_system_failure(err, text::check_read_failed, failed, e);
        return 2;
    }
    std::map<std::string, std::string> texts;
    for (const FolderFile& f : listed) {
        if (f.name.compare(0, root.size(), root) != 0 || !judge::is_package_config(kind, f.name.substr(root.size()))) continue;
        // A configuration larger than kConfigLimit is skipped without a message, while one that
        // cannot be read fails the whole load.
        if (f.size > kConfigLimit) continue;
        if (const int e = read_whole_file(join_path(dir, f.name), texts[f.name])) {
            print_system_failure(err, text::check_read_failed, join_path(dir, f.name), e);
            return 2;
        }
    }
    // As with archives, the trailing '/' of root is dropped before joining, and an empty root
    // leaves dir as the package's root.
    source.root = root.empty() ? dir : join_path(dir, root.substr(0, root.size() - 1));
    return read_listed_package(kind, root, listed, texts, dir, source, err);
}

}  // namespace ovelan::cli
