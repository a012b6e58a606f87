#include "judge/yaml_values.h"

namespace ovelan::judge {

const YamlValue* YamlValue::find(const std::string& key) const {
    for (const auto& [k, v] : keys) {
        if (k == key) return &v;
    }
    return nullptr;
}

namespace {

// A line of content: its indentation, its text without comment and trailing blanks.
struct Line {
    std::size_t indent;
    std::string content;
    std::size_t number;
};

// Thrown inside the reader; read_yaml turns it into a fault.
struct Stop {
    std::size_t line;
    std::string fault;
};

// Where the ": " (or a final ":") of a key is in `s`, outside quotes and brackets; npos if none.
std::size_t key_colon(const std::string& s) {
    int depth = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if ((c == '"' || c == '\'') && (i == 0 || depth > 0)) {
            const std::size_t end = quoted_end(s, i);
            if (end == std::string::npos) return std::string::npos;
            i = end - 1;
        } else if (c == '[' || c == '{') {
            ++depth;
        } else if (c == ']' || c == '}') {
            --depth;
        } else if (c == ':' && depth == 0 && (i + 1 == s.size() || s[i + 1] == ' ')) {
            return i;
        }
    }
    return std::string::npos;
}

bool is_item(const std::string& s) { return s == "-" || s.rfind("- ", 0) == 0; }

// A quoted scalar's text: YAML's escapes of double quotes, '' in single quotes.
std::string unquote(const std::string& v, std::size_t number) {
    std::string out;
    if (v[0] == '\'') {
        for (std::size_t i = 1; i + 1 < v.size(); ++i) {
            out += v[i];
            if (v[i] == '\'') ++i;
        }
        return out;
    }
    for (std::size_t i = 1; i + 1 < v.size(); ++i) {
        if (v[i] != '\\') {
            out += v[i];
            continue;
        }
        const char e = v[++i];
        switch (e) {
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case '\\': out += '\\'; break;
            case '"': out += '"'; break;
            case '/': out += '/'; break;
            case '0': out += '\0'; break;
            default: throw Stop{number, "an escape in a quoted value this reader does not follow"};
        }
    }
    return out;
}

// Counts the nesting while a value is read; deeper than any configuration stops the reading,
// which keeps the stack small.
class Depth {
public:
    Depth(int& depth, std::size_t number) : depth_(depth) {
        if (++depth_ > 100) throw Stop{number, "values nested too deep"};
    }
    ~Depth() { --depth_; }
    Depth(const Depth&) = delete;
    Depth& operator=(const Depth&) = delete;

private:
    int& depth_;
};

class Reader {
public:
    explicit Reader(std::vector<Line> lines) : lines_(std::move(lines)) {}

    YamlValue document() {
        if (lines_.empty()) return {};
        YamlValue v = block(lines_[0].indent);
        if (at_ < lines_.size()) throw Stop{lines_[at_].number, "a line indented where no value may start"};
        return v;
    }

private:
    // The block value starting at the current line, whose lines are at `indent`.
    YamlValue block(std::size_t indent) {
        const Depth depth(depth_, lines_[at_].number);
        const Line& first = lines_[at_];
        if (is_item(first.content)) return sequence(indent);
        if (key_colon(first.content) != std::string::npos) return mapping(indent);
        YamlValue v = inline_value(first.content, first.number);
        ++at_;
        return v;
    }

    YamlValue sequence(std::size_t indent) {
        YamlValue seq;
        seq.kind = YamlValue::Kind::sequence;
        seq.line = lines_[at_].number;
        while (at_ < lines_.size() && lines_[at_].indent == indent && is_item(lines_[at_].content)) {
            Line& line = lines_[at_];
            if (line.content == "-") {
                ++at_;
                seq.items.push_back(nested(indent, line.number));
                continue;
            }
            // "- rest": the rest is a value at its own column; the line is read again as it.
            const std::size_t blanks = line.content.find_first_not_of(' ', 1);
            line.indent += blanks;
            line.content.erase(0, blanks);
            seq.items.push_back(block(line.indent));
        }
        return seq;
    }

    YamlValue mapping(std::size_t indent) {
        YamlValue map;
        map.kind = YamlValue::Kind::mapping;
        map.line = lines_[at_].number;
        while (at_ < lines_.size() && lines_[at_].indent == indent && !is_item(lines_[at_].content)) {
            const Line& line = lines_[at_];
            const std::size_t colon = key_colon(line.content);
            if (colon == std::string::npos) throw Stop{line.number, "a line that is no key: value where keys are"};
            std::string key = line.content.substr(0, colon);
            while (!key.empty() && key.back() == ' ') key.pop_back();
            if (!key.empty() && (key[0] == '"' || key[0] == '\'')) key = unquote(key, line.number);
            if (map.find(key) != nullptr) throw Stop{line.number, "a key given twice: " + key};
            std::string rest = line.content.substr(colon + 1);
            rest.erase(0, rest.find_first_not_of(' ') == std::string::npos ? rest.size() : rest.find_first_not_of(' '));
            const std::size_t number = line.number;
            ++at_;
            if (!rest.empty()) {
                map.keys.emplace_back(key, inline_value(rest, number));
            } else if (at_ < lines_.size() && lines_[at_].indent == indent && is_item(lines_[at_].content)) {
                map.keys.emplace_back(key, sequence(indent));  // a sequence at the key's own column
            } else {
                map.keys.emplace_back(key, nested(indent, number));
            }
        }
        return map;
    }

    // The value on the lines after a key or "-" at `indent`: more indented, or null.
    YamlValue nested(std::size_t indent, std::size_t number) {
        if (at_ < lines_.size() && lines_[at_].indent > indent) return block(lines_[at_].indent);
        YamlValue null;
        null.line = number;
        return null;
    }

    // A value written on one line: flow collection, quoted or plain scalar.
    YamlValue inline_value(const std::string& s, std::size_t number) {
        const char c = s[0];
        if (c == '&' || c == '*' || c == '!') throw Stop{number, "anchors, aliases and tags are not read"};
        if (c == '|' || c == '>') throw Stop{number, "block scalars (| >) are not read"};
        std::size_t at = 0;
        YamlValue v = flow(s, at, number, false);
        while (at < s.size() && s[at] == ' ') ++at;
        if (at != s.size()) throw Stop{number, "text after a value"};
        return v;
    }

    // A value of a flow collection (or a whole line when !in_flow), from s[at].
    YamlValue flow(const std::string& s, std::size_t& at, std::size_t number, bool in_flow) {
        const Depth depth(depth_, number);
        while (at < s.size() && s[at] == ' ') ++at;
        YamlValue v;
        v.line = number;
        if (at >= s.size()) return v;
        const char c = s[at];
        if (c == '[' || c == '{') {
            const bool seq = c == '[';
            v.kind = seq ? YamlValue::Kind::sequence : YamlValue::Kind::mapping;
            ++at;
            for (;;) {
                while (at < s.size() && s[at] == ' ') ++at;
                if (at >= s.size()) throw Stop{number, "a flow collection does not close on its line"};
                if (s[at] == (seq ? ']' : '}')) {
                    ++at;
                    return v;
                }
                if (seq) {
                    v.items.push_back(flow(s, at, number, true));
                } else {
                    YamlValue key = flow(s, at, number, true);
                    while (at < s.size() && s[at] == ' ') ++at;
                    if (at >= s.size() || s[at] != ':') throw Stop{number, "a flow mapping entry without ':'"};
                    ++at;
                    v.keys.emplace_back(key.text, flow(s, at, number, true));
                }
                while (at < s.size() && s[at] == ' ') ++at;
                if (at < s.size() && s[at] == ',') ++at;
                else if (at >= s.size() || s[at] != (seq ? ']' : '}')) throw Stop{number, "a flow collection without ','"};
            }
        }
        v.kind = YamlValue::Kind::scalar;
        if (c == '"' || c == '\'') {
            const std::size_t end = quoted_end(s, at);
            if (end == std::string::npos) throw Stop{number, "a quoted value does not close"};
            v.text = unquote(s.substr(at, end - at), number);
            at = end;
            return v;
        }
        std::size_t end = at;
        while (end < s.size()) {
            if (in_flow && (s[end] == ',' || s[end] == ']' || s[end] == '}')) break;
            if (in_flow && s[end] == ':' && (end + 1 == s.size() || s[end + 1] == ' ')) break;
            ++end;
        }
        v.text = s.substr(at, end - at);
        while (!v.text.empty() && v.text.back() == ' ') v.text.pop_back();
        at = end;
        if (v.text == "~" || v.text == "null" || v.text == "Null" || v.text == "NULL") {
            v.kind = YamlValue::Kind::null;
            v.text.clear();
        }
        return v;
    }

    std::vector<Line> lines_;
    std::size_t at_ = 0;
    int depth_ = 0;
};

}  // namespace

YamlReading read_yaml(const std::string& text) {
    YamlReading result;
    try {
        std::vector<Line> lines;
        std::size_t at = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0, number = 0;
        bool seen = false;
        while (at < text.size()) {
            std::size_t eol = text.find('\n', at);
            if (eol == std::string::npos) eol = text.size();
            std::string raw = text.substr(at, eol - at);
            at = eol + 1;
            ++number;
            if (!raw.empty() && raw.back() == '\r') raw.pop_back();
            const std::size_t indent = raw.find_first_not_of(' ');
            if (indent == std::string::npos) continue;
            if (raw[indent] == '\t') {
                if (raw.find_first_not_of(" \t") == std::string::npos) continue;
                throw Stop{number, "a tab in the indentation"};
            }
            bool unclosed = false;
            const std::string content = line_without_comment(raw.substr(indent), unclosed);
            if (unclosed) throw Stop{number, "a quoted value does not close on its line"};
            if (content.empty()) continue;
            if (content == "---" && !seen) continue;
            if (content == "---" || content.rfind("--- ", 0) == 0 || content == "...") {
                throw Stop{number, "several documents are not read"};
            }
            seen = true;
            lines.push_back({indent, content, number});
        }
        result.root = Reader(std::move(lines)).document();
    } catch (const Stop& stop) {
        result.ok = false;
        result.line = stop.line;
        result.fault = stop.fault;
    }
    return result;
}

std::string line_without_comment(const std::string& s, bool& unclosed) {
    unclosed = false;
    bool scalar_start = true;
    std::size_t i = 0;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '#' && (i == 0 || s[i - 1] == ' ' || s[i - 1] == '\t')) break;
        if (scalar_start && (c == '"' || c == '\'')) {
            const std::size_t end = quoted_end(s, i);
            if (end == std::string::npos) {
                unclosed = true;
                return s;
            }
            i = end - 1;
            scalar_start = false;
            continue;
        }
        if (c == ' ' || c == '\t') continue;
        const bool next_blank = i + 1 >= s.size() || s[i + 1] == ' ';
        scalar_start = c == '[' || c == '{' || c == ',' || ((c == ':' || c == '-' || c == '?') && next_blank);
    }
    std::string out = s.substr(0, i);
    while (!out.empty() && (out.back() == ' ' || out.back() == '\t')) out.pop_back();
    return out;
}

std::size_t quoted_end(const std::string& s, std::size_t at) {
    const char q = s[at];
    for (std::size_t i = at + 1; i < s.size(); ++i) {
        if (q == '"' && s[i] == '\\') {
            ++i;
        } else if (s[i] == q) {
            if (q == '\'' && i + 1 < s.size() && s[i + 1] == '\'') {
                ++i;
                continue;
            }
            return i + 1;
        }
    }
    return std::string::npos;
}

}  // namespace ovelan::judge
