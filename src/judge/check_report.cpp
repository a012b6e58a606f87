#include "judge/check_report.h"

#include <cstdio>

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
    };
    for (const auto& [k, t] : table) {
        if (kind == k) return t;
    }
    return "";
}

// At most this many input names of a judge's order are shown in the human report.
constexpr std::size_t kOrderShown = 5;

}  // namespace

int check_status(const CheckResult& result) {
    for (const auto& [name, verdict] : result.judges) {
        if (!verdict.accepts) return 2;
    }
    for (const Problem& p : result.problems) {
        if (p.kind == "unreadable") return 2;
    }
    return result.problems.empty() ? 0 : 1;
}

std::string json_string(const std::string& s) {
    std::string out = "\"";
    for (const char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20 || c == 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

std::string check_json(const CheckResult& result) {
    std::string j = "{\"cases\": [";
    for (std::size_t i = 0; i < result.cases.size(); ++i) {
        const TestCase& c = result.cases[i];
        if (i) j += ", ";
        j += "{\"number\": " + c.number + ", \"input\": " + json_string(c.input) +
             ", \"output\": " + (c.output.empty() ? std::string("null") : json_string(c.output)) + "}";
    }
    j += "],\n \"problems\": [";
    for (std::size_t i = 0; i < result.problems.size(); ++i) {
        const Problem& p = result.problems[i];
        if (i) j += ", ";
        j += "{\"kind\": " + json_string(p.kind);
        // Numbers are written exactly, as JSON numbers of any length.
        if (p.kind == "gap") {
            j += ", \"number\": " + p.number;
        } else {
            j += ", \"file\": " + json_string(p.file);
            if (!p.number.empty()) j += ", \"number\": " + p.number;
        }
        if (p.line != 0) j += ", \"line\": " + std::to_string(p.line);
        if (!p.reason.empty()) j += ", \"reason\": " + json_string(p.reason);
        j += "}";
    }
    j += "],\n \"judges\": {";
    for (std::size_t i = 0; i < result.judges.size(); ++i) {
        const auto& [name, v] = result.judges[i];
        if (i) j += ", ";
        j += json_string(name) + ": {\"accepts\": " + (v.accepts ? "true" : "false");
        if (v.accepts) {
            j += ", \"cases\": " + std::to_string(v.order.size()) + ", \"order\": [";
            for (std::size_t k = 0; k < v.order.size(); ++k) {
                j += (k ? ", " : "") + json_string(v.order[k]);
            }
            j += "]";
        } else {
            j += ", \"reason\": " + json_string(v.reason);
            if (!v.pack_fix.empty()) j += ", \"pack\": " + json_string(v.pack_fix);
        }
        if (!v.config.empty()) j += ", \"config\": " + json_string(v.config);
        j += "}";
    }
    return j + "}}\n";
}

std::string check_text(const CheckResult& result) {
    std::string t;
    if (result.cases.empty()) {
        t += std::string(text::check_no_cases) + "\n";
    } else {
        t += text::check_cases + std::to_string(result.cases.size()) + text::check_case_unit + "（" +
             printable_name(result.cases.front().input) + " … " +
             printable_name(result.cases.back().input) + "）\n";
    }
    if (result.problems.empty()) {
        t += std::string(text::check_no_problems) + "\n";
    } else {
        t += std::string(text::check_problems) + "\n";
        const auto& all = result.problems;
        for (std::size_t i = 0; i < all.size(); ++i) {
            const Problem& p = all[i];
            t += "  ";
            if (p.kind == "gap") {
                // A run of missing numbers on one line: 3-9.
                std::size_t last = i;
                while (last + 1 < all.size() && all[last + 1].kind == "gap" &&
                       all[last + 1].number == next_number(all[last].number)) {
                    ++last;
                }
                t += text::kind_gap + p.number;
                if (last > i) t += "-" + all[last].number;
                i = last;
            } else {
                t += printable_name(p.file);
                t += p.line != 0 ? text::check_line + std::to_string(p.line) + text::check_line_end
                                 : std::string("：");
                t += kind_text(p.kind);
                if (p.kind == "repeated-number") t += p.number;
                if (p.kind == "unreadable") t += printable_name(p.reason);
            }
            t += "\n";
        }
    }
    if (result.judges.empty()) return t;
    t += std::string(text::check_judges) + "\n";
    for (const auto& [name, v] : result.judges) {
        t += "  " + name + std::string(name.size() < 9 ? 9 - name.size() : 1, ' ');
        if (v.accepts) {
            t += text::check_accepts + std::to_string(v.order.size()) + text::check_case_unit +
                 text::check_order;
            for (std::size_t k = 0; k < v.order.size() && k < kOrderShown; ++k) {
                t += (k ? " " : "") + printable_name(v.order[k]);
            }
            if (v.order.size() > kOrderShown) t += " …";
            t += "\n";
        } else {
            t += text::check_rejects + printable_name(v.reason) + "\n";
            t += v.pack_fix.empty() ? std::string(text::check_pack_cannot)
                                    : text::check_pack_would + name + text::check_pack_would_do + v.pack_fix;
            t += "\n";
        }
        if (!v.config.empty()) t += text::check_needs_config + printable_name(v.config) + "\n";
    }
    return t;
}

}  // namespace ovelan::judge
