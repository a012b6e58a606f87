/*
 * Implements what the judges' files share: reading an archive by this tool's own rule, turning a
 * judge's case order into a verdict, decoding names as UTF-8, and writing parts of package
 * layouts. A judge's verdict function fills v.order and calls refuse for each fault it finds, then
 * calls require_every_case last; refuse keeps only the first reason. The layout helpers append to
 * PackLayout::files in call order. planned_cases maps the plan's files back to packed cases before
 * Kattis-style helpers such as put_cases_outside_groups and group_folder_name place them.
 */
#include "judge/judges/judge_support.h"

#include <cstdio>
#include <cstdlib>
#include <map>

#include "judge/judge_configs.h"
#include "text/judge_texts.h"

namespace ovelan::judge::detail {

std::set<std::string> name_set(const std::vector<ArchiveEntry>& entries) {
    std::set<std::string> names;
    for (const ArchiveEntry& e : entries) names.insert(e.name);
    return names;
}

// Only cases with a non-empty output go to paired, so an input with no output never counts against
// a judge in require_every_case.
OwnReading::OwnReading(const std::vector<ArchiveEntry>& entries) {
    find_cases(entries, cases, problems);
    for (const TestCase& c : cases) {
        if (!c.output.empty()) paired.push_back(c);
    }
}

void refuse(JudgeVerdict& v, const char* code, const std::string& reason) {
    // The first reason wins: a later refusal leaves reason and reason_code as they were, so the
    // earliest check a judge runs names the fault.
    if (!v.reason.empty()) return;
    v.reason_code = code;
    v.reason = reason;
}

void require_every_case(const std::vector<TestCase>& paired, JudgeVerdict& v) {
    if (!v.reason.empty()) return;
    if (v.order.empty()) {
        refuse(v, "no-cases", text::reason_no_cases);
        return;
    }
    // Only counts are compared, not names: an order at least as long as paired accepts. With 3
    // paired and an order of 2, it refuses and names the first paired input missing from the
    // order.
    if (v.order.size() >= paired.size()) {
        v.accepts = true;
        return;
    }
    const std::set<std::string> seen(v.order.begin(), v.order.end());
    std::string first_unseen;
    for (const TestCase& c : paired) {
        if (!seen.count(c.input)) {
            first_unseen = c.input;
            break;
        }
    }
    refuse(v, "fewer-cases",
           text::reason_sees_only + std::to_string(v.order.size()) + text::reason_of_cases +
               std::to_string(paired.size()) + text::reason_first_unseen + first_unseen);
}

double js_number(const std::string& digits) { return std::strtod(digits.c_str(), nullptr); }

std::vector<CodePoint> decode_utf8(const std::string& s) {
    std::vector<CodePoint> out;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length: 0xxxxxxx is 1, 110xxxxx is 2, 1110xxxx is 3 and 11110xxx
        // is 4. A stray continuation byte or 0xF8 and above gives 0, which fails below.
        std::size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        bool ok = len != 0 && i + len <= s.size();
        for (std::size_t k = 1; ok && k < len; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            ok = (c >> 6) == 2;
            cp = (cp << 6) | (c & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        ok = ok && !(len == 2 && cp < 0x80) && !(len == 3 && cp < 0x800) && !(len == 4 && cp < 0x10000) &&
             !(cp >= 0xD800 && cp <= 0xDFFF) && cp <= 0x10FFFF;
        if (!ok) {
            // On failure only one byte is consumed, so each following byte is tried on its own. A
            // truncated "\xE2\x82" yields two U+FFFD entries, at offsets 0 and 1.
            out.push_back({0xFFFD, i, 1});
            ++i;
        } else {
            out.push_back({cp, i, len});
            i += len;
        }
    }
    return out;
}

std::string ending_of(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    // A name without a dot gives "", and "a.tar.GZ" gives "gz".
    return dot == std::string::npos ? "" : lower_ascii(name.substr(dot + 1));
}

bool is_cpp_ending(const std::string& ending) { return ending == "cpp" || ending == "cc" || ending == "cxx"; }

bool planned_cases(const std::vector<TestCase>& packed, const JudgeContext& context, std::vector<TestCase>& out) {
    // The plan must give a file for every planned position. With an empty list or a count mismatch
    // it returns false, and the caller lays out without the plan.
    if (context.planned_files.empty() || context.planned_files.size() != context.subtask_plan.case_order.size()) {
        return false;
    }
    std::map<std::string, const TestCase*> by_input;
    // When inputs repeat, the map keeps the last. A planned file naming an input twice pushes that
    // case twice, which is how a copied case appears again.
    for (const TestCase& c : packed) by_input[c.input] = &c;
    for (const auto& planned : context.planned_files) {
        const auto found = by_input.find(planned.first);
        if (found == by_input.end()) return false;
        out.push_back(*found->second);
    }
    return true;
}

bool scored_planned_cases(const std::vector<TestCase>& packed, const JudgeContext& context, std::vector<TestCase>& out) {
    const SubtaskPlan& plan = context.subtask_plan;
    return (!plan.subtasks.empty() || !plan.case_scores.empty()) && planned_cases(packed, context, out);
}

std::vector<bool> grouped_positions(const SubtaskPlan& plan) {
    std::vector<bool> grouped(plan.case_order.size(), false);
    for (const PlannedSubtask& s : plan.subtasks) {
        // Each position in a subtask must be below case_order.size(), the size of grouped.
        for (const std::size_t p : s.cases) grouped[p] = true;
    }
    return grouped;
}

void keep_names(const std::vector<TestCase>& cases, PackLayout& layout) {
    for (const TestCase& c : cases) {
        layout.files.push_back({c.input, c.input});
        layout.files.push_back({c.output, c.output});
    }
}

void numbered_files(const std::vector<TestCase>& cases, PackLayout& layout) {
    for (std::size_t p = 0; p < cases.size(); ++p) {
        // Numbers follow position, so a case listed twice gets two names, for example 1.in and
        // 2.in.
        const std::string k = std::to_string(p + 1);
        layout.files.push_back({cases[p].input, k + ".in"});
        layout.files.push_back({cases[p].output, k + ".out"});
    }
}

std::string seconds_text(std::uint64_t ms) {
    // For 1500 ms this builds "1" and ".500", then trims the zeros to "1.5". 250 gives "0.25" and
    // 2000 gives "2".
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

std::string limits_yaml(const JudgeContext& context) {
    std::string t;
    // A zero limit counts as not given. The header is written only when at least one limit is set.
    if (context.time_limit_ms || context.memory_limit_mb) t += "limits:\n";
    if (context.time_limit_ms) t += "  time_limit: " + seconds_text(context.time_limit_ms) + "\n";
    if (context.memory_limit_mb) t += "  memory: " + std::to_string(context.memory_limit_mb) + "\n";
    return t;
}

void put_case_as(const TestCase& c, const std::string& stem, PackLayout& layout) {
    layout.files.push_back({c.input, stem + ".in"});
    layout.files.push_back({c.output, stem + ".ans"});
}

void put_cases_outside_groups(const std::vector<TestCase>& cases, const SubtaskPlan& plan, PackLayout& layout) {
    if (plan.subtasks.empty()) {
        for (std::size_t p = 0; p < cases.size(); ++p) {
            put_case_as(cases[p], "data/secret/" + zero_padded(p + 1, cases.size()), layout);
        }
        return;
    }
    const std::vector<bool> grouped = grouped_positions(plan);
    // The samples are the positions no subtask claims. k counts only them, so sample numbers run
    // from 1 without gaps.
    const std::size_t samples = std::count(grouped.begin(), grouped.end(), false);
    std::size_t k = 0;
    for (std::size_t p = 0; p < cases.size(); ++p) {
        if (!grouped[p]) put_case_as(cases[p], "data/sample/" + zero_padded(++k, samples), layout);
    }
}

namespace {

// A subtask's name kept in a folder name when it is plain: letters, digits, '-' and '_'.
bool plain_name(const std::string& name) {
    return !name.empty() && name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_") ==
                                std::string::npos;
}

}  // namespace

std::string group_folder_name(const SubtaskPlan& plan, std::size_t t) {
    const std::string& name = plan.subtasks[t].name;
    // Subtask index 1 of 3 named "small" gets its number followed by "-small". A name holding a
    // space or a dot keeps only the number.
    return zero_padded(t + 1, plan.subtasks.size()) + (plain_name(name) ? "-" + name : "");
}

}  // namespace ovelan::judge::detail
