#include "judge/check_problems.h"

#include <map>

#include "judge/test_data.h"
#include "text/judge_texts.h"
#include "text/printable.h"

namespace ovelan::judge {

namespace {

const char* kind_text(const std::string& kind) {
    static const std::pair<const char*, const char*> table[] = {
        {"missing-output", text::kind_missing_output},
        {"missing-input", text::kind_missing_input},
        {"two-outputs", text::kind_two_outputs},
        {"gap", text::kind_gap},
        {"empty-input", text::kind_empty_input},
        {"empty-output", text::kind_empty_output},
        {"no-number", text::kind_no_number},
        {"several-numbers", text::kind_several_numbers},
        {"repeated-number", text::kind_repeated_number},
        {"unreadable", text::kind_unreadable},
        {"duplicate-input", text::kind_duplicate_input},
        {"crlf", text::kind_crlf},
        {"no-final-newline", text::kind_no_final_newline},
        {"trailing-blank", text::kind_trailing_blank},
        {"bom", text::kind_bom},
        {"utf16", text::kind_utf16},
        {"nul", text::kind_nul},
        {"non-ascii", text::kind_non_ascii},
        {"name-encoding", text::kind_name_encoding},
        {"nested-entry", text::kind_nested_entry},
        {"duplicate-entry", text::kind_duplicate_entry},
        {"leftover-temporary", text::kind_leftover_temporary},
    };
    for (const auto& [k, t] : table) {
        if (kind == k) return t;
    }
    return "";
}

// Kinds whose lines differ only in the file: a reason, a number or an earlier input makes
// each of the others a line of its own.
bool groupable(const std::string& kind) {
    return kind != "gap" && kind != "unreadable" && kind != "repeated-number" && kind != "duplicate-input";
}

// One problem on a line of its own, without the indent and the line end.
std::string single_line(const Problem& p) {
    std::string t = printable_name(p.file);
    t += p.line != 0 ? text::check_line + std::to_string(p.line) + text::check_line_end : std::string("：");
    if (p.kind == "duplicate-input" && !p.same_as.empty()) {
        return t + text::check_same_as + printable_name(p.same_as) + text::check_same_as_end;
    }
    t += kind_text(p.kind);
    if (p.kind == "repeated-number") t += p.number;
    if (p.kind == "unreadable") t += printable_name(p.reason);
    return t;
}

// The fix flag that repairs a kind of fault, or null when fix cannot.
const char* fix_flag(const std::string& kind) {
    if (kind == "crlf") return "--lf";
    if (kind == "no-final-newline") return "--final-newline";
    if (kind == "trailing-blank") return "--trim";
    if (kind == "bom") return "--bom";
    if (kind == "utf16") return "--utf8";
    return nullptr;
}

}  // namespace

std::string problems_text(const std::vector<Problem>& all) {
    // The problems of each groupable kind, by kind, to find the kinds that fill a line.
    std::map<std::string, std::vector<const Problem*>> by_kind;
    for (const Problem& p : all) {
        if (groupable(p.kind)) by_kind[p.kind].push_back(&p);
    }
    std::string t;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Problem& p = all[i];
        if (p.kind == "gap") {
            // A run of missing numbers on one line: 3-9.
            std::size_t last = i;
            while (last + 1 < all.size() && all[last + 1].kind == "gap" &&
                   all[last + 1].number == next_number(all[last].number)) {
                ++last;
            }
            t += "  " + std::string(text::kind_gap) + p.number;
            if (last > i) t += "-" + all[last].number;
            t += "\n";
            i = last;
            continue;
        }
        const auto group = by_kind.find(p.kind);
        if (group == by_kind.end() || group->second.size() < kGroupFrom) {
            t += "  " + single_line(p) + "\n";
            continue;
        }
        if (group->second.front() != &p) continue;  // listed on the kind's line already
        const std::vector<const Problem*>& members = group->second;
        t += "  " + std::string(kind_text(p.kind)) + "：";
        for (std::size_t k = 0; k < members.size() && k < kGroupNamesShown; ++k) {
            if (k) t += text::name_separator;
            t += printable_name(members[k]->file);
            if (members[k]->line > 1) {
                t += text::check_group_line + std::to_string(members[k]->line) + text::check_group_line_end;
            }
        }
        t += members.size() > kGroupNamesShown ? text::check_group_more : text::check_group_all;
        t += std::to_string(members.size()) + text::check_group_files + "\n";
    }
    return t;
}

std::string shell_word(const std::string& word) {
    bool plain = !word.empty(), unsafe_in_double = false;
    for (const char ch : word) {
        const auto c = static_cast<unsigned char>(ch);
        const bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!alnum && c < 0x80 && std::string("._/:@%+=,-").find(ch) == std::string::npos) plain = false;
        if (ch == '"' || ch == '$' || ch == '`' || ch == '\\' || ch == '!') unsafe_in_double = true;
    }
    if (plain) return word;
    if (!unsafe_in_double) return "\"" + word + "\"";
    std::string quoted = "'";
    for (const char ch : word) quoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return quoted + "'";
}

std::string next_steps_text(const CheckResult& result) {
    if (result.from_archive || result.package) return "";
    // DIR after the options; "--" first when it looks like one.
    std::string dir;
    if (!result.dir_argument.empty()) {
        dir = (result.dir_argument[0] == '-' ? " -- " : " ") + printable_name(shell_word(result.dir_argument));
    }
    std::vector<std::string> steps;
    // fix leaves a file with NUL bytes as it is, so none of its faults count.
    std::map<std::string, bool> binary;
    for (const Problem& p : result.problems) {
        if (p.kind == "nul") binary[p.file] = true;
    }
    static const char* const kFlagOrder[] = {"--lf", "--final-newline", "--trim", "--bom", "--utf8"};
    std::map<std::string, bool> needed;
    std::size_t fixable = 0;
    for (const Problem& p : result.problems) {
        const char* flag = fix_flag(p.kind);
        if (flag == nullptr || binary.count(p.file)) continue;
        needed[flag] = true;
        ++fixable;
    }
    // Every run of fix removes the leftover temporary files.
    std::size_t leftovers = 0;
    for (const Problem& p : result.problems) leftovers += p.kind == "leftover-temporary" ? 1 : 0;
    if (fixable > 0 || leftovers > 0) {
        std::string fix = "ovelan fix";
        for (const char* flag : kFlagOrder) {
            if (needed.count(flag)) fix += std::string(" ") + flag;
        }
        fix += dir;
        if (fixable > 0) fix += text::check_fix_repairs + std::to_string(fixable) + text::check_fix_unit;
        if (leftovers > 0) {
            fix += (fixable > 0 ? text::fix_separator : " ") + std::string(text::check_fix_removes) +
                   std::to_string(leftovers) + text::check_fix_removes_unit;
        }
        steps.push_back(fix);
    }
    for (const auto& [name, v] : result.judges) {
        const bool packable = v.accepts ? result.judges_named : !v.pack_fix.empty();
        if (!packable || !result.packs_accepted.count(name)) continue;
        steps.push_back("ovelan pack --judge " + name + dir + text::check_pack_makes + name + text::check_pack_makes_end);
    }
    if (steps.empty()) return "";
    std::string t = std::string(text::check_next_steps) + "\n";
    for (const std::string& s : steps) t += "  " + s + "\n";
    return t;
}

}  // namespace ovelan::judge
