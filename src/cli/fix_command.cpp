// ovelan fix: rewrites test files in place (line ends, final newline, trailing blanks, marks,
// UTF-16) through a temporary file, streamed in bounded memory. A file is read once to learn
// whether it needs a change, then again into the temporary file, which replaces it by a
// rename, keeping its mode, owner and group; a file with other names (hard links) is
// overwritten through the same file instead, once the new content is complete.
#include <algorithm>
#include <cstring>
#include <ostream>
#include <set>
#include <utility>

#include "cli/commands.h"
#include "cli/scratch.h"
#include "console/console.h"
#include "judge/fix_text.h"
#include "judge/test_data.h"
#include "text/judge_texts.h"
#include "text/printable.h"
#include "zip/zip_file_state.h"
#include "zip/zip_files.h"

namespace ovelan::cli {

namespace {

// What happened to one file.
enum class Outcome { unchanged, changed, passed_over, failed };

// Runs the fixer over the file at `path`, handing the repaired bytes to its sink, and stops
// reading as soon as the file shows itself binary. Returns 0 or the errno value.
int run_fixer(const std::string& path, std::vector<std::uint8_t>& piece, judge::TextFixer& fixer) {
    const int e = read_in_pieces(path, piece, [&](const char* data, std::size_t size) {
        fixer.feed(data, size);
        return !fixer.binary();
    });
    if (e == 0) fixer.finish();
    return e;
}

// The repairs `done` lists, joined for the report.
std::string repairs_text(const judge::FixDone& done) {
    std::string t;
    const auto add = [&](bool made, const char* what) {
        if (!made) return;
        if (!t.empty()) t += text::fix_separator;
        t += what;
    };
    add(done.utf8, text::fix_utf8);
    add(done.bom, text::fix_bom);
    add(done.lf, text::fix_lf);
    add(done.final_newline, text::fix_final_newline);
    add(done.trim, text::fix_trim);
    return t;
}

bool same_contents_state(const FileState& a, const FileState& b) {
    return a.size == b.size && a.mtime_ns == b.mtime_ns && a.device == b.device && a.inode == b.inode;
}

// The folder and name of `path`.
std::pair<std::string, std::string> split_path(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    if (slash == std::string::npos) return {".", path};
    return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

class Fixer {
public:
    Fixer(const Arguments& a, std::ostream& out, std::ostream& err) : a_(a), out_(out), err_(err) {
        request_ = judge::FixRequest{a.lf, a.final_newline, a.trim, a.bom, a.utf8};
        if (!a.lf && !a.final_newline && !a.trim && !a.bom && !a.utf8) {
            request_.lf = request_.final_newline = true;
        }
    }

    // Fixes the file `name` of the folder.
    Outcome fix(const std::string& name) {
        std::string path = join_path(a_.dir, name);
        FileState state;
        if (const int e = file_state(path, false, state)) return failure(name, e);
        if (state.is_link) {
            // The link stays a link: the file it names is fixed, when it lies inside the folder.
            std::string target, folder;
            if (const int e = resolved_path(path, target)) return failure(name, e);
            if (const int e = resolved_path(a_.dir, folder)) return failure(name, e);
            if (target.compare(0, folder.size(), folder) != 0 || target.size() <= folder.size() ||
                (target[folder.size()] != '/' && folder.back() != '/')) {
                return passed_over(text::fix_link_outside, name);
            }
            path = target;
        }
        if (const int e = file_state(path, true, state)) return failure(name, e);
        // A file reached under two names (a link and its target) is fixed once.
        if (state.inode != 0 && !seen_.insert({state.device, state.inode}).second) return Outcome::unchanged;

        judge::TextFixer survey(request_, [](const char*, std::size_t) {});
        if (const int e = run_fixer(path, piece_, survey)) return failure(name, e);
        if (survey.binary()) return passed_over(text::fix_skipped, name);
        if (!survey.done().any()) return Outcome::unchanged;
        // The dry run stops where the run would begin to write, so it reports the same files.
        if (!state.writable) {
            left_unfixed = true;
            return passed_over(text::fix_read_only, name);
        }
        const auto [dir, base] = split_path(path);
        if (a_.dry_run) {
            // The run writes a temporary file beside the file: a folder it may not write fails it.
            if (const int e = folder_writable(dir)) {
                print_system_failure(err_, text::fix_would_fail, name, e);
                return Outcome::failed;
            }
            return report(text::fix_would_change, name, survey.done());
        }

        ReplacingFile file;
        if (const int e = file.create(dir, base, state.mode)) return failure(name, e);
        remove_if_interrupted(file.temporary_path());
        const int e = write_fixed(path, file, state, survey.done(), name);
        remove_if_interrupted("");
        if (e > 0) return failure(name, e);
        if (e < 0) return Outcome::failed;  // already reported
        return report(text::fix_changed, name, survey.done());
    }

    int changed = 0;
    bool left_unfixed = false;  // a file that needs a repair was passed over

private:
    // Writes the repaired file into `file` and puts it in the target's place. Returns 0, an
    // errno value, or -1 when the failure was already reported.
    int write_fixed(const std::string& path, ReplacingFile& file, const FileState& before,
                    const judge::FixDone& expected, const std::string& name) {
        int write_error = 0;
        judge::TextFixer fixer(request_, [&](const char* data, std::size_t size) {
            if (write_error != 0) return;
            try {
                file.write(data, size);
            } catch (const ZipWriteError& w) {
                write_error = w.error_number;
            }
        });
        if (const int e = run_fixer(path, piece_, fixer)) return e;
        if (write_error != 0) return write_error;
        FileState now;
        const bool unchanged = file_state(path, true, now) == 0 && same_contents_state(before, now);
        if (!unchanged || fixer.binary() || fixer.done().any() != expected.any()) {
            err_ << text::fix_changed_meanwhile << printable_name(name) << '\n';
            return -1;
        }
        // Owner and group as before; where this process may not give them, the file is
        // overwritten in place, which keeps them.
        const bool in_place = before.links > 1 || give_owner(file.temporary_path(), before) != 0;
        if (!in_place) return file.commit();
        const int e = overwrite_in_place(file.temporary_path(), path);
        file.discard();
        return e;
    }

    Outcome report(const char* what, const std::string& name, const judge::FixDone& done) {
        ++changed;
        out_ << what << printable_name(name) << "：" << repairs_text(done) << '\n';
        return Outcome::changed;
    }

    Outcome passed_over(const char* why, const std::string& name) {
        err_ << why << printable_name(name) << '\n';
        return Outcome::passed_over;
    }

    Outcome failure(const std::string& name, int e) {
        print_system_failure(err_, text::fix_failed, name, e);
        return Outcome::failed;
    }

    const Arguments& a_;
    std::ostream& out_;
    std::ostream& err_;
    judge::FixRequest request_;
    std::vector<std::uint8_t> piece_;
    std::set<std::pair<std::uint64_t, std::uint64_t>> seen_;
};

}  // namespace

int run_fix(const Arguments& a, std::ostream& out, std::ostream& err) {
    std::vector<FolderFile> files;
    std::string failed;
    if (const int e = list_test_data(a.dir, files, failed)) {
        print_system_failure(err, text::check_read_failed, failed, e);
        return 2;
    }
    std::sort(files.begin(), files.end(), by_natural_name);
    Fixer fixer(a, out, err);
    int status = 0;
    for (const FolderFile& f : files) {
        switch (fixer.fix(f.name)) {
            case Outcome::unchanged:
            case Outcome::changed: break;
            case Outcome::passed_over: status = std::max(status, 1); break;
            case Outcome::failed: status = 2; break;
        }
    }
    // Ovelan's own temporary files that a kill left: removed (listed in a dry run).
    std::vector<FolderFile> hidden;
    if (const int e = list_folder_files(a.dir, hidden, failed, Hidden::only)) {
        print_system_failure(err, text::check_read_failed, failed, e);
        return 2;
    }
    std::sort(hidden.begin(), hidden.end(), by_natural_name);
    for (const FolderFile& f : hidden) {
        if (!judge::is_leftover_temporary(f.name)) continue;
        if (!a.dry_run) {
            if (const int e = remove_file(join_path(a.dir, f.name))) {
                print_system_failure(err, text::fix_failed, f.name, e);
                status = 2;
                continue;
            }
        }
        out << (a.dry_run ? text::fix_would_remove : text::fix_removed) << printable_name(f.name) << '\n';
        ++fixer.changed;
    }
    // Not after a failure, nor when a file that needs a repair was passed over.
    if (fixer.changed == 0 && status < 2 && !fixer.left_unfixed) out << text::fix_nothing << '\n';
    return status;
}

}  // namespace ovelan::cli
