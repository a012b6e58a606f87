// The judges' configuration files and the layouts `pack --judge` gives a folder's files.
#include "judge/judge_configs.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include "judge/check_report.h"
#include "judge/subtask_packages.h"
#include "judge/test_data.h"

namespace ovelan::judge {

namespace {

// Splits `name` into what comes before `number` and the extension after it, when it is
// exactly PREFIX NUMBER . SUFFIX.
bool split_numbered(const std::string& name, std::size_t number, std::string& prefix, std::string& suffix) {
    const std::size_t dot = name.rfind('.');
    const std::string digits = std::to_string(number);
    if (dot == std::string::npos || dot < digits.size() || name.compare(dot - digits.size(), digits.size(), digits) != 0) {
        return false;
    }
    prefix = name.substr(0, dot - digits.size());
    suffix = name.substr(dot + 1);
    return true;
}

// UOJ's parts are words: no white space, and not empty.
bool uoj_word(const std::string& s) { return !s.empty() && s.find_first_of(" \t\r\n\v\f") == std::string::npos; }

// Seconds as DOMjudge reads them: 1, 1.5, 0.25.
std::string seconds_text(std::uint64_t ms) {
    std::string s = std::to_string(ms / 1000);
    if (ms % 1000 != 0) {
        char frac[8];
        std::snprintf(frac, sizeof frac, ".%03u", static_cast<unsigned>(ms % 1000));
        std::string f = frac;
        while (f.back() == '0') f.pop_back();
        s += f;
    }
    return s;
}

}  // namespace

std::string score_text(double score) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.6g", score);
    return buffer;
}

std::string zero_padded(std::size_t k, std::size_t last) {
    const std::string s = std::to_string(k);
    const std::size_t width = std::to_string(last).size();
    return std::string(width > s.size() ? width - s.size() : 0, '0') + s;
}

std::vector<TestCase> numbered_pairs(const std::vector<DataFile>& files) {
    std::map<std::string, std::string> outs, answers;
    for (const DataFile& f : files) {
        if (data_kind(f.name) == DataKind::output_out) outs[stem_of(f.name)] = f.name;
        if (data_kind(f.name) == DataKind::output_ans) answers[stem_of(f.name)] = f.name;
    }
    std::vector<TestCase> pairs;
    for (const DataFile& f : files) {
        const std::string stem = stem_of(f.name);
        if (data_kind(f.name) != DataKind::input || digit_runs(stem).empty()) continue;
        const auto out = outs.find(stem), answer = answers.find(stem);
        if (out == outs.end() && answer == answers.end()) continue;
        TestCase c;
        c.input = f.name;
        c.input_size = f.size;
        c.output = out != outs.end() ? out->second : answer->second;
        pairs.push_back(c);
    }
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const TestCase& a, const TestCase& b) { return natural_less(a.input, b.input); });
    return pairs;
}

// UniversalOJ/UOJ-System judger/uoj_judger/builtin/checker/ncmp.cpp (commit
// cd327c03a12b4b54b11c29007079e8e009840e68) reads the answer with readLong; the testlib.h it
// ships (judger/uoj_judger/include/testlib.h) separates tokens by isBlanks (LF, CR, space,
// tab) and takes a token in stringToLongLong as checked in end_token().
void NcmpReading::feed(const char* data, std::size_t n) {
    for (std::size_t i = 0; i < n && integers_; ++i) {
        const char c = data[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            end_token();
        } else if (token_.size() < 21) {
            token_ += c;
        } else {
            token_too_long_ = true;
        }
    }
}

bool NcmpReading::integers() {
    end_token();
    return integers_;
}

void NcmpReading::end_token() {
    if (token_.empty() && !token_too_long_) return;
    const std::string t = token_;
    const bool too_long = token_too_long_;
    token_.clear();
    token_too_long_ = false;
    if (t == "-9223372036854775808") return;
    const bool minus = t.size() > 1 && t[0] == '-';
    const std::string digits = t.substr(minus ? 1 : 0);
    bool ok = !too_long && t.size() <= 20 && !digits.empty() &&
              digits.find_first_not_of("0123456789") == std::string::npos;
    // No leading zero, and no minus zero.
    ok = ok && !(digits[0] == '0' && (digits.size() > 1 || minus));
    // At most 2^63 - 1 in magnitude.
    ok = ok && (digits.size() < 19 || (digits.size() == 19 && digits <= "9223372036854775807"));
    if (!ok) integers_ = false;
}

bool uoj_scheme_of(const std::vector<TestCase>& cases, UojScheme& scheme, std::string& failing, bool& empty_prefix) {
    empty_prefix = false;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        UojScheme here;
        const bool split = split_numbered(cases[i].input, i + 1, here.input_pre, here.input_suf) &&
                           split_numbered(cases[i].output, i + 1, here.output_pre, here.output_suf);
        if (i == 0) scheme = here;
        const bool words = uoj_word(here.input_pre) && uoj_word(here.input_suf) && uoj_word(here.output_pre) &&
                           uoj_word(here.output_suf);
        if (!split || !words || here.input_pre != scheme.input_pre || here.input_suf != scheme.input_suf ||
            here.output_pre != scheme.output_pre || here.output_suf != scheme.output_suf) {
            failing = cases[i].input;
            empty_prefix = split && (here.input_pre.empty() || here.output_pre.empty());
            return false;
        }
    }
    return true;
}

// The keys in the order UOJ's own form writes them (UniversalOJ/UOJ-System
// web/app/controllers/problem_data_manage.php, commit 2f3295b891d83f8ced09fde442e26e493a3b359a);
// the judger reads time_limit with atoi, so whole seconds.
std::string uoj_config_text(const UojScheme& scheme, std::size_t n_tests, const JudgeContext& context,
                            std::size_t n_samples) {
    const std::uint64_t seconds = context.time_limit_ms ? (context.time_limit_ms + 999) / 1000 : 1;
    const std::uint64_t memory = context.memory_limit_mb ? context.memory_limit_mb : 256;
    // UOJ's form writes use_builtin_checker only when the checker is not the problem's own
    // (problem_data_manage.php, "ownchk"); without it the judger runs the data's chk, which the
    // site compiles from chk.cpp (web/app/libs/uoj-data-lib.php and
    // judger/uoj_judger/include/uoj_judger.h judger_init, commit
    // cd327c03a12b4b54b11c29007079e8e009840e68).
    const std::string checker = context.checker_given ? ""
                                : context.answers_are_integers ? "use_builtin_checker ncmp\n"
                                                               : "use_builtin_checker wcmp\n";
    return "use_builtin_judger on\n" + checker +
           "n_tests " + std::to_string(n_tests) + "\n"
           "n_ex_tests " + std::to_string(n_samples) + "\n"
           "n_sample_tests " + std::to_string(n_samples) + "\n"
           "input_pre " + scheme.input_pre + "\n"
           "input_suf " + scheme.input_suf + "\n"
           "output_pre " + scheme.output_pre + "\n"
           "output_suf " + scheme.output_suf + "\n"
           "time_limit " + std::to_string(seconds) + "\n"
           "memory_limit " + std::to_string(memory) + "\n";
}

std::string yaml_scalar(const std::string& s) {
    // Plain only for names of letters, digits, _ . - that YAML cannot read as anything else.
    bool plain = !s.empty() && s.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_.-") ==
                                   std::string::npos;
    plain = plain && s[0] != '-' && s[0] != '.' && s.find_first_not_of("0123456789.-_") != std::string::npos;
    static const std::set<std::string> reserved = {"y", "n", "yes", "no", "on", "off", "true", "false", "null", "nan", "inf"};
    std::string lower;
    for (const char c : s) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (plain && !reserved.count(lower)) return s;
    std::string q = "\"";
    for (const char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            q += '\\';
            q += ch;
        } else if (c < 0x20 || c == 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            q += buf;
        } else {
            q += ch;
        }
    }
    return q + "\"";
}

// A testlib checker as DMOJ runs it: the `bridged` checker compiles the files it names from
// the problem's folder beside init.yml, not from the archive, choosing the language by the
// file's ending, and reads the exit code as testlib's (DMOJ/judge-server
// 3ea44acaf9cd801eca3354d373095f260b44a4fc, dmoj/checkers/bridged.py get_executor,
// dmoj/utils/helper_files.py compile_with_auxiliary_files, dmoj/contrib/testlib.py; its
// testsuite/testlib_partial/init.yml lists testlib.h beside the checker). Empty without one.
std::string dmoj_checker_text(const JudgeContext& context) {
    if (!context.checker_given || context.checker_style != ProgramStyle::testlib) return "";
    std::string files = yaml_scalar(context.checker_name);
    if (!context.testlib_header.empty()) files = "[" + files + ", testlib.h]";
    return "checker:\n  name: bridged\n  args:\n    files: " + files + "\n    type: testlib\n";
}

// As DMOJ/online-judge judge/utils/problem_data.py (commit
// 435839e6b3ec564fe228acb55066c99eca7c1203) writes it through yaml.safe_dump: keys sorted, one
// mapping per case.
std::string dmoj_init_text(const std::vector<std::pair<std::string, std::string>>& cases, const JudgeContext& context) {
    std::string t = "archive: " + yaml_scalar(context.archive_name) + "\n" + dmoj_checker_text(context) + "test_cases:\n";
    for (const auto& [in, out] : cases) {
        t += "- in: " + yaml_scalar(in) + "\n  out: " + yaml_scalar(out) + "\n  points: 1\n";
    }
    return t;
}

// init.yml for a problem with subtasks: the samples as cases worth no points, then each subtask
// a `batched` list with its `points` and the 1-based numbers of the batches it depends on
// (`dependencies`; DMOJ/judge-server 3ea44acaf9cd801eca3354d373095f260b44a4fc, dmoj/problem.py
// _resolve_testcases numbers batches alone, and BatchedTestCase refuses a dependency that is
// not an earlier batch). `entry_of` gives the packed names of each planned case's files.
static std::string dmoj_batched_init_text(const JudgeContext& context,
                                          const std::vector<std::pair<std::string, std::string>>& entry_of) {
    const SubtaskPlan& plan = context.subtask_plan;
    std::string t = "archive: " + yaml_scalar(context.archive_name) + "\n" + dmoj_checker_text(context) + "test_cases:\n";
    std::size_t grouped = 0;
    for (const PlannedSubtask& s : plan.subtasks) grouped += s.cases.size();
    for (std::size_t p = 0; p + grouped < plan.case_order.size(); ++p) {
        t += "- in: " + yaml_scalar(entry_of[p].first) + "\n  out: " + yaml_scalar(entry_of[p].second) + "\n  points: 0\n";
    }
    for (const PlannedSubtask& s : plan.subtasks) {
        t += "- batched:\n";
        for (const std::size_t p : s.cases) {
            t += "  - in: " + yaml_scalar(entry_of[p].first) + "\n    out: " + yaml_scalar(entry_of[p].second) + "\n";
        }
        t += "  points: " + score_text(s.score) + "\n";
        if (!s.depends.empty()) {
            t += "  dependencies: [";
            for (std::size_t d = 0; d < s.depends.size(); ++d) t += (d ? ", " : "") + std::to_string(s.depends[d] + 1);
            t += "]\n";
        }
    }
    return t;
}

// The keys DOMjudge reads (DOMjudge/domjudge webapp/src/Service/ImportProblemService.php, commit
// 30fbb1e963d7c84036e9c44d18282dc77e8413c5, parseYaml): name, limits.time_limit in seconds,
// limits.memory in MiB.
std::string domjudge_problem_yaml(const JudgeContext& context) {
    std::string t = "name: " + yaml_scalar(context.problem_name.empty() ? "problem" : context.problem_name) + "\n";
    if (context.time_limit_ms || context.memory_limit_mb) t += "limits:\n";
    if (context.time_limit_ms) t += "  time_limit: " + seconds_text(context.time_limit_ms) + "\n";
    if (context.memory_limit_mb) t += "  memory: " + std::to_string(context.memory_limit_mb) + "\n";
    return t;
}

// Kattis/problem-package-format b03c6a2f0162f4a087b95c48444daa1045d87477, its 2025-09 format
// document, "Problem metadata": problem_format_version, name and uuid are required, unknown
// keys are errors; type scoring; limits time_limit in seconds and memory in MiB.
std::string kattis_problem_yaml(const JudgeContext& context, bool scoring) {
    const std::string name = context.problem_name.empty() ? "problem" : context.problem_name;
    // Two 64-bit FNV-1a hashes of the name, so the same problem keeps its uuid; the version
    // nibble 8 and the variant bits mark a uuid made so (RFC 9562, version 8).
    std::uint64_t high = 14695981039346656037ull, low = 1099511628211ull * 31;
    for (const unsigned char c : name) {
        high = (high ^ c) * 1099511628211ull;
        low = (low ^ c) * 1099511628211ull + 0x9e3779b97f4a7c15ull;
    }
    char uuid[40];
    std::snprintf(uuid, sizeof uuid, "%08x-%04x-8%03x-%04x-%012llx", static_cast<unsigned>(high >> 32),
                  static_cast<unsigned>((high >> 16) & 0xffff), static_cast<unsigned>(high & 0xfff),
                  static_cast<unsigned>(0x8000 | ((low >> 48) & 0x3fff)),
                  static_cast<unsigned long long>(low & 0xffffffffffffull));
    std::string t = "problem_format_version: \"2025-09\"\nname: " + yaml_scalar(name) + "\nuuid: " + uuid + "\n";
    if (scoring) t += "type: scoring\n";
    if (context.time_limit_ms || context.memory_limit_mb) t += "limits:\n";
    if (context.time_limit_ms) t += "  time_limit: " + seconds_text(context.time_limit_ms) + "\n";
    if (context.memory_limit_mb) t += "  memory: " + std::to_string(context.memory_limit_mb) + "\n";
    return t;
}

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

namespace {

// UOJ's package of a problem with subtasks, or false when a planned case is not among the
// paired files (the flat layout is used then). Samples become the example tests ex_dataK
// (n_ex_tests, n_sample_tests: judged with -K, conf_input_file_name), the subtasks' cases
// data1… in the plan's order, each subtask ending at subtask_end_K with subtask_score_K and
// subtask_dependence_K (a number, or `many` with subtask_dependence_K_I); UOJ-System
// cd327c03a12b4b54b11c29007079e8e009840e68, judger/uoj_judger/builtin/judger/judger.cpp
// ordinary_test and judger/uoj_judger/include/uoj_judger.h.
bool uoj_subtask_layout(const std::vector<TestCase>& packed, const JudgeContext& context, PackLayout& layout,
                        std::set<std::string>& used_files) {
    const SubtaskPlan& plan = context.subtask_plan;
    std::map<std::string, const TestCase*> by_input;
    for (const TestCase& c : packed) by_input[c.input] = &c;
    std::size_t grouped = 0;
    for (const PlannedSubtask& s : plan.subtasks) grouped += s.cases.size();
    const std::size_t samples = plan.case_order.size() - grouped;
    std::vector<PackLayout::File> laid;
    for (std::size_t p = 0; p < plan.case_order.size(); ++p) {
        const auto found = by_input.find(context.planned_files[p].first);
        if (found == by_input.end() || found->second->output != context.planned_files[p].second) return false;
        const std::string k = std::to_string(p < samples ? p + 1 : p - samples + 1);
        const std::string stem = (p < samples ? "ex_data" : "data") + k;
        laid.push_back({found->second->input, stem + ".in"});
        laid.push_back({found->second->output, stem + ".out"});
    }
    std::string conf = uoj_config_text(UojScheme(), plan.case_order.size() - samples, context, samples);
    conf += "n_subtasks " + std::to_string(plan.subtasks.size()) + "\n";
    for (std::size_t t = 0; t < plan.subtasks.size(); ++t) {
        const PlannedSubtask& s = plan.subtasks[t];
        const std::string k = std::to_string(t + 1);
        const std::size_t end = s.cases.empty() ? 0 : s.cases.back() - samples + 1;
        conf += "subtask_end_" + k + " " + std::to_string(end) + "\n";
        conf += "subtask_score_" + k + " " + std::to_string(static_cast<long long>(s.score + 0.5)) + "\n";
        if (s.depends.size() == 1) conf += "subtask_dependence_" + k + " " + std::to_string(s.depends[0] + 1) + "\n";
        if (s.depends.size() > 1) {
            conf += "subtask_dependence_" + k + " many\n";
            for (std::size_t d = 0; d < s.depends.size(); ++d) {
                conf += "subtask_dependence_" + k + "_" + std::to_string(d + 1) + " " + std::to_string(s.depends[d] + 1) + "\n";
            }
        }
    }
    layout.files = std::move(laid);
    for (const PackLayout::File& f : layout.files) used_files.insert(f.name);
    layout.generated.push_back({"problem.conf", conf});
    if (context.checker_given) layout.generated.push_back({"chk.cpp", context.checker_source});
    return true;
}

}  // namespace

PackLayout pack_layout(const std::string& judge, const std::vector<DataFile>& files, const JudgeContext& context) {
    PackLayout layout;
    const std::vector<TestCase> cases = numbered_pairs(files);
    // LibreOJ takes the .ans of an input that has both; every other judge here the .out.
    std::map<std::string, std::string> answers;
    if (judge == "loj") {
        for (const DataFile& f : files) {
            if (data_kind(f.name) == DataKind::output_ans) answers[stem_of(f.name)] = f.name;
        }
    }
    // Each file and each entry name at most once, whatever the letter case: a later case that
    // would reuse one is left out.
    std::set<std::string> used_files, used_entries;
    std::vector<TestCase> packed;
    for (TestCase c : cases) {
        const auto answer = answers.find(stem_of(c.input));
        if (answer != answers.end()) c.output = answer->second;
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
    const std::size_t n = packed.size();
    if (n > 0 && lay_out_subtask_package(judge, packed, context, layout)) {
        std::set<std::string> laid;
        for (const PackLayout::File& f : layout.files) laid.insert(f.name);
        for (const DataFile& f : files) {
            if (!laid.count(f.name)) layout.left_out.push_back(f.name);
        }
        std::sort(layout.left_out.begin(), layout.left_out.end(), natural_less);
        return layout;
    }
    if (judge == "uoj" && n > 0 && !context.subtask_plan.subtasks.empty() &&
        context.planned_files.size() == context.subtask_plan.case_order.size()) {
        std::set<std::string> planned;
        if (uoj_subtask_layout(packed, context, layout, planned)) {
            for (const DataFile& f : files) {
                if (!planned.count(f.name)) layout.left_out.push_back(f.name);
            }
            std::sort(layout.left_out.begin(), layout.left_out.end(), natural_less);
            return layout;
        }
    }
    UojScheme scheme;
    std::string failing;
    bool empty_prefix = false;
    const bool uoj_keeps_names = judge == "uoj" && uoj_scheme_of(packed, scheme, failing, empty_prefix);
    if (judge == "uoj" && !uoj_keeps_names) scheme = UojScheme();
    // DMOJ reads init.yml with yaml.safe_load, which stops at bytes that are not UTF-8
    // (ReaderError), and init.yml lists every name: such names are renamed as for QDUOJ.
    if (judge == "dmoj") {
        for (const TestCase& c : packed) {
            if (!is_utf8(c.input) || !is_utf8(c.output)) layout.renamed_for_encoding = true;
        }
    }
    std::vector<std::pair<std::string, std::string>> listed;
    for (std::size_t i = 0; i < n; ++i) {
        const TestCase& c = packed[i];
        std::string in = c.input, out = c.output;
        const std::string k = std::to_string(i + 1);
        if (judge == "qduoj" || judge == "syzoj" || layout.renamed_for_encoding) {
            in = k + ".in";
            out = k + ".out";
        } else if (judge == "uoj" && !uoj_keeps_names) {
            in = "data" + k + ".in";
            out = "data" + k + ".out";
        } else if (judge == "domjudge" || judge == "kattis") {
            const std::string stem = "data/secret/" + zero_padded(i + 1, n);
            in = stem + ".in";
            out = stem + ".ans";
        }
        layout.files.push_back({c.input, in});
        layout.files.push_back({c.output, out});
        listed.push_back({in, out});
    }
    if (judge == "uoj" && n > 0) {
        layout.generated.push_back({"problem.conf", uoj_config_text(scheme, n, context)});
        if (context.checker_given) layout.generated.push_back({"chk.cpp", context.checker_source});
    }
    if (judge == "domjudge" && n > 0) layout.generated.push_back({"problem.yaml", domjudge_problem_yaml(context)});
    if (judge == "kattis" && n > 0) layout.generated.push_back({"problem.yaml", kattis_problem_yaml(context, false)});
    if (judge == "hydro" && n > 0 && !hydro_config_yaml(context).empty()) {
        layout.generated.push_back({"config.yaml", hydro_config_yaml(context)});
        if (context.checker_given) layout.generated.push_back({context.checker_name, context.checker_source});
    }
    if (judge == "dmoj" && n > 0) {
        layout.beside.push_back({"init.yml", dmoj_init_text(listed, context)});
        if (!dmoj_checker_text(context).empty()) {
            layout.beside.push_back({context.checker_name, context.checker_source});
            if (!context.testlib_header.empty()) layout.beside.push_back({"testlib.h", context.testlib_header});
        }
    }
    if (judge == "dmoj" && n > 0 && !context.subtask_plan.subtasks.empty() &&
        context.planned_files.size() == context.subtask_plan.case_order.size()) {
        // Each planned case by the packed names of its files; a case not packed keeps the flat list.
        std::map<std::string, std::pair<std::string, std::string>> packed_names;
        for (std::size_t i = 0; i < n; ++i) packed_names[packed[i].input] = listed[i];
        std::vector<std::pair<std::string, std::string>> entry_of;
        for (const auto& [in, out] : context.planned_files) {
            const auto found = packed_names.find(in);
            if (found == packed_names.end()) break;
            entry_of.push_back(found->second);
        }
        if (entry_of.size() == context.planned_files.size()) {
            layout.beside.front() = {"init.yml", dmoj_batched_init_text(context, entry_of)};
        }
    }
    for (const DataFile& f : files) {
        if (!used_files.count(f.name)) layout.left_out.push_back(f.name);
    }
    std::sort(layout.left_out.begin(), layout.left_out.end(), natural_less);
    return layout;
}

// The verdict on what pack writes; `nothing` tells whether the layout packs no file.
static JudgeVerdict verdict_on_layout(const std::string& judge, const std::vector<DataFile>& files, JudgeContext context,
                                      bool& nothing) {
    const PackLayout layout = pack_layout(judge, files, context);
    nothing = layout.files.empty();
    std::map<std::string, std::uint64_t> sizes;
    for (const DataFile& f : files) sizes[f.name] = f.size;
    std::vector<ArchiveEntry> entries;
    for (const PackLayout::File& f : layout.files) entries.push_back({f.entry_name, sizes[f.name]});
    for (const JudgeConfig& g : layout.generated) {
        entries.push_back({g.file, g.text.size()});
        context.configs[g.file] = g.text;
    }
    for (const JudgeConfig& b : layout.beside) context.configs[b.file] = b.text;
    return judge_archive(judge, entries, context);
}

bool pack_accepted(const std::string& judge, const std::vector<DataFile>& files, JudgeContext context) {
    bool nothing = false;
    const JudgeVerdict v = verdict_on_layout(judge, files, std::move(context), nothing);
    return !nothing && v.accepts;
}

JudgeVerdict packed_verdict(const std::string& judge, const std::vector<DataFile>& files, JudgeContext context) {
    bool nothing = false;
    return verdict_on_layout(judge, files, std::move(context), nothing);
}

}  // namespace ovelan::judge
