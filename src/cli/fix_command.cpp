// ovelan fix: rewrites test files in place (line ends, final newline, trailing blanks) through
// a temporary file and a rename, keeping their permissions.
#include <algorithm>
#include <ostream>

#include "cli/commands.h"
#include "judge/fix_text.h"
#include "judge/text_faults.h"
#include "text/judge_texts.h"
#include "text/printable.h"
#include "zip/zip_files.h"

namespace ovelan::cli {

namespace {

// Reads the whole file at `path` into `content`. Returns 0 or the errno value.
int read_whole_file(const std::string& path, std::vector<std::uint8_t>& piece, std::string& content) {
    content.clear();
    return read_in_pieces(path, piece, [&](const char* data, std::size_t size) { content.append(data, size); });
}

}  // namespace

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

}  // namespace ovelan::cli
