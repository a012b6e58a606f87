// problem.yaml as DOMjudge reads it. DOMjudge/domjudge webapp/src/Service/ImportProblemService.php
// (commit a023fd3ec375f6baec9a1293dfd2ba12c76a51b2): importZippedProblem hands the file to
// parseYaml, which calls Symfony's Yaml::parse (a ParseException ends the import) and then
// uses name, type (explode(' ', ...), each word one of Problem::$typesToString in
// webapp/src/Entity/Problem.php, else an exception), limits.time_limit (setTimelimit, a
// float), limits.memory and limits.output (1024 * value: a value that is no number throws).
#include "judge/problem_yaml.h"

#include <map>
#include <set>
#include <vector>

#include "judge/check_report.h"
#include "judge/yaml_values.h"
#include "text/judge_texts.h"

namespace ovelan::judge {

namespace {

using Outcome = ProblemYamlReading::Outcome;

// True when the flow collection `v` ([...] or {...}) closes on its line.
bool flow_closed(const std::string& v) {
    int depth = 0;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const char c = v[i];
        if (c == '"' || c == '\'') {
            const std::size_t end = quoted_end(v, i);
            if (end == std::string::npos) return false;
            i = end - 1;
        } else if (c == '[' || c == '{') {
            ++depth;
        } else if (c == ']' || c == '}') {
            --depth;
            if (depth == 0) return i + 1 == v.size();
        }
    }
    return false;
}

// A number as PHP takes a numeric string: optional sign, digits with an optional point and
// exponent, blanks around allowed.
bool is_numeric(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    std::size_t i = s.find_first_not_of(' ');
    if (i == std::string::npos) return false;
    if (s[i] == '+' || s[i] == '-') ++i;
    bool digits = false;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, digits = true;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, digits = true;
    }
    if (!digits) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        const std::size_t from = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
        if (i == from) return false;
    }
    return i == s.size();
}

// A scalar's text: quotes removed (escapes kept as written, enough for the checks here).
std::string scalar_text(const std::string& v) {
    if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'')) return v.substr(1, v.size() - 2);
    return v;
}

// One open block collection: its indentation, whether it is a sequence, the keys of a mapping,
// and the path of the mapping keys leading to it ("limits").
struct Level {
    std::size_t indent;
    bool sequence;
    std::set<std::string> keys;
    std::string path;
};

// What a key's value is, by path: a scalar (with its text), a mapping or a sequence.
struct Value {
    char kind;  // 's', 'm', 'q'
    std::string text;
    std::size_t line;
};

class Reader {
public:
    explicit Reader(const std::string& text) : text_(text) {}

    ProblemYamlReading read() {
        if (!is_utf8(text_)) return stop(Outcome::refused, 0, text::yaml_not_utf8);
        std::size_t at = 0, number = 0;
        if (text_.compare(0, 3, "\xEF\xBB\xBF") == 0) at = 3;
        bool seen_content = false;
        std::size_t block_indent = std::string::npos;  // lines more indented belong to a block scalar
        while (at <= text_.size() && result_.outcome == Outcome::taken) {
            std::size_t eol = text_.find('\n', at);
            if (eol == std::string::npos) eol = text_.size();
            std::string raw = text_.substr(at, eol - at);
            at = eol + 1;
            ++number;
            if (!raw.empty() && raw.back() == '\r') raw.pop_back();
            const std::size_t indent = raw.find_first_not_of(' ');
            if (indent == std::string::npos) continue;  // blank
            if (block_indent != std::string::npos) {
                if (indent > block_indent || raw.find_first_not_of(" \t") == std::string::npos) continue;
                block_indent = std::string::npos;
            }
            if (raw[indent] == '\t') {
                if (raw.find_first_not_of(" \t") == std::string::npos) continue;
                return stop(Outcome::refused, number, text::yaml_tab);
            }
            bool unclosed = false;
            const std::string content = line_without_comment(raw.substr(indent), unclosed);
            if (unclosed) return stop(Outcome::not_read, number, text::yaml_long_quote);
            if (content.empty()) continue;
            if (content == "---" || content.rfind("--- ", 0) == 0 || content == "...") {
                if (!seen_content && content == "---") continue;
                return stop(Outcome::not_read, number, text::yaml_documents);
            }
            seen_content = true;
            line(number, indent, content, block_indent);
        }
        if (result_.outcome == Outcome::taken) check_values();
        return result_;
    }

private:
    ProblemYamlReading stop(Outcome outcome, std::size_t number, const std::string& fault) {
        if (result_.outcome == Outcome::taken) result_ = {outcome, number, fault};
        return result_;
    }

    // One line of content at `indent`.
    void line(std::size_t number, std::size_t indent, const std::string& content, std::size_t& block_indent) {
        const bool item = content == "-" || content.rfind("- ", 0) == 0;
        // A plain value may go on over more indented lines.
        if (continuation_indent_ != std::string::npos && indent > continuation_indent_ && !item &&
            find_colon(content) == std::string::npos) {
            return;
        }
        continuation_indent_ = std::string::npos;
        if (pending_) {
            pending_ = false;
            const Level& parent = levels_.back();
            // A key's value may be a sequence at the key's own indentation.
            const bool same_line_list = !parent.sequence && item && indent == pending_indent_;
            if (indent > pending_indent_ || same_line_list) {
                values_[pending_path_] = {item ? 'q' : 'm', "", pending_line_};
                levels_.push_back({indent, item, {}, item ? "" : pending_path_});
            } else {
                values_[pending_path_] = {'s', "", pending_line_};  // null
            }
        }
        if (levels_.empty()) levels_.push_back({indent, item, {}, ""});
        while (levels_.size() > 1 && (levels_.back().indent > indent ||
                                      (levels_.back().indent == indent && levels_.back().sequence && !item &&
                                       !levels_[levels_.size() - 2].sequence))) {
            levels_.pop_back();
        }
        Level& level = levels_.back();
        if (level.indent != indent) {
            stop(Outcome::refused, number, text::yaml_indentation);
            return;
        }
        if (level.sequence) {
            if (!item) {
                stop(Outcome::refused, number, text::yaml_not_item);
                return;
            }
            const std::size_t rest = content.find_first_not_of(' ', 1);
            if (rest == std::string::npos) {
                open_child(number, indent, "");
                return;
            }
            const std::string r = content.substr(rest);
            if (find_colon(r) != std::string::npos && r[0] != '[' && r[0] != '{' && r[0] != '"' && r[0] != '\'') {
                levels_.push_back({indent + rest, false, {}, ""});
                key_line(number, indent + rest, r, block_indent);
            } else {
                value(number, indent, "", r, block_indent);
            }
            return;
        }
        if (item) {
            stop(Outcome::refused, number, text::yaml_not_key);
            return;
        }
        key_line(number, indent, content, block_indent);
    }

    // Where the colon after a mapping key is (quoted or plain key), or npos.
    static std::size_t find_colon(const std::string& c) {
        std::size_t from = 0;
        if (c[0] == '"' || c[0] == '\'') {
            from = quoted_end(c, 0);
            if (from == std::string::npos) return std::string::npos;
            return from < c.size() && c[from] == ':' && (from + 1 == c.size() || c[from + 1] == ' ') ? from
                                                                                                       : std::string::npos;
        }
        if (c[0] == '[' || c[0] == '{') return std::string::npos;
        for (std::size_t i = 0; i < c.size(); ++i) {
            if (c[i] == ':' && (i + 1 == c.size() || c[i + 1] == ' ')) return i;
        }
        return std::string::npos;
    }

    void key_line(std::size_t number, std::size_t indent, const std::string& content, std::size_t& block_indent) {
        const std::size_t colon = find_colon(content);
        if (colon == std::string::npos) {
            stop(Outcome::refused, number, text::yaml_not_key);
            return;
        }
        const std::string key = scalar_text(content.substr(0, colon));
        Level& level = levels_.back();
        if (!level.keys.insert(key).second) {
            stop(Outcome::refused, number, text::yaml_duplicate_key + key);
            return;
        }
        const std::string path = level.path.empty() ? key : level.path + "." + key;
        const std::size_t v = content.find_first_not_of(' ', colon + 1);
        value(number, indent, path, v == std::string::npos ? "" : content.substr(v), block_indent);
    }

    // A mapping key's value (`path` empty for a sequence item), on the key's line.
    void value(std::size_t number, std::size_t indent, const std::string& path, const std::string& v,
               std::size_t& block_indent) {
        if (v.empty()) {
            open_child(number, indent, path);
            return;
        }
        const char c = v[0];
        if (c == '|' || c == '>') {
            block_indent = indent;
            if (!path.empty()) values_[path] = {'s', "", number};
            return;
        }
        if (c == '&' || c == '*' || c == '!') {
            stop(Outcome::not_read, number, text::yaml_anchor);
            return;
        }
        if (c == '@' || c == '`' || c == '%') {
            stop(Outcome::refused, number, text::yaml_reserved + std::string(1, c));
            return;
        }
        if (c == '[' || c == '{') {
            if (!flow_closed(v)) stop(Outcome::not_read, number, text::yaml_long_flow);
            else if (!path.empty()) values_[path] = {c == '[' ? 'q' : 'm', v, number};
            return;
        }
        if (c == '"' || c == '\'') {
            if (quoted_end(v, 0) != v.size()) {
                stop(Outcome::refused, number, text::yaml_after_quote);
                return;
            }
        } else {
            if (v.find(": ") != std::string::npos || v.back() == ':') {
                stop(Outcome::refused, number, text::yaml_colon);
                return;
            }
            continuation_indent_ = indent;
        }
        if (!path.empty()) values_[path] = {'s', v, number};
    }

    void open_child(std::size_t number, std::size_t indent, const std::string& path) {
        pending_ = true;
        pending_line_ = number;
        pending_indent_ = indent;
        pending_path_ = path;
    }

    // The importer's use of the values.
    void check_values() {
        if (pending_ && !pending_path_.empty()) values_[pending_path_] = {'s', "", pending_line_};
        const auto type = values_.find("type");
        if (type != values_.end()) {
            if (type->second.kind != 's') {
                stop(Outcome::refused, type->second.line, text::yaml_type_not_text);
                return;
            }
            static const std::set<std::string> known = {"pass-fail", "scoring", "multi-pass", "interactive",
                                                        "submit-answer"};
            const std::string t = scalar_text(type->second.text);
            std::size_t at = 0;
            while (!t.empty()) {
                const std::size_t space = t.find(' ', at);
                const std::string word = t.substr(at, space == std::string::npos ? std::string::npos : space - at);
                if (!known.count(word)) {
                    stop(Outcome::refused, type->second.line, text::yaml_unknown_type + word);
                    return;
                }
                if (space == std::string::npos) break;
                at = space + 1;
            }
        }
        for (const char* key : {"limits.time_limit", "limits.memory", "limits.output"}) {
            const auto found = values_.find(key);
            if (found == values_.end()) continue;
            const Value& v = found->second;
            const std::string t = scalar_text(v.text);
            const bool null_or_bool = v.kind == 's' && (t.empty() || t == "~" || t == "null" || t == "Null" ||
                                                       t == "NULL" || t == "true" || t == "false");
            if (v.kind != 's' || (!null_or_bool && !is_numeric(t))) {
                stop(Outcome::refused, v.line, text::yaml_not_number + std::string(key));
                return;
            }
        }
    }

    const std::string& text_;
    ProblemYamlReading result_;
    std::vector<Level> levels_;
    std::map<std::string, Value> values_;
    bool pending_ = false;
    std::size_t pending_indent_ = 0, pending_line_ = 0;
    std::string pending_path_;
    std::size_t continuation_indent_ = std::string::npos;
};

}  // namespace

ProblemYamlReading read_problem_yaml(const std::string& text) { return Reader(text).read(); }

}  // namespace ovelan::judge
