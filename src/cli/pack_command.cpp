// ovelan pack: packs a folder's test data with the built-in archiver and puts the archive in
// place only once it is known to be good. The steps, one function each over a PackRun:
//   find_target      where the archive goes, and whether that file may be replaced at all
//   choose_entries   the files (and entries made in memory) in their order, and what is left out
//   write_temporary  the archive under a hidden temporary name beside its target
//   verify_temporary the temporary archive read back: every CRC and size, the entries planned
//   give_verdict     the named judge's verdict on the archive as written
//   commit_archive   the rename over the target, or nothing when a judge refuses without -o
// A judge's own package layout or configuration entries belong in choose_entries(); files
// written beside the archive belong in commit_archive().
#include <algorithm>
#include <cstring>
#include <map>
#include <ostream>
#include <set>
#include <sstream>

#include "actions/archive.h"
#include "cli/build_cache.h"
#include "cli/commands.h"
#include "cli/packed_problem.h"
#include "cli/problem_source.h"
#include "cli/program_options.h"
#include "judge/check_report.h"
#include "judge/judge_configs.h"
#include "judge/judges.h"
#include "judge/subtask_plans.h"
#include "judge/test_data.h"
#include "problem/problem_file.h"
#include "text/judge_texts.h"
#include "text/printable.h"
#include "zip/zip_file_state.h"
#include "zip/zip_files.h"
#include "zip/zip_pack.h"
#include "zip/zip_reader.h"

namespace ovelan::cli {

namespace {

// Where the archive goes and how messages name it.
struct PackTarget {
    std::string dir, name;  // the archive is dir/name
    std::string shown;      // as messages name it: -o as given, else the default name, alone or after DIR/
    bool named = false;     // given with -o
    bool exists = false;    // a file of that name is there now
    std::uint32_t mode = 0; // the permissions the archive gets: the old file's, or 0 for a new file's
};

// One run of pack, filled in step by step.
struct PackRun {
    PackRun(const Arguments& a, std::ostream& o, std::ostream& e) : args(a), out(o), err(e) {}

    const Arguments& args;
    ProblemSource source;  // what the folder holds: ovelan.toml, a package or plain cases
    // Where the files packed are read from: the folder, or a package's root (an archive's
    // unpacked copy). A package's cases go through the layout under the names N.in and N.out
    // (N from 1 in the model's order), which `real_name` maps back to their paths there.
    std::string data_dir;
    std::map<std::string, std::string> real_name;
    std::ostream& out;  // the report
    std::ostream& err;  // warnings and failures
    std::string judge;  // the judge named with --judge, or empty
    PackTarget target;
    std::vector<PackFile> entries;      // in archive order: the folder's files and entries made in memory
    std::vector<std::string> left_out;  // test-data files not packed
    int status = 0;                     // the worst so far: 1 after a warning
    ReplacingFile archive;
    std::vector<ZipEntrySummary> stored;  // the entries read back from the archive
    std::uint64_t archive_size = 0;
    bool accepted = true;  // the judge named takes the archive (true when none was named)
    judge::JudgeContext context;  // what the verdicts read besides the entries: names, limits, configs
    std::vector<judge::JudgeConfig> beside;  // files written beside the archive (DMOJ's init.yml, its checker)
    std::string setting;          // what the setter enters in the judge's editor; empty when none
    bool written = false;         // the archive was put in place
    std::vector<std::pair<std::string, judge::JudgeVerdict>> verdicts;  // for --json
    std::vector<std::string> subtask_notes;  // codes of what the package cannot hold as the problem file says
    std::ostringstream unshown;   // the human report's lines when --json replaces them
    // Where the human report goes: standard output, or nowhere with --json.
    std::ostream& report() { return args.json ? static_cast<std::ostream&>(unshown) : out; }
};

// Writes `head` and the names, separated, as one line of `to`.
void print_names(std::ostream& to, const char* head, const std::vector<std::string>& names) {
    to << head;
    for (std::size_t i = 0; i < names.size(); ++i) to << (i ? "、" : "") << printable_name(names[i]);
    to << '\n';
}

// True when every output among the files `layout` packs reads as integers to UOJ's ncmp. A
// file that cannot be read counts as not (packing it then reports the failure).
bool answers_are_integers(const PackRun& run, const judge::PackLayout& layout) {
    std::vector<std::uint8_t> piece;
    for (const judge::PackLayout::File& f : layout.files) {
        if (judge::data_kind(f.name) == judge::DataKind::input || judge::data_kind(f.name) == judge::DataKind::other) continue;
        judge::NcmpReading reading;
        const auto real = run.real_name.find(f.name);
        const std::string path = join_path(run.data_dir, real == run.real_name.end() ? f.name : real->second);
        const int e = read_in_pieces(path, piece, [&](const char* data, std::size_t n) {
            reading.feed(data, n);
            return !reading.refuted();
        });
        if (e != 0 || !reading.integers()) return false;
    }
    return true;
}

// Reads the checker named by --checker into the context. Returns 0, or 2 after the message.
int read_checker(PackRun& run) {
    if (run.args.checker.empty()) return 0;
    std::vector<std::uint8_t> piece;
    std::string source;
    const int e = read_in_pieces(run.args.checker, piece, [&](const char* data, std::size_t n) { source.append(data, n); });
    if (e != 0) {
        print_system_failure(run.err, text::check_read_failed, run.args.checker, e);
        return 2;
    }
    run.context.checker_given = true;
    run.context.checker_source = std::move(source);
    return 0;
}

// Tells, once, what the package for the judge cannot hold as the problem file says: a warning.
void note_subtask_loss(PackRun& run, const char* code, const char* text) {
    run.report() << text::pack_subtask_note << run.judge << "：" << text << '\n';
    run.subtask_notes.push_back(code);
    run.status = std::max(run.status, 1);
}

// In a problem folder (ovelan.toml) or a package, the judge's plan of the subtasks and the
// problem's checker go into the context (as check judges them), and what the package cannot
// hold as written is told. Returns 0, or 2 after the message when the checker cannot be read.
int read_problem_folder(PackRun& run) {
    if (run.judge.empty() || run.source.kind == ProblemSourceKind::plain) return 0;
    std::string failed;
    if (const int e = fill_packed_context(run.source, run.data_dir, run.judge, run.context, failed)) {
        print_system_failure(run.err, text::check_read_failed, failed, e);
        return 2;
    }
    for (const judge::SubtaskLoss loss : run.context.subtask_plan.losses) {
        note_subtask_loss(run, judge::subtask_loss_code(loss), judge::subtask_loss_text(loss));
    }
    return 0;
}

// The judge's layout of the folder's files (no judge: the paired cases as they are): the files
// under their entry names, then the configuration entries made in memory; the file to write
// beside the archive and the files left out go into `run`.
void lay_out_entries(PackRun& run, const std::vector<PackFile>& all) {
    std::vector<judge::DataFile> files;
    std::map<std::string, const PackFile*> by_name;
    std::time_t newest = 0;
    for (const PackFile& f : all) {
        files.push_back({f.name, f.size});
        by_name[f.name] = &f;
        newest = std::max(newest, f.mtime);
    }
    judge::PackLayout layout = judge::pack_layout(run.judge, files, run.context);
    if (run.judge == "uoj" && !run.context.checker_given) {
        // UOJ's builtin checker follows the answers packed: ncmp only when all are integers.
        run.context.answers_are_integers = answers_are_integers(run, layout);
        layout = judge::pack_layout(run.judge, files, run.context);
    }
    for (const judge::PackLayout::File& f : layout.files) {
        PackFile entry = *by_name.at(f.name);
        entry.entry_name = f.entry_name;
        const auto real = run.real_name.find(f.name);
        if (real != run.real_name.end()) entry.name = real->second;
        run.entries.push_back(entry);
    }
    for (const judge::JudgeConfig& g : layout.generated) {
        run.entries.push_back(memory_entry(g.file, g.text, newest));
        run.context.configs[g.file] = g.text;
    }
    if (layout.renamed_for_encoding) run.report() << text::pack_dmoj_renamed << '\n';
    run.beside = layout.beside;
    for (const judge::JudgeConfig& b : layout.beside) run.context.configs[b.file] = b.text;
    run.setting = layout.setting;
    run.left_out = layout.left_out;
    for (std::string& name : run.left_out) {
        const auto real = run.real_name.find(name);
        if (real != run.real_name.end()) name = run.source.package_root + real->second;  // as under DIR
    }
}

// True when the file is UTF-16 text or holds NUL bytes: its line ends are not converted, as
// `fix` does not touch it either. UTF-16 is told by its byte-order mark or by its NULs, so a
// search for the first NUL decides, and the reading stops there. A file that cannot be read
// counts as text here; packing it then reports the failure.
bool keeps_its_bytes(const std::string& path, std::vector<std::uint8_t>& piece) {
    bool keeps = false, first = true;
    const int e = read_in_pieces(path, piece, [&](const char* data, std::size_t n) {
        if (first && n >= 2) {
            const auto a = static_cast<unsigned char>(data[0]), b = static_cast<unsigned char>(data[1]);
            keeps = (a == 0xFF && b == 0xFE) || (a == 0xFE && b == 0xFF);
        }
        first = false;
        keeps = keeps || std::memchr(data, 0, n) != nullptr;
        return !keeps;
    });
    return e == 0 && keeps;
}

// Splits -o (or the default DIR/data.zip, DIR/NAME.zip for DOMjudge) into folder and name and refuses a target that must not be
// replaced: anything but a regular file, a read-only file, a test-data file of DIR itself.
// Returns 0, or 2 after the message.
int find_target(PackRun& run) {
    const Arguments& a = run.args;
    PackTarget& t = run.target;
    t.named = !a.output.empty();
    if (t.named) {
        const std::size_t slash = a.output.find_last_of("/\\");
        t.dir = slash == std::string::npos ? "." : a.output.substr(0, slash + 1);
        t.name = slash == std::string::npos ? a.output : a.output.substr(slash + 1);
        t.shown = a.output;
    } else if (run.source.from_archive) {
        // Beside the archive read.
        const std::size_t slash = a.dir.find_last_of("/\\");
        t.dir = slash == std::string::npos ? "." : a.dir.substr(0, slash + 1);
        t.name = run.judge == "domjudge" ? judge::domjudge_archive_name(run.context.problem_name) : "data.zip";
        t.shown = t.dir == "." ? t.name : t.dir + t.name;
    } else {
        t.dir = a.dir;
        // DOMjudge names the problem after the uploaded file: the folder's name, not "data".
        t.name = run.judge == "domjudge" ? judge::domjudge_archive_name(folder_name(a.dir)) : "data.zip";
        t.shown = a.dir == "." ? t.name : join_path(a.dir, t.name);
    }
    std::string failed;
    if (const int e = check_replaceable(t.dir, t.name, t.mode, failed)) {
        // The target as the user wrote it; its folder when that is what is missing.
        const bool target = failed == join_path(t.dir, t.name);
        print_system_failure(run.err, text::pack_write_failed, target ? t.shown : failed, e);
        return 2;
    }
    t.exists = t.mode != 0;
    if (run.source.from_archive && t.exists) {
        bool same = false;
        if (same_file(join_path(t.dir, t.name), a.dir, same) == 0 && same) {
            run.err << text::pack_target_is_source << printable_name(t.shown) << '\n';
            return 2;
        }
    }
    if (t.named && is_test_data_name(t.name)) {
        bool same = false;
        if (same_file(t.dir, a.dir, same) == 0 && same) {
            run.err << text::pack_target_is_test_data << printable_name(t.shown) << '\n';
            return 2;
        }
    }
    return 0;
}

// The entries in archive order, each with its line-end conversion decided, and the files left
// out. Returns 0, or 2 after the message when the folder cannot be read or nothing is left to
// pack (the target is then not written).
int choose_entries(PackRun& run) {
    std::vector<PackFile> all;
    std::string failed;
    if (is_package(run.source.kind)) {
        // The package's cases under their layout names; its other files were named by the loader.
        for (std::size_t k = 0; k < run.source.model.cases.size(); ++k) {
            const judge::ProblemCase& c = run.source.model.cases[k];
            for (const auto& [path, name] : {std::pair{c.input, std::to_string(k + 1) + ".in"},
                                             std::pair{c.answer, std::to_string(k + 1) + ".out"}}) {
                if (path.empty()) continue;
                const FolderFile& f = run.source.listed.at(path);
                PackFile file;
                file.name = file.entry_name = name;
                file.size = f.size;
                file.mtime = f.mtime;
                file.mode = f.mode;
                all.push_back(file);
                run.real_name[name] = path;
            }
        }
        const std::string not_taken = judge::not_taken_text(run.source.not_taken);
        if (!not_taken.empty()) {
            run.err << not_taken;
            run.status = std::max(run.status, 1);
        }
    } else if (const int e = collect_pack_files(run.args.dir, "", all, failed)) {
        print_system_failure(run.err, text::check_read_failed, failed, e);
        return 2;
    }
    lay_out_entries(run, all);
    if (!run.left_out.empty()) {
        print_names(run.err, text::pack_left_out, run.left_out);
        run.status = 1;
    }
    if (run.entries.empty()) {
        run.err << text::pack_nothing << printable_name(run.target.shown)
                << (run.target.exists ? text::pack_old_kept : "") << '\n';
        return 2;
    }
    if (run.args.lf) {
        std::vector<std::string> kept;
        std::vector<std::uint8_t> piece;
        for (PackFile& f : run.entries) {
            f.to_lf = !f.in_memory && !keeps_its_bytes(join_path(run.data_dir, f.name), piece);
            if (!f.in_memory && !f.to_lf) kept.push_back(f.name);
        }
        if (!kept.empty()) {
            print_names(run.err, text::pack_lf_kept, kept);
            run.status = 1;
        }
    }
    return 0;
}

// Writes the archive under its temporary name and closes it. Returns 0, or 2 after the message
// (the temporary file is then gone).
int write_temporary(PackRun& run, const PackOptions& options) {
    if (const int e = run.archive.create(run.target.dir, run.target.name, run.target.mode)) {
        print_system_failure(run.err, text::pack_write_failed, run.target.shown, e);
        return 2;
    }
    if (options.on_temporary_file) options.on_temporary_file(run.archive.temporary_path());
    PackReport report;
    if (write_archive(run.data_dir, run.entries, run.archive, run.err, options, report) != 0) return 2;
    if (!report.grown.empty()) {
        print_names(run.err, text::pack_grown, report.grown);
        run.status = std::max(run.status, 1);
    }
    return 0;
}

// Reads the temporary archive back: every entry's CRC and size, and the entries planned in
// their order. Returns 0, or 2 after the message.
int verify_temporary(PackRun& run) {
    std::string problem;
    bool ok = verify_zip(run.archive.temporary_path(), run.stored, run.archive_size, problem);
    if (ok) {
        ok = run.stored.size() == run.entries.size();
        for (std::size_t i = 0; ok && i < run.stored.size(); ++i) ok = run.stored[i].name == run.entries[i].entry_name;
        if (!ok) problem = text::pack_entries_differ;
    }
    if (!ok) {
        run.err << text::pack_verify_failed << printable_name(problem) << '\n';
        return 2;
    }
    run.report() << text::pack_verified << '\n';
    return 0;
}

// The named judge's verdict on the archive as written: acceptance in the report (with a
// warning: status 1), a refusal on standard error. Sets run.accepted.
void give_verdict(PackRun& run) {
    std::vector<judge::ArchiveEntry> entries;
    for (const ZipEntrySummary& e : run.stored) entries.push_back({e.name, e.size});
    run.context.archive_size = run.archive_size;
    const std::vector<std::string>& judges = run.judge.empty() ? judge::known_judges() : run.args.judges;
    for (const std::string& name : run.judge.empty() && !run.args.json ? std::vector<std::string>{} : judges) {
        run.verdicts.emplace_back(name, judge::judge_archive(name, entries, run.context));
    }
    if (run.judge.empty()) return;
    const judge::JudgeVerdict& v = run.verdicts.front().second;
    run.accepted = v.accepts;
    if (v.accepts) {
        const bool warned = judge::accepts_with_warning(v);
        run.report() << run.judge << (warned ? text::pack_judge_accepts_warned : text::pack_judge_accepts)
                     << v.order.size() << text::check_case_unit << '\n';
        if (warned) run.status = std::max(run.status, 1);
    } else {
        run.err << run.judge << text::pack_judge_rejects << printable_name(v.reason) << '\n';
    }
    for (const judge::JudgeNote& w : v.warnings) run.err << run.judge << text::pack_judge_warns << printable_name(w.text) << '\n';
}

// Writes the files the judge needs beside the archive (DMOJ's init.yml and checker), each
// through a temporary file renamed over an old one. Returns 0, or 2 after the message.
int write_beside(PackRun& run) {
    for (const judge::JudgeConfig& beside : run.beside) {
        ReplacingFile file;
        const std::string shown = join_path(run.target.dir == "." ? "" : run.target.dir, beside.file);
        int e = file.create(run.target.dir, beside.file);
        if (e == 0) {
            try {
                file.write(beside.text.data(), beside.text.size());
                e = file.commit();
            } catch (const ZipWriteError& failure) {
                e = failure.error_number;
            }
        }
        if (e != 0) {
            print_system_failure(run.err, text::pack_write_failed, shown, e);
            return 2;
        }
        run.report() << text::pack_written << printable_name(shown) << '\n';
    }
    return 0;
}

// Puts the archive in place, unless the judge named refuses it and no -o asked for it anyway:
// then an existing data.zip stays as it was and nothing is written. Returns the final status.
int commit_archive(PackRun& run) {
    if (!run.accepted && !run.target.named) {
        run.archive.discard();
        run.err << text::pack_not_written << printable_name(run.target.shown)
                << (run.target.exists ? text::pack_refused_old_kept : text::pack_refused_nothing_written) << '\n';
        return 2;
    }
    if (const int e = run.archive.commit()) {
        print_system_failure(run.err, text::pack_write_failed, run.target.shown, e);
        return 2;
    }
    run.written = true;
    run.report() << text::pack_written << printable_name(run.target.shown) << text::pack_entries << run.entries.size()
                 << text::pack_entries_unit << '\n';
    if (run.judge == "domjudge" && !run.target.named) run.report() << text::pack_domjudge_named << run.target.name << '\n';
    if (write_beside(run) != 0) return 2;
    if (!run.setting.empty()) run.report() << run.judge << text::pack_setting_to_enter << '\n' << run.setting;
    return run.accepted ? run.status : 2;
}

// The --json object: the archive written (null when none was), its entry count, the files left
// out and each judge's verdict, with the configuration text written into the archive or beside it.
void print_pack_json(PackRun& run) {
    std::string j = "{\"archive\": " + (run.written ? judge::json_string(run.target.shown) : std::string("null"));
    j += ", \"entries\": " + std::to_string(run.entries.size()) + ", \"left_out\": [";
    for (std::size_t i = 0; i < run.left_out.size(); ++i) j += (i ? ", " : "") + judge::json_string(run.left_out[i]);
    j += "], \"subtask_notes\": [";
    for (std::size_t i = 0; i < run.subtask_notes.size(); ++i) j += (i ? ", " : "") + judge::json_string(run.subtask_notes[i]);
    j += "], \"setting\": " + (run.setting.empty() ? std::string("null") : judge::json_string(run.setting));
    j += ",\n \"judges\": {";
    for (std::size_t i = 0; i < run.verdicts.size(); ++i) {
        j += (i ? ", " : "") + judge::json_string(run.verdicts[i].first) + ": " + judge::verdict_json(run.verdicts[i].second);
    }
    run.out << j << "}}\n" << std::flush;
}

// Removes an uncommitted temporary archive and then tells the interrupt hook that it is gone,
// whichever way the run ends.
struct TemporaryForgotten {
    ReplacingFile& archive;
    const PackOptions& options;
    ~TemporaryForgotten() {
        archive.discard();
        if (options.on_temporary_file) options.on_temporary_file("");
    }
};

}  // namespace

int run_pack(const Arguments& a, std::ostream& out, std::ostream& err) {
    PackRun run(a, out, err);
    run.judge = a.judges.empty() ? "" : a.judges.front();
    const PackOptions options = screen_pack_options(a.json ? err : out);
    {
        // Without a judge pack packs the folder's cases as they are; a problem file it cannot
        // read does not stop that.
        std::ostringstream faults;
        const int loaded = load_problem(a.dir, run.source, faults, text::pack_problem_file_faults);
        if (loaded != 0 && !(run.judge.empty() && run.source.kind == ProblemSourceKind::problem_file)) {
            err << faults.str();
            return loaded;
        }
        if (loaded != 0) run.source = ProblemSource();
        if (run.source.from_archive && !is_package(run.source.kind)) {
            err << text::package_archive_none << printable_name(a.dir) << '\n';
            return 2;
        }
    }
    run.data_dir = is_package(run.source.kind) ? run.source.root : a.dir;
    const std::size_t slash = a.dir.find_last_of("/\\");
    run.context.problem_name = !run.source.model.name.empty() && is_package(run.source.kind) ? run.source.model.name
                               : run.source.from_archive ? judge::stem_of(a.dir.substr(slash == std::string::npos ? 0 : slash + 1))
                                                         : folder_name(a.dir);
    if (find_target(run) != 0) return 2;
    run.context.archive_name = run.target.name;
    run.context.time_limit_ms = a.time_limit_ms;
    run.context.memory_limit_mb = a.memory_limit_mb;
    if (read_checker(run) != 0 || read_problem_folder(run) != 0 || choose_entries(run) != 0) return 2;
    const TemporaryForgotten forget{run.archive, options};
    if (write_temporary(run, options) != 0 || verify_temporary(run) != 0) return 2;
    give_verdict(run);
    const int status = commit_archive(run);
    if (a.json) print_pack_json(run);
    return status;
}

}  // namespace ovelan::cli
