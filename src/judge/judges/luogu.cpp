// Luogu: its reading of an archive (from its help pages) and config.yml with its subtasks.
#include "judge/judges/judge_row.h"
#include "judge/judges/judge_support.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "judge/check_report.h"
#include "judge/judge_configs.h"
#include "text/judge_texts.h"

namespace ovelan::judge {

using namespace detail;

namespace {

// Luogu, from its help pages (help.luogu.com.cn/manual/luogu/problem/, "上传压缩包的要求"; it
// publishes no code): every data file's name holds exactly one run of digits, each input has
// exactly one output (.out or .ans), at most 50 MB zipped and 100 MB unzipped; cases in
// numeric order. It takes a flat archive: an entry inside a folder (sub/_1.in, ../_1.in,
// /abs/_2.in) is no data file it finds, as check reports it, so only top-level entries count.
JudgeVerdict luogu_verdict(const std::vector<ArchiveEntry>& all_entries, const JudgeContext& context) {
    std::vector<ArchiveEntry> entries;
    for (const ArchiveEntry& e : all_entries) {
        // config.yml, the cases' limits and scores, is no data file.
        if (e.name.find('/') == std::string::npos && e.name != "config.yml") entries.push_back(e);
    }
    const OwnReading own(entries);
    JudgeVerdict v;
    std::uint64_t unzipped = 0;
    // pack leaves out names without a digit (sample.in); names with several runs stay.
    bool pack_drops_them = true;
    for (const ArchiveEntry& e : entries) {
        unzipped += e.size;
        const std::size_t runs = digit_runs(stem_of(e.name)).size();
        if (runs != 1) refuse(v, "digit-runs", text::reason_digit_runs + e.name);
        if (runs > 1) pack_drops_them = false;
    }
    if (v.reason_code == "digit-runs" && pack_drops_them) v.pack_fix = text::fix_pack_paired_only;
    for (const CaseProblem& p : own.problems) {
        if (v.reason.empty() && (p.kind == "missing-output" || p.kind == "missing-input" ||
                                 p.kind == "two-outputs")) {
            refuse(v, "unpaired", text::reason_unpaired + p.file);
            v.pack_fix = text::fix_pack_paired_only;
        }
    }
    if (unzipped > 100ull * 1000 * 1000) refuse(v, "over-limit", text::reason_unzipped_too_large);
    if (context.archive_size > 50ull * 1000 * 1000) refuse(v, "over-limit", text::reason_zipped_too_large);
    for (const TestCase& c : own.paired) v.order.push_back(c.input);
    require_every_case(own.paired, v);
    return v;
}

// Each planned position's whole points: each subtask's score shared out over its cases;
// samples and cases in no subtask 0. With `subtask_of`, each position's subtask from 1 (0 none).
std::vector<long long> points_of_cases(const SubtaskPlan& plan, std::vector<std::size_t>* subtask_of = nullptr) {
    std::vector<long long> points(plan.case_order.size(), 0);
    if (subtask_of) subtask_of->assign(plan.case_order.size(), 0);
    for (std::size_t t = 0; t < plan.subtasks.size(); ++t) {
        const PlannedSubtask& s = plan.subtasks[t];
        const std::vector<long long> shares = whole_shares(s.score, s.cases.size());
        for (std::size_t i = 0; i < s.cases.size(); ++i) {
            points[s.cases[i]] += shares[i];
            if (subtask_of) (*subtask_of)[s.cases[i]] = t + 1;
        }
    }
    return points;
}

// Luogu's config.yml: a mapping from each input's name to its timeLimit (ms), memoryLimit (KiB),
// score and subtaskId. Luogu publishes no code; the keys are those third-party tools write, so
// --help names the source as uncertain. A case belongs to one subtask, and the plan copies
// shared and depended-on cases.
void luogu_package(const std::vector<TestCase>& cases, const JudgeContext& context, PackLayout& layout) {
    numbered_files(cases, layout);
    std::vector<std::size_t> subtask_of;
    const std::vector<long long> points = points_of_cases(context.subtask_plan, &subtask_of);
    std::string yaml;
    for (std::size_t p = 0; p < cases.size(); ++p) {
        yaml += std::to_string(p + 1) + ".in:\n";
        if (context.time_limit_ms) yaml += "  timeLimit: " + std::to_string(context.time_limit_ms) + "\n";
        if (context.memory_limit_mb) yaml += "  memoryLimit: " + std::to_string(context.memory_limit_mb * 1024) + "\n";
        yaml += "  score: " + std::to_string(points[p]) + "\n  subtaskId: " + std::to_string(subtask_of[p]) + "\n";
    }
    layout.generated.push_back({"config.yml", yaml});
}

// Luogu takes the cases under their names, or with a scored plan, numbered with config.yml.
void luogu_lay_out(const std::vector<TestCase>& packed, const JudgeContext& context, PackLayout& layout) {
    std::vector<TestCase> cases;
    if (scored_planned_cases(packed, context, cases)) {
        luogu_package(cases, context, layout);
        return;
    }
    keep_names(packed, layout);
}

// config.yml gives each file one subtaskId and a score; the special judge is uploaded in the
// problem's settings, not with the data.
JudgeAbilities luogu_abilities() {
    JudgeAbilities a;
    a.dependencies = false;
    a.shared_cases = false;
    a.checker_upload = false;
    return a;
}

bool luogu_checker_travels(ProgramStyle, const std::string&) { return false; }

}  // namespace

const JudgeRow& luogu_judge() {
    static const JudgeRow row{"luogu", text::source_luogu, luogu_verdict, luogu_lay_out, luogu_checker_travels,
                              luogu_abilities()};
    return row;
}

}  // namespace ovelan::judge
