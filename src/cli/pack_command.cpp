// ovelan pack: packs a folder's test data with the built-in archiver, reads the archive back to
// check its CRCs, and gives the named judge's verdict on it.
#include <algorithm>
#include <map>
#include <ostream>
#include <set>

#include "actions/archive.h"
#include "cli/commands.h"
#include "judge/judges.h"
#include "judge/test_data.h"
#include "text/judge_texts.h"
#include "text/printable.h"
#include "zip/zip_files.h"
#include "zip/zip_pack.h"
#include "zip/zip_reader.h"

namespace ovelan::cli {

namespace {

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

}  // namespace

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
        judge::JudgeContext context;
        context.archive_size = archive_size;
        const judge::JudgeVerdict v = judge::judge_archive(judge_name, entries, context);
        if (v.accepts) {
            out << judge_name << text::pack_judge_accepts << v.order.size() << text::check_case_unit << '\n';
        } else {
            out << judge_name << text::pack_judge_rejects << printable_name(v.reason) << '\n';
            status = 2;
        }
        if (!v.config.file.empty()) out << text::check_needs_config << printable_name(v.config.file) << '\n';
    }
    return status;
}

}  // namespace ovelan::cli
