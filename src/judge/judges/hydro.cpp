// Hydro: its reading of an archive and config.yaml with its limits, subtasks and checker.
#include "judge/judges/judge_row.h"
#include "judge/judges/judge_support.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <locale>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "judge/check_report.h"
#include "judge/judge_configs.h"
#include "text/judge_texts.h"

namespace ovelan::judge {

using namespace detail;

namespace {

// The name Hydro stores an uploaded zip entry under: sanitize-filename
// (parshap/node-sanitize-filename index.js, commit 020a4ee318849acc4edb2fdc1bc9e3d4f81c4161,
// called by hydro-dev/Hydro packages/hydrooj/src/handler/problem.ts postUploadFile, commit
// a6cdbb9914f81ddb5ed5394346fa9778e66258d2) drops / ? < > \ : * | " and control characters,
// a name of dots only, a Windows device name (con, prn, aux, nul, com0-9, lpt0-9, with any
// extension, any letter case) and trailing dots and spaces, and keeps 255 bytes; then
// ProblemModel.addTestdata (packages/hydrooj/src/model/problem.ts, commit
// fc67389b495db48dedf4ec443b7846f78bf72763) trims white space and refuses an empty name.
std::string hydro_stored_name(const std::string& name) {
    std::string s;
    for (const CodePoint& c : decode_utf8(name)) {
        const char32_t v = c.value;
        if (v < 0x20 || (v >= 0x80 && v <= 0x9F)) continue;
        if (v < 0x80 && std::string("/?<>\\:*|\"").find(static_cast<char>(v)) != std::string::npos) continue;
        s += name.substr(c.at, c.size);
    }
    if (s.find_first_not_of('.') == std::string::npos) s.clear();
    const std::string lower = lower_ascii(s);
    const std::string device = lower.substr(0, lower.find('.'));
    if (device == "con" || device == "prn" || device == "aux" || device == "nul" ||
        (device.size() == 4 && (starts_with(device, "com") || starts_with(device, "lpt")) && device[3] >= '0' &&
         device[3] <= '9')) {
        s.clear();
    }
    while (!s.empty() && (s.back() == '.' || s.back() == ' ')) s.pop_back();
    if (s.size() > 255) {
        std::size_t cut = 255;
        while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
        s.resize(cut);
    }
    const char* blanks = " \t\n\v\f\r";
    const std::size_t first = s.find_first_not_of(blanks);
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

// A name cut into runs of digits and of other characters, once, for hydro_sort_files.
struct HydroSortKey {
    std::vector<std::string> runs;
    std::vector<double> numbers;  // each run's value; NaN for a run of other characters
};

HydroSortKey hydro_sort_key(const std::string& s) {
    HydroSortKey key;
    for (std::size_t i = 0; i < s.size();) {
        const bool digit = s[i] >= '0' && s[i] <= '9';
        std::size_t j = i;
        while (j < s.size() && (s[j] >= '0' && s[j] <= '9') == digit) ++j;
        key.runs.push_back(s.substr(i, j - i));
        key.numbers.push_back(digit ? js_number(key.runs.back()) : std::nan(""));
        i = j;
    }
    return key;
}

// framework/utils/lib/common.ts sortFiles (hydro-dev/Hydro, commit
// 409af9270b44eb85735d6b784c54b0b07dc9360e): the names cut into runs of digits and of other
// characters, compared run by run, as numbers when both are, else as strings.
double hydro_sort_files(const HydroSortKey& a, const HydroSortKey& b) {
    std::size_t pos = 0;
    for (; pos < a.runs.size() && pos < b.runs.size(); ++pos) {
        if (!std::isnan(a.numbers[pos]) && !std::isnan(b.numbers[pos])) {
            const double d = a.numbers[pos] - b.numbers[pos];
            if (d != 0) return d;
        }
        if (a.runs[pos] != b.runs[pos]) return a.runs[pos] > b.runs[pos] ? 1 : -1;
    }
    return pos < a.runs.size() ? 1 : -1;
}

// One of Hydro's SubtaskMatcher rules: its pattern, the outputs it tries in turn, and the
// case's number and subtask.
struct HydroRule {
    std::regex pattern;
    std::vector<std::string> (*outputs)(const std::smatch&);
    double (*id)(const std::smatch&);
    double (*subtask)(const std::smatch&);
};

std::string replace_all(std::string s, const std::string& from, const std::string& to) {
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) {
        s.replace(at, from.size(), to);
    }
    return s;
}

// A name with input made output, as the rules try it.
std::string with_output(const std::string& s) {
    return replace_all(replace_all(s, "input", "output"), "INPUT", "OUTPUT");
}

std::regex ascii_regex(const char* pattern) {
    std::regex r;
    r.imbue(std::locale::classic());  // \w and \d stay ASCII whatever the program's locale
    r.assign(pattern, std::regex::ECMAScript);
    return r;
}

// The top-level `key: value` lines of a YAML mapping of plain or quoted scalars, as pack
// writes them (a comment after " #" dropped, quotes removed); nested lines are skipped.
std::vector<std::pair<std::string, std::string>> top_level_scalars(const std::string& yaml) {
    std::vector<std::pair<std::string, std::string>> pairs;
    std::size_t at = 0;
    while (at < yaml.size()) {
        std::size_t eol = yaml.find('\n', at);
        if (eol == std::string::npos) eol = yaml.size();
        std::string line = yaml.substr(at, eol - at);
        at = eol + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::size_t colon = line.find(':');
        if (line.empty() || line[0] == ' ' || line[0] == '\t' || line[0] == '#' || colon == std::string::npos) continue;
        std::string value = line.substr(colon + 1);
        if (const std::size_t hash = value.find(" #"); hash != std::string::npos) value.erase(hash);
        const std::size_t first = value.find_first_not_of(" \t");
        value = first == std::string::npos ? "" : value.substr(first, value.find_last_not_of(" \t") - first + 1);
        if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0]) {
            value = value.substr(1, value.size() - 2);
        }
        pairs.emplace_back(line.substr(0, colon), value);
    }
    return pairs;
}

// A time as Hydro's parseTimeMS reads it (hydro-dev/Hydro framework/utils/lib/common.ts,
// commit 409af9270b44eb85735d6b784c54b0b07dc9360e): a whole number is milliseconds, else
// /^([0-9]+(?:\.[0-9]*)?)([mu]?)s?$/i, rounded down. False when it does not read.
bool hydro_time_ms(const std::string& text, std::uint64_t& ms) {
    std::size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
    if (digits == 0) return false;
    std::size_t end = digits;
    if (end < text.size() && text[end] == '.') {
        ++end;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    }
    const double value = std::strtod(text.substr(0, end).c_str(), nullptr);
    std::string unit = lower_ascii(text.substr(end));
    if (unit.empty() && end == digits) {
        ms = static_cast<std::uint64_t>(value);
        return true;
    }
    double scale = 1000;
    if (!unit.empty() && (unit[0] == 'm' || unit[0] == 'u')) {
        scale = unit[0] == 'm' ? 1 : 0.001;
        unit.erase(0, 1);
    }
    if (!(unit.empty() || unit == "s")) return false;
    ms = static_cast<std::uint64_t>(std::floor(value * scale));
    return true;
}

// A memory size as Hydro's parseMemoryMB reads it (the same file): a whole number is MiB,
// else /^([0-9]+(?:\.[0-9]*)?)([kmg])b?$/i, rounded up. False when it does not read.
bool hydro_memory_mb(const std::string& text, std::uint64_t& mb) {
    std::size_t end = 0;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    if (end == 0) return false;
    const std::size_t digits = end;
    if (end < text.size() && text[end] == '.') {
        ++end;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    }
    const double value = std::strtod(text.substr(0, end).c_str(), nullptr);
    const std::string unit = lower_ascii(text.substr(end));
    if (unit.empty() && end == digits) {
        mb = static_cast<std::uint64_t>(value);
        return true;
    }
    if (unit.empty() || (unit.size() == 2 && unit[1] != 'b') || unit.size() > 2) return false;
    const double scale = unit[0] == 'k' ? 1.0 / 1024 : unit[0] == 'm' ? 1 : unit[0] == 'g' ? 1024 : -1;
    if (scale < 0) return false;
    mb = static_cast<std::uint64_t>(std::ceil(value * scale));
    return true;
}

// The time a case and the memory Hydro's judge gives each case: its config.yaml's top-level
// `time` and `memory` when the archive holds one, else the limits given, else its defaults
// (normalizeSubtasks in packages/common/subtask.ts: 1000ms and 256m).
void hydro_limits(const JudgeContext& context, std::uint64_t& time_ms, std::uint64_t& memory_mb) {
    if (context.time_limit_ms) time_ms = context.time_limit_ms;
    if (context.memory_limit_mb) memory_mb = context.memory_limit_mb;
    const auto config = context.configs.find("config.yaml");
    if (config == context.configs.end()) return;
    for (const auto& [key, value] : top_level_scalars(config->second)) {
        if (key == "time") hydro_time_ms(value, time_ms);
        if (key == "memory") hydro_memory_mb(value, memory_mb);
    }
}

// Hydro, hydro-dev/Hydro packages/common/subtask.ts (commit
// c296fa106e588534955c54c59d51b17d8743ff91), readSubtasksFromFiles with its SubtaskMatcher
// rules tried in turn on each stored name, the first with an existing output taking the
// file; normalizeSubtasks orders subtasks and then cases by their number. \w and \d are ASCII
// only, so a name with Chinese or a space matches nothing. The judge's defaults
// (packages/hydrojudge/src/config.ts, commit c21015c718840b918e82fb10977f8d5c951d59f3, used by
// isValidConfig in src/cases.ts, commit 809d1ac6ad0f0c2c58089d2bce181bcaa108be1b): at most 100
// cases and 60 s of time limits in all, 1 s a case by default; the upload's
// (packages/hydrooj/src/model/setting.ts, commit fc67389b495db48dedf4ec443b7846f78bf72763):
// fewer than 100 files and 256 MiB for a user who is not an administrator.
JudgeVerdict hydro_verdict(const std::vector<ArchiveEntry>& entries, const JudgeContext& context) {
    const OwnReading own(entries);
    JudgeVerdict v;
    std::vector<std::string> files;
    std::uint64_t total_size = 0;
    for (const ArchiveEntry& e : entries) {
        total_size += e.size;
        const std::string stored = hydro_stored_name(e.name);
        if (stored.empty()) {
            refuse(v, "reserved-name", text::reason_hydro_reserved + e.name);
            continue;
        }
        if (stored != e.name) {
            v.warnings.push_back({"renamed", text::warn_hydro_renamed + e.name + text::warn_renamed_to + stored});
        }
        files.push_back(stored);
    }
    std::sort(files.begin(), files.end());
    const std::set<std::string> stored(files.begin(), files.end());

    static const std::vector<HydroRule> rules = {
        {ascii_regex(R"(^(([\w.-]*?)(?:(\d*)[-_])?(\d+))\.(in|IN|txt|TXT|in\.txt|IN\.TXT)$)"),
         [](const std::smatch& m) {
             std::vector<std::string> out;
             for (const char* ext : {"out", "OUT", "out.txt", "OUT.TXT", "ans", "ANS", "ans.txt", "ANS.TXT"}) {
                 const std::string name = m[1].str() + "." + ext;
                 out.push_back(name);
                 out.push_back(with_output(name));
             }
             if (m[1].str().find("input") != std::string::npos) out.push_back(replace_all(m[1].str() + ".txt", "input", "output"));
             return out;
         },
         [](const std::smatch& m) { return js_number(m[4].str()); },
         [](const std::smatch& m) { return m[3].length() ? js_number(m[3].str()) : 1.0; }},
        {ascii_regex(R"(^(\D*)\.(in|IN)(\d+)$)"),
         [](const std::smatch& m) {
             std::vector<std::string> out;
             const bool lower = m[2] == "in";
             for (const std::string& name : {m[1].str() + (lower ? ".ou" : ".OU") + m[3].str(),
                                             m[1].str() + (lower ? ".out" : ".OUT") + m[3].str()}) {
                 out.push_back(name);
                 out.push_back(with_output(name));
             }
             return out;
         },
         // The rule numbers these cases from its second group, the extension: no number.
         [](const std::smatch&) { return std::nan(""); },
         [](const std::smatch&) { return 1.0; }},
        {ascii_regex(R"(^(\D*)([0-9]+)([-_])([0-9]+)\.(in|IN)$)"),
         [](const std::smatch& m) {
             std::vector<std::string> out;
             for (const char* ext : {"out", "ans", "OUT", "ANS"}) {
                 out.push_back(m[1].str() + m[2].str() + m[3].str() + m[4].str() + "." + ext);
             }
             return out;
         },
         [](const std::smatch& m) { return js_number(m[4].str()); },
         [](const std::smatch& m) { return js_number(m[2].str()); }},
        {ascii_regex(R"(^(([0-9]+)[-_].*)\.(in|IN)$)"),
         [](const std::smatch& m) {
             std::vector<std::string> out;
             for (const char* ext : {"out", "ans", "OUT", "ANS"}) out.push_back(m[1].str() + "." + ext);
             return out;
         },
         [](const std::smatch& m) { return js_number(m[2].str()); },
         [](const std::smatch&) { return 1.0; }},
    };
    struct Case {
        std::string input, output;
        double id;
        HydroSortKey key;  // of the input
    };
    std::map<double, std::vector<Case>> subtasks;
    std::set<std::tuple<double, std::string, std::string>> known;  // subtask, input, output
    for (const std::string& file : files) {
        bool matched = false;
        for (const HydroRule& rule : rules) {
            std::smatch m;
            if (!std::regex_search(file, m, rule.pattern)) continue;
            for (const std::string& output : rule.outputs(m)) {
                if (output == file || !stored.count(output)) continue;
                matched = true;
                const double subtask = rule.subtask(m);
                if (known.emplace(subtask, file, output).second) {
                    subtasks[subtask].push_back({file, output, rule.id(m), hydro_sort_key(file)});
                }
                break;
            }
            if (matched) break;
        }
    }
    std::size_t count = 0;
    for (auto& [sid, cases] : subtasks) {
        // Both comparisons are total orders but for infinities: a run of digits too long for a
        // double makes a difference of two of them NaN.
        const bool finite_runs = std::none_of(cases.begin(), cases.end(), [](const Case& c) {
            return std::any_of(c.key.numbers.begin(), c.key.numbers.end(), [](double x) { return std::isinf(x); });
        });
        const bool finite_ids =
            std::all_of(cases.begin(), cases.end(), [](const Case& c) { return std::isfinite(c.id); });
        js_sort(cases, [](const Case& a, const Case& b) { return hydro_sort_files(a.key, b.key); }, finite_runs);
        js_sort(cases, [](const Case& a, const Case& b) { return a.id - b.id; }, finite_ids);
        for (const Case& c : cases) v.order.push_back(c.input);
        count += cases.size();
    }
    // The upload's limits hold only for a user who is not an administrator: warnings.
    if (entries.size() >= 100) v.warnings.push_back({"over-limit", text::warn_hydro_files});
    if (total_size >= 256ull << 20) v.warnings.push_back({"over-limit", text::warn_hydro_size});
    // The judge's limits refuse the data for everyone under its default settings.
    std::uint64_t per_case = 1000, memory = 256;
    hydro_limits(context, per_case, memory);
    const auto config = context.configs.find("config.yaml");
    if (config != context.configs.end()) v.config = {"config.yaml", config->second};
    else if (!hydro_config_yaml(context).empty()) v.config = {"config.yaml", hydro_config_yaml(context)};
    if (count > 100) refuse(v, "over-limit", text::reason_hydro_cases);
    if (count * per_case > 60000) {
        refuse(v, "over-limit", text::reason_hydro_time + std::to_string(per_case) + text::reason_hydro_time_end);
    }
    if (memory > 512) refuse(v, "over-limit", text::reason_hydro_memory + std::to_string(memory) + " MiB");
    require_every_case(own.paired, v);
    return v;
}

// Hydro takes the cases under their names, with config.yaml (limits, subtasks, the checker)
// and the checker's source when there is something to configure.
void hydro_lay_out(const std::vector<TestCase>& packed, const JudgeContext& context, PackLayout& layout) {
    keep_names(packed, layout);
    const std::string config = hydro_config_yaml(context);
    if (config.empty()) return;
    layout.generated.push_back({"config.yaml", config});
    if (context.checker_given) layout.generated.push_back({context.checker_name, context.checker_source});
}

// config.yaml subtasks list their cases by file, and `if` names subtasks that must pass first
// (hydro-dev/Hydro 409af9270b44eb85735d6b784c54b0b07dc9360e, packages/hydrojudge/src/flow.ts);
// checker_type testlib with the checker's source.
JudgeAbilities hydro_abilities() {
    JudgeAbilities a;
    return a;
}

bool hydro_checker_travels(ProgramStyle, const std::string&) { return true; }

}  // namespace

// The top-level keys Hydro's judge reads from the data's config.yaml (hydro-dev/Hydro
// packages/common/cases.ts, commit 409af9270b44eb85735d6b784c54b0b07dc9360e: cfg.time through
// parseTimeMS, cfg.memory through parseMemoryMB, framework/utils/lib/common.ts), and in a
// problem folder the subtasks and the checker (packages/common/types.ts: subtasks of {id,
// score, type min/max/sum, if: [ids], cases: [{input, output}]}; checker_type and checker, a
// file name with a dot read from the data; packages/hydrojudge/src/flow.ts skips a subtask
// whose `if` names a failed one).
std::string hydro_config_yaml(const JudgeContext& context) {
    std::string t;
    if (context.time_limit_ms) t += "time: " + std::to_string(context.time_limit_ms) + "ms\n";
    if (context.memory_limit_mb) t += "memory: " + std::to_string(context.memory_limit_mb) + "m\n";
    if (context.checker_given) {
        t += std::string("checker_type: ") + (context.checker_style == ProgramStyle::kattis ? "kattis" : "testlib") + "\n";
        t += "checker: " + yaml_scalar(context.checker_name) + "\n";
    }
    const SubtaskPlan& plan = context.subtask_plan;
    if (plan.subtasks.empty() || context.planned_files.size() != plan.case_order.size()) return t;
    t += "subtasks:\n";
    for (std::size_t k = 0; k < plan.subtasks.size(); ++k) {
        const PlannedSubtask& s = plan.subtasks[k];
        t += "  - id: " + std::to_string(k + 1) + "\n    score: " + score_text(s.score) + "\n    type: " +
             (s.rule == ScoreRule::sum ? "sum" : "min") + "\n";
        if (!s.depends.empty()) {
            t += "    if: [";
            for (std::size_t d = 0; d < s.depends.size(); ++d) t += (d ? ", " : "") + std::to_string(s.depends[d] + 1);
            t += "]\n";
        }
        t += "    cases:\n";
        for (const std::size_t p : s.cases) {
            t += "      - input: " + yaml_scalar(context.planned_files[p].first) + "\n        output: " +
                 yaml_scalar(context.planned_files[p].second) + "\n";
        }
    }
    return t;
}

const JudgeRow& hydro_judge() {
    static const JudgeRow row{"hydro", text::source_hydro, hydro_verdict, hydro_lay_out, hydro_checker_travels,
                              hydro_abilities()};
    return row;
}

}  // namespace ovelan::judge
