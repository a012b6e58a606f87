// Test lines: splitting, their parts and their seeds.
#include "problem/test_lines.h"

#include <cstdlib>

namespace ovelan::problem {

namespace {

bool is_shell_operator(char c) {
    return c == ';' || c == '|' || c == '&' || c == '<' || c == '>';
}

// "$" or decimal digits: what may follow Polygon's `>`.
bool is_target(const std::string& s) {
    return s == "$" || (!s.empty() && s.find_first_not_of("0123456789") == std::string::npos);
}

}  // namespace

SplitFault split_words(const std::string& line, SplitLine& out) {
    out = SplitLine{};
    // Each word, with whether it was written bare (nothing quoted or escaped) and whether an
    // unquoted shell operator is in it.
    struct Word {
        std::string text;
        bool bare = true;
        bool has_operator = false;
    };
    std::vector<Word> words;
    Word word;
    bool in_word = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == ' ' || c == '\t') {
            if (in_word) words.push_back(word);
            word = Word{};
            in_word = false;
        } else if (c == '#' && !in_word) {
            break;  // a comment, to the end of the line
        } else if (c == '\\') {
            if (++i == line.size()) return SplitFault::unclosed;
            word.text += line[i];
            word.bare = false;
            in_word = true;
        } else if (c == '\'') {
            const std::size_t close = line.find('\'', i + 1);
            if (close == std::string::npos) return SplitFault::unclosed;
            word.text.append(line, i + 1, close - i - 1);
            word.bare = false;
            i = close;
            in_word = true;
        } else if (c == '"') {
            // Inside double quotes a backslash escapes only what a shell lets it escape there.
            for (++i;; ++i) {
                if (i >= line.size()) return SplitFault::unclosed;
                if (line[i] == '"') break;
                if (line[i] == '\\' && i + 1 < line.size() &&
                    std::string("\"\\$`").find(line[i + 1]) != std::string::npos) {
                    ++i;
                }
                word.text += line[i];
            }
            word.bare = false;
            in_word = true;
        } else {
            word.text += c;
            word.has_operator = word.has_operator || is_shell_operator(c);
            in_word = true;
        }
    }
    if (in_word) words.push_back(word);

    // Polygon's final "> $" or "> N", as two words or one.
    const std::size_t n = words.size();
    if (n >= 2 && words[n - 2].bare && words[n - 2].text == ">" && words[n - 1].bare && is_target(words[n - 1].text)) {
        out.target = words[n - 1].text;
        words.resize(n - 2);
    } else if (n >= 1 && words[n - 1].bare && words[n - 1].text.size() > 1 && words[n - 1].text[0] == '>' &&
               is_target(words[n - 1].text.substr(1))) {
        out.target = words[n - 1].text.substr(1);
        words.pop_back();
    }
    for (Word& w : words) {
        if (w.has_operator) return SplitFault::shell_operator;
        out.words.push_back(std::move(w.text));
    }
    return SplitFault::none;
}

bool split_command_line(const std::string& line, std::vector<std::string>& words) {
    SplitLine split;
    if (split_words(line, split) != SplitFault::none || !split.target.empty()) return false;
    words = std::move(split.words);
    return true;
}

LineFault parse_test_line(const std::string& line, TestLine& out) {
    out = TestLine{};
    SplitLine split;
    switch (split_words(line, split)) {
        case SplitFault::none: break;
        case SplitFault::unclosed: return LineFault::unsplittable;
        case SplitFault::shell_operator: return LineFault::redirection;
    }
    // Polygon's "> $" names the next case, which is where the output goes anyway; a case of
    // its own (`> N`) has no place here, where cases are numbered in order.
    if (!split.target.empty() && split.target != "$") return LineFault::redirection;
    std::vector<std::string>& words = split.words;
    std::size_t first = 0;
    if (!words.empty() && words[0] == "repeat") {
        const std::string count = words.size() > 1 ? words[1] : "";
        if (count.empty() || count.size() > 6 || count.find_first_not_of("0123456789") != std::string::npos) {
            return LineFault::bad_repeat;
        }
        out.repeat = static_cast<std::size_t>(std::strtoul(count.c_str(), nullptr, 10));
        if (out.repeat < 1 || out.repeat > 100000) return LineFault::bad_repeat;
        first = 2;
    }
    words.erase(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(first));
    if (words.empty()) return LineFault::empty;
    if (words[0] == "copy") {
        if (words.size() != 2 || first != 0) return LineFault::bad_copy;
        out.copy = true;
        words.erase(words.begin());
    }
    out.words = std::move(words);
    return LineFault::none;
}

std::uint64_t case_seed(const std::string& salt, const std::string& line, std::size_t repeat) {
    // FNV-1a over the three parts, each ended by a zero byte so that no two splits collide,
    // then folded into 31 bits (never 0).
    std::uint64_t hash = 14695981039346656037ull;
    auto add = [&](const std::string& s) {
        for (const char c : s + '\0') {
            hash ^= static_cast<unsigned char>(c);
            hash *= 1099511628211ull;
        }
    };
    add(salt);
    add(line);
    add(std::to_string(repeat));
    const std::uint64_t folded = (hash ^ (hash >> 31) ^ (hash >> 62)) & 0x7fffffffu;
    return folded == 0 ? 1 : folded;
}

std::vector<std::string> with_seed(std::vector<std::string> words, std::uint64_t seed) {
    const std::string value = std::to_string(seed);
    for (std::string& w : words) {
        for (std::size_t at = w.find("{seed}"); at != std::string::npos; at = w.find("{seed}", at + value.size())) {
            w.replace(at, 6, value);
        }
    }
    return words;
}

}  // namespace ovelan::problem
