/*
 * Turns a CheckResult into the three outputs of `ovelan check`: the exit status, one JSON object
 * and the human report. check_status weighs the judges, problems, subtask losses and files not
 * taken. check_json and verdict_json build JSON by joining strings, and every string value passes
 * through json_string, which uses utf8_sequence to keep valid multibyte characters and replace bad
 * bytes. check_text writes its sections in a fixed order (cases, problems, files not taken,
 * judges, subtasks) and ends with next_steps_text, with names passed through printable_name.
 */
#include "judge/check_report.h"

#include <cstdio>
#include <map>

#include "judge/check_problems.h"
#include "text/judge_texts.h"
#include "text/printable.h"

namespace ovelan::judge {

namespace {

// At most this many input names of a judge's order are shown in the human report.
constexpr std::size_t kOrderShown = 5;

}  // namespace

// Returns 2 at the first rejecting named judge or unreadable problem; every other finding only
// sets `warned`, so the scan goes on.
int check_status(const CheckResult& result) {
    bool warned = false;
    for (const auto& [name, verdict] : result.judges) {
        if (result.judges_named && !verdict.accepts) return 2;
        // A warning from a judge only counts when judges were named; listed judges never raise the
        // status.
        warned = warned || (result.judges_named && accepts_with_warning(verdict));
    }
    for (const Problem& p : result.problems) {
        if (p.kind == "unreadable") return 2;
    }
    // A judge asked for by name that cannot express the subtasks as written is a warning.
    for (const auto& [name, losses] : result.subtask_losses) warned = warned || (result.judges_named && !losses.empty());
    // Only these four reasons count as warnings; a file not taken for any other reason leaves the
    // status unchanged.
    for (const NotTaken& n : result.not_taken) {
        warned = warned || n.reason == NotTakenReason::no_answer || n.reason == NotTakenReason::no_input ||
                 n.reason == NotTakenReason::not_a_case || n.reason == NotTakenReason::not_in_group;
    }
    // Any problem gives 1, even one that is neither unreadable nor a gap.
    return result.problems.empty() && !warned ? 0 : 1;
}

// The length of the valid UTF-8 sequence at `at`, or 0 when the byte there starts none.
std::size_t utf8_sequence(const std::string& s, std::size_t at) {
    const auto b = static_cast<unsigned char>(s[at]);
    // The lead byte picks the length: 0xxxxxxx gives 1, 110xxxxx gives 2, 1110xxxx gives 3,
    // 11110xxx gives 4. A continuation byte (10xxxxxx) or 0xF8 and above gives 0. For example,
    // 0xE4 >> 4 == 14, so it starts a 3-byte sequence.
    const std::size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    // A sequence cut short by the end of the string is invalid.
    if (len == 0 || at + len > s.size()) return 0;
    std::uint32_t cp = len == 1 ? b : len == 2 ? (b & 0x1Fu) : len == 3 ? (b & 0x0Fu) : (b & 0x07u);
    for (std::size_t k = 1; k < len; ++k) {
        const auto c = static_cast<unsigned char>(s[at + k]);
        // Each byte after the lead must have the form 10xxxxxx; its low six bits are shifted into
        // the code point.
        if ((c >> 6) != 2) return 0;
        cp = (cp << 6) | (c & 0x3Fu);
    }
    // Rejects overlong forms. For example, C0 80 decodes to 0 with length 2 and is refused.
    // Surrogates and values above U+10FFFF are refused too.
    const bool overlong = (len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000);
    return overlong || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF ? 0 : len;
}

bool is_utf8(const std::string& s) {
    // Steps by whole sequences, so an empty string is valid.
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t len = utf8_sequence(s, i);
        if (len == 0) return false;
        i += len;
    }
    return true;
}

std::string json_string(const std::string& s) {
    std::string out = "\"";
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char ch = s[i];
        const auto c = static_cast<unsigned char>(ch);
        // An invalid lead byte is replaced by one U+FFFD, and the scan resumes at the very next
        // byte. A broken 3-byte sequence can therefore yield several replacements.
        const std::size_t len = utf8_sequence(s, i);
        if (len == 0) {
            out += "\xEF\xBF\xBD";  // U+FFFD
        } else if (len > 1) {
            out.append(s, i, len);
            // Skips the continuation bytes; the loop's own ++i moves past the last one.
            i += len - 1;
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c == '\n') {
            out += "\\n";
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
        // The case number is written unquoted as a JSON number. An empty output is written as
        // null.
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
        // A line of 0 means the problem has no line, so the key is left out.
        if (p.line != 0) j += ", \"line\": " + std::to_string(p.line);
        if (!p.reason.empty()) j += ", \"reason\": " + json_string(p.reason);
        if (!p.same_as.empty()) j += ", \"same_as\": " + json_string(p.same_as);
        j += "}";
    }
    j += "],\n \"judges\": {";
    for (std::size_t i = 0; i < result.judges.size(); ++i) {
        // Judges become object keys in the order they were asked.
        j += (i ? ", " : "") + json_string(result.judges[i].first) + ": " + verdict_json(result.judges[i].second);
    }
    j += "}";
    // The "not_taken" and "subtasks" keys appear only when they have entries.
    if (!result.not_taken.empty()) {
        j += ",\n \"not_taken\": [";
        for (std::size_t i = 0; i < result.not_taken.size(); ++i) {
            const NotTaken& n = result.not_taken[i];
            j += (i ? ", " : "") + std::string("{\"file\": ") + json_string(n.path) + ", \"code\": " +
                 json_string(not_taken_code(n.reason)) + ", \"text\": " + json_string(not_taken_reason_text(n.reason)) + "}";
        }
        j += "]";
    }
    if (!result.subtask_losses.empty()) {
        j += ",\n \"subtasks\": {";
        for (std::size_t i = 0; i < result.subtask_losses.size(); ++i) {
            const auto& [name, losses] = result.subtask_losses[i];
            // "as_written" is true exactly when the judge loses nothing.
            j += (i ? ", " : "") + json_string(name) + ": {\"as_written\": " + (losses.empty() ? "true" : "false") +
                 ", \"losses\": [";
            for (std::size_t k = 0; k < losses.size(); ++k) {
                j += (k ? ", " : "") + std::string("{\"code\": ") + json_string(subtask_loss_code(losses[k])) +
                     ", \"text\": " + json_string(subtask_loss_text(losses[k])) + "}";
            }
            j += "]}";
        }
        j += "}";
    }
    return j + "}\n";
}

std::string verdict_json(const JudgeVerdict& v) {
    std::string j = std::string("{\"accepts\": ") + (v.accepts ? "true" : "false");
    if (v.accepts) {
        // For an accepting verdict, "cases" is the length of its order.
        j += ", \"cases\": " + std::to_string(v.order.size()) + ", \"order\": [";
        for (std::size_t k = 0; k < v.order.size(); ++k) j += (k ? ", " : "") + json_string(v.order[k]);
        j += "]";
    } else {
        j += ", \"reason\": {\"code\": " + json_string(v.reason_code) + ", \"text\": " + json_string(v.reason) + "}";
        // "pack" is written only for a rejecting verdict that pack could satisfy.
        if (!v.pack_fix.empty()) j += ", \"pack\": " + json_string(v.pack_fix);
    }
    j += ", \"warnings\": [";
    for (std::size_t k = 0; k < v.warnings.size(); ++k) {
        j += std::string(k ? ", " : "") + "{\"code\": " + json_string(v.warnings[k].code) +
             ", \"text\": " + json_string(v.warnings[k].text) + "}";
    }
    j += "]";
    if (!v.config.file.empty()) {
        j += ", \"config\": {\"file\": " + json_string(v.config.file) + ", \"text\": " + json_string(v.config.text) + "}";
    }
    return j + "}";
}

std::string verdict_text(const std::string& name, const JudgeVerdict& v, bool full_config) {
    // Pads the name to a 9-column field; a name of 9 bytes or more is followed by one space. For
    // example, "uoj" gets 6 spaces.
    std::string t = "  " + name + std::string(name.size() < 9 ? 9 - name.size() : 1, ' ');
    if (v.accepts) {
        t += (accepts_with_warning(v) ? text::check_accepts_warned : text::check_accepts) + std::to_string(v.order.size()) + text::check_case_unit + text::check_order;
        for (std::size_t k = 0; k < v.order.size() && k < kOrderShown; ++k) {
            t += (k ? " " : "") + printable_name(v.order[k]);
        }
        // With more than kOrderShown inputs, only the first five are shown, followed by an
        // ellipsis.
        if (v.order.size() > kOrderShown) t += " …";
        t += "\n";
    } else {
        t += text::check_rejects + printable_name(v.reason) + "\n";
        t += v.pack_fix.empty() ? std::string(text::check_pack_cannot)
                                : text::check_pack_would + name + text::check_pack_would_do + v.pack_fix;
        t += "\n";
    }
    for (const JudgeNote& w : v.warnings) t += text::check_warning + printable_name(w.text) + "\n";
    if (!v.config.file.empty()) {
        t += text::check_needs_config + printable_name(v.config.file);
        // Without full_config, only the file name and a pointer naming the judge are shown.
        // Starting `at` at the text's size makes the loop below print nothing.
        t += full_config ? "\n" : text::check_config_with_judge + name + "）\n";
        std::size_t at = full_config ? 0 : v.config.text.size();
        // Each line of the configuration is printed indented by six spaces. For a text "a\nb\n",
        // the loop prints "a" and "b", then `at` reaches the size and no empty line follows.
        while (at < v.config.text.size()) {
            std::size_t eol = v.config.text.find('\n', at);
            if (eol == std::string::npos) eol = v.config.text.size();
            t += "      " + printable_name(v.config.text.substr(at, eol - at)) + "\n";
            at = eol + 1;
        }
    }
    return t;
}

std::string not_taken_text(const std::vector<NotTaken>& files) {
    // std::map groups the paths by reason in the enum's order; within a reason, the paths keep
    // their given order.
    std::map<NotTakenReason, std::vector<std::string>> by_reason;
    for (const NotTaken& n : files) by_reason[n.reason].push_back(n.path);
    std::string t;
    for (const auto& [reason, paths] : by_reason) {
        t += std::string(text::package_not_taken) + not_taken_reason_text(reason) + "）：";
        for (std::size_t i = 0; i < paths.size(); ++i) t += (i ? "、" : "") + printable_name(paths[i]);
        t += "\n";
    }
    return t;
}

std::string check_text(const CheckResult& result) {
    std::string t;
    if (result.cases.empty()) {
        t += std::string(text::check_no_cases) + "\n";
    } else {
        // Shows the count and the first and last case inputs as they stand in result.cases.
        t += text::check_cases + std::to_string(result.cases.size()) + text::check_case_unit + "（" +
             printable_name(result.cases.front().input) + " … " +
             printable_name(result.cases.back().input) + "）\n";
    }
    if (result.problems.empty()) {
        t += std::string(text::check_no_problems) + "\n";
    } else {
        t += std::string(text::check_problems) + "\n";
        t += problems_text(result.problems);
    }
    t += not_taken_text(result.not_taken);
    if (!result.judges.empty()) {
        t += std::string(text::check_judges) + "\n";
        // The full configuration text is shown only when judges were named.
        for (const auto& [name, v] : result.judges) t += verdict_text(name, v, result.judges_named);
    }
    if (!result.subtask_losses.empty()) {
        t += text::check_subtasks + printable_name(result.subtasks_from) + text::check_subtasks_per_judge + "\n";
        for (const auto& [name, losses] : result.subtask_losses) {
            t += "  " + name + "：";
            if (losses.empty()) t += text::check_subtasks_as_written;
            // A judge's losses are joined by "；" on one line.
            for (std::size_t k = 0; k < losses.size(); ++k) t += (k ? "；" : "") + std::string(subtask_loss_text(losses[k]));
            t += "\n";
        }
    }
    // The next steps always close the report; next_steps_text is empty when no step applies.
    return t + next_steps_text(result);
}

const char* subtask_loss_code(SubtaskLoss loss) {
    switch (loss) {
        case SubtaskLoss::dependencies_copied: return "dependencies-copied";
        case SubtaskLoss::partial_dependency_copied: return "partial-dependency-copied";
        case SubtaskLoss::shared_cases_copied: return "shared-cases-copied";
        case SubtaskLoss::scores_per_case: return "scores-per-case";
        case SubtaskLoss::partial_scores_lost: return "partial-scores-lost";
        case SubtaskLoss::no_checker_upload: return "no-checker-upload";
        case SubtaskLoss::checker_not_packed: return "checker-not-packed";
        case SubtaskLoss::set_in_editor: return "set-in-editor";
    }
    // Reached only for a value outside the listed enumerators.
    return "";
}

const char* subtask_loss_text(SubtaskLoss loss) {
    switch (loss) {
        case SubtaskLoss::dependencies_copied: return text::loss_dependencies_copied;
        case SubtaskLoss::partial_dependency_copied: return text::loss_partial_dependency_copied;
        case SubtaskLoss::shared_cases_copied: return text::loss_shared_cases_copied;
        case SubtaskLoss::scores_per_case: return text::loss_scores_per_case;
        case SubtaskLoss::partial_scores_lost: return text::loss_partial_scores_lost;
        case SubtaskLoss::no_checker_upload: return text::loss_no_checker_upload;
        case SubtaskLoss::checker_not_packed: return text::loss_checker_not_packed;
        case SubtaskLoss::set_in_editor: return text::loss_set_in_editor;
    }
    return "";
}

}  // namespace ovelan::judge
