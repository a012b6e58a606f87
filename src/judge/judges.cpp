// The table of judges and the dispatch to each judge's file (src/judge/judges/): its verdict,
// its layout, what its package carries.
#include "judge/judges.h"

#include <algorithm>
#include <map>
#include <set>

#include "judge/judge_configs.h"
#include "judge/judges/judge_row.h"
#include "judge/judges/judge_support.h"

namespace ovelan::judge {

namespace {

// The judges, in the order reports list them: a row each, defined in the judge's file.
const JudgeRow& (*const kJudgeRows[])() = {
    luogu_judge, hydro_judge, loj_judge, uoj_judge, dmoj_judge, qduoj_judge, domjudge_judge, syzoj_judge, kattis_judge,
};

}  // namespace

// Built once, on the first call, from the row each function in kJudgeRows returns, keeping that
// order; later calls return the same vector.
const std::vector<const JudgeRow*>& judge_rows() {
    static const std::vector<const JudgeRow*> rows = [] {
        std::vector<const JudgeRow*> all;
        for (const auto row : kJudgeRows) all.push_back(&row());
        return all;
    }();
    return rows;
}

// A linear search with an exact, case-sensitive comparison; an unknown name gives nullptr.
const JudgeRow* find_judge_row(const std::string& name) {
    for (const JudgeRow* row : judge_rows()) {
        if (name == row->name) return row;
    }
    return nullptr;
}

// A verdict whose warnings are all remarks does not count, and neither does a refusal, however
// many warnings it carries.
bool accepts_with_warning(const JudgeVerdict& v) {
    return v.accepts &&
           std::any_of(v.warnings.begin(), v.warnings.end(), [](const JudgeNote& n) { return !n.remark; });
}

const std::vector<std::string>& known_judges() {
    static const std::vector<std::string> judges = [] {
        std::vector<std::string> names;
        for (const JudgeRow* row : judge_rows()) names.push_back(row->name);
        return names;
    }();
    return judges;
}

bool is_known_judge(const std::string& name) { return find_judge_row(name) != nullptr; }

// An unknown judge gives an empty string rather than null, so callers can print the result without
// checking it.
const char* judge_source(const std::string& judge) {
    const JudgeRow* row = find_judge_row(judge);
    return row ? row->source : "";
}

JudgeVerdict judge_archive(const std::string& judge, const std::vector<ArchiveEntry>& entries,
                           const JudgeContext& context) {
    const JudgeRow* row = find_judge_row(judge);
    // An unknown name, the empty one included, is judged by DOMjudge's rule.
    return (row ? *row : domjudge_judge()).verdict(entries, context);
}

bool checker_travels(const std::string& judge, ProgramStyle style, const std::string& source) {
    const JudgeRow* row = find_judge_row(judge);
    // The row sees only the ending of `source`; a name that is no judge gives false.
    return row && row->checker_travels(style, detail::ending_of(source));
}

PackLayout pack_layout(const std::string& judge, const std::vector<DataFile>& files, const JudgeContext& context) {
    PackLayout layout;
    const JudgeRow* row = find_judge_row(judge);
    const std::vector<TestCase> cases = numbered_pairs(files);
    // A judge that prefers the .ans of an input that has both gets it; the others the .out.
    std::map<std::string, std::string> answers;
    // Only judges that prefer .ans collect the .ans files; for the others `answers` stays empty
    // and the .out from numbered_pairs stays.
    if (row && row->prefers_ans) {
        for (const DataFile& f : files) {
            if (data_kind(f.name) == DataKind::output_ans) answers[stem_of(f.name)] = f.name;
        }
    }
    // Each file and each entry name at most once, whatever the letter case: a later case that
    // would reuse one is left out.
    std::set<std::string> used_files, used_entries;
    std::vector<TestCase> packed;
    // Taken by copy, so swapping in the .ans does not alter `cases`.
    for (TestCase c : cases) {
        const auto answer = answers.find(stem_of(c.input));
        if (answer != answers.end()) c.output = answer->second;
        // Folder files are compared exactly, entry names in lower case. If "a1.in" was packed, a
        // later case whose input is "A1.IN" is skipped, since both would be the same entry on a
        // judge that ignores case.
        const std::string in = lower_ascii(c.input), out = lower_ascii(c.output);
        if (used_files.count(c.input) || used_files.count(c.output) || used_entries.count(in) || used_entries.count(out)) {
            continue;
        }
        used_files.insert(c.input);
        used_files.insert(c.output);
        used_entries.insert(in);
        used_entries.insert(out);
        packed.push_back(c);
    }
    // lay_out runs only when at least one case survives. Without a row, the names are kept as they
    // are.
    if (!packed.empty()) {
        if (row) row->lay_out(packed, context, layout);
        else detail::keep_names(packed, layout);
    }
    // Every folder file that no layout file names ends up in left_out: unpaired inputs, orphan
    // outputs and skipped duplicates.
    std::set<std::string> laid;
    for (const PackLayout::File& f : layout.files) laid.insert(f.name);
    for (const DataFile& f : files) {
        if (!laid.count(f.name)) layout.left_out.push_back(f.name);
    }
    std::sort(layout.left_out.begin(), layout.left_out.end(), natural_less);
    return layout;
}

// The verdict on what pack writes; `nothing` tells whether the layout packs no file.
static JudgeVerdict verdict_on_layout(const std::string& judge, const std::vector<DataFile>& files, JudgeContext context,
                                      bool& nothing) {
    const PackLayout layout = pack_layout(judge, files, context);
    nothing = layout.files.empty();
    // Entry sizes come from the folder files, looked up by name, since the layout records only
    // names.
    std::map<std::string, std::uint64_t> sizes;
    for (const DataFile& f : files) sizes[f.name] = f.size;
    std::vector<ArchiveEntry> entries;
    for (const PackLayout::File& f : layout.files) entries.push_back({f.entry_name, sizes[f.name]});
    // Generated configs become archive entries after the data, sized by their text. They are also
    // put into `context.configs`, so the judge reads its cases from them as pack would write them.
    for (const JudgeConfig& g : layout.generated) {
        entries.push_back({g.file, g.text.size()});
        context.configs[g.file] = g.text;
    }
    // Files beside the archive reach the judge only through `configs`, never as entries. `context`
    // is a copy, so none of this reaches the caller.
    for (const JudgeConfig& b : layout.beside) context.configs[b.file] = b.text;
    return judge_archive(judge, entries, context);
}

bool pack_accepted(const std::string& judge, const std::vector<DataFile>& files, JudgeContext context) {
    bool nothing = false;
    const JudgeVerdict v = verdict_on_layout(judge, files, std::move(context), nothing);
    // A layout that packs nothing counts as not accepted, whatever the verdict says.
    return !nothing && v.accepts;
}

JudgeVerdict packed_verdict(const std::string& judge, const std::vector<DataFile>& files, JudgeContext context) {
    bool nothing = false;
    return verdict_on_layout(judge, files, std::move(context), nothing);
}

}  // namespace ovelan::judge
