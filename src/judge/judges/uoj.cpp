// UOJ: its reading of an archive through problem.conf, and problem.conf with its subtasks.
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

// UOJ, UniversalOJ/UOJ-System: the judger reads the cases problem.conf names, input_pre N .
// input_suf and output_pre N . output_suf for N from 1 to n_tests
// (judger/uoj_judger/include/uoj_judger.h, commit 66bf376484e508b516dce3c4da3f9ce2e4bd6438,
// conf_input_file_name); the site reads problem.conf as pairs of words separated by white
// space and stops at an empty value (web/app/libs/uoj-judger-lib.php getUOJConf, commit
// 28cd4ef8b8812937fcd1976e00142d6c15b8e7e7), so no part can be empty. With its problem.conf in
// the archive the cases are the ones it names; without, the archive fits when every paired
// case follows one such scheme, and the file to write is given.
JudgeVerdict uoj_verdict(const std::vector<ArchiveEntry>& entries, const JudgeContext& context) {
    const OwnReading own(entries);
    JudgeVerdict v;
    const auto conf = context.configs.find("problem.conf");
    if (conf != context.configs.end()) {
        std::map<std::string, std::string> values;
        std::vector<std::string> words;
        std::size_t at = 0;
        const std::string& t = conf->second;
        const char* blanks = " \t\r\n\v\f";
        while ((at = t.find_first_not_of(blanks, at)) != std::string::npos) {
            const std::size_t stop = std::min(t.find_first_of(blanks, at), t.size());
            words.push_back(t.substr(at, stop - at));
            at = stop;
        }
        for (std::size_t i = 0; i + 1 < words.size(); i += 2) values.emplace(words[i], words[i + 1]);
        auto value = [&](const char* key, const char* fallback) {
            const auto it = values.find(key);
            return it == values.end() ? std::string(fallback) : it->second;
        };
        const std::set<std::string> names = name_set(entries);
        const long n = std::atol(value("n_tests", "0").c_str());
        // The extra tests (n_ex_tests, judged as test -K) are named with "ex_" before the
        // same scheme (uoj_judger.h conf_input_file_name); the judger takes them after the
        // main tests, from 1 to n_ex_tests (judger/uoj_judger/builtin/judger/judger.cpp,
        // commit cd327c03a12b4b54b11c29007079e8e009840e68, "Judging Extra Test #%d").
        const long examples = std::atol(value("n_ex_tests", "0").c_str());
        for (long k = 1; k <= n + examples; ++k) {
            const bool extra = k > n;
            const std::string lead = extra ? "ex_" : "";
            const std::string number = std::to_string(extra ? k - n : k);
            const std::string in = lead + value("input_pre", "input") + number + "." + value("input_suf", "txt");
            const std::string out = lead + value("output_pre", "output") + number + "." + value("output_suf", "txt");
            if (!names.count(in)) refuse(v, "missing-file", text::reason_uoj_conf_missing + in);
            if (!names.count(out)) refuse(v, "missing-file", text::reason_uoj_conf_missing + out);
            v.order.push_back(in);
        }
        // Without a builtin checker (and not interactive) the site compiles the data's chk.cpp
        // (web/app/libs/uoj-data-lib.php, commit cd327c03a12b4b54b11c29007079e8e009840e68).
        if (!values.count("use_builtin_checker") && value("interaction_mode", "off") != "on" && !names.count("chk.cpp")) {
            refuse(v, "no-checker", text::reason_uoj_no_checker);
        }
        v.config = {"problem.conf", t};
        require_every_case(own.paired, v);
        return v;
    }
    const std::vector<TestCase> pairs = numbered_pairs(entries);
    UojScheme scheme;
    std::string failing;
    bool empty_prefix = false;
    if (uoj_scheme_of(pairs, scheme, failing, empty_prefix)) {
        for (const TestCase& c : pairs) v.order.push_back(c.input);
    } else {
        scheme = UojScheme();
        if (empty_prefix) refuse(v, "empty-prefix", text::reason_uoj_empty_prefix + failing);
        else refuse(v, "uoj-names", text::reason_uoj_names + failing);
        v.pack_fix = text::fix_pack_rename_uoj;
    }
    if (!pairs.empty()) v.config = {"problem.conf", uoj_config_text(scheme, pairs.size(), context)};
    require_every_case(own.paired, v);
    return v;
}

// UOJ's package of a problem with subtasks, or false when a planned case is not among the
// paired files (the flat layout is used then). Samples become the example tests ex_dataK
// (n_ex_tests, n_sample_tests: judged with -K, conf_input_file_name), the subtasks' cases
// data1… in the plan's order, each subtask ending at subtask_end_K with subtask_score_K and
// subtask_dependence_K (a number, or `many` with subtask_dependence_K_I); UOJ-System
// cd327c03a12b4b54b11c29007079e8e009840e68, judger/uoj_judger/builtin/judger/judger.cpp
// ordinary_test and judger/uoj_judger/include/uoj_judger.h.
bool uoj_subtask_layout(const std::vector<TestCase>& packed, const JudgeContext& context, PackLayout& layout) {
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
    layout.generated.push_back({"problem.conf", conf});
    if (context.checker_given) layout.generated.push_back({"chk.cpp", context.checker_source});
    return true;
}

// UOJ takes the cases under their names when they follow one scheme, else as dataK.in and
// dataK.out, with problem.conf and chk.cpp; with subtasks, problem.conf lists them.
void uoj_lay_out(const std::vector<TestCase>& packed, const JudgeContext& context, PackLayout& layout) {
    if (!context.subtask_plan.subtasks.empty() && context.planned_files.size() == context.subtask_plan.case_order.size() &&
        uoj_subtask_layout(packed, context, layout)) {
        return;
    }
    UojScheme scheme;
    std::string failing;
    bool empty_prefix = false;
    const bool keeps_names = uoj_scheme_of(packed, scheme, failing, empty_prefix);
    if (keeps_names) {
        keep_names(packed, layout);
    } else {
        scheme = UojScheme();
        for (std::size_t i = 0; i < packed.size(); ++i) {
            const std::string k = std::to_string(i + 1);
            layout.files.push_back({packed[i].input, "data" + k + ".in"});
            layout.files.push_back({packed[i].output, "data" + k + ".out"});
        }
    }
    layout.generated.push_back({"problem.conf", uoj_config_text(scheme, packed.size(), context)});
    if (context.checker_given) layout.generated.push_back({"chk.cpp", context.checker_source});
}

// A subtask ends at `subtask_end_K` and starts after the one before, so each is a run of
// consecutive numbers; `subtask_dependence_K` (UniversalOJ/UOJ-System
// cd327c03a12b4b54b11c29007079e8e009840e68, judger/uoj_judger/builtin/judger/judger.cpp), whose
// subtask_type is packed (all or nothing) or min (the lowest case's share); chk.cpp in the data.
JudgeAbilities uoj_abilities() {
    JudgeAbilities a;
    a.partial = false;
    a.shared_cases = false;
    a.contiguous = true;
    return a;
}

// A C++ testlib checker, as chk.cpp.
bool uoj_checker_travels(ProgramStyle style, const std::string& ending) {
    return style == ProgramStyle::testlib && is_cpp_ending(ending);
}

}  // namespace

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

const JudgeRow& uoj_judge() {
    static const JudgeRow row{"uoj", text::source_uoj, uoj_verdict, uoj_lay_out, uoj_checker_travels,
                              uoj_abilities()};
    return row;
}

}  // namespace ovelan::judge
