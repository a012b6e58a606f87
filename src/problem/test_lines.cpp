// Test lines: splitting, their parts and their seeds.
#include "problem/test_lines.h"

#include <cstdlib>

namespace ovelan::problem {

bool split_command_line(const std::string& line, std::vector<std::string>& words) {
    words.clear();
    std::string word;
    bool in_word = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == ' ' || c == '\t') {
            if (in_word) words.push_back(word);
            word.clear();
            in_word = false;
        } else if (c == '\\') {
            if (++i == line.size()) return false;
            word += line[i];
            in_word = true;
        } else if (c == '\'') {
            const std::size_t close = line.find('\'', i + 1);
            if (close == std::string::npos) return false;
            word.append(line, i + 1, close - i - 1);
            i = close;
            in_word = true;
        } else if (c == '"') {
            // Inside double quotes a backslash escapes only what a shell lets it escape there.
            for (++i;; ++i) {
                if (i >= line.size()) return false;
                if (line[i] == '"') break;
                if (line[i] == '\\' && i + 1 < line.size() &&
                    std::string("\"\\$`").find(line[i + 1]) != std::string::npos) {
                    ++i;
                }
                word += line[i];
            }
            in_word = true;
        } else {
            word += c;
            in_word = true;
        }
    }
    if (in_word) words.push_back(word);
    return true;
}

LineFault parse_test_line(const std::string& line, TestLine& out) {
    out = TestLine{};
    std::vector<std::string> words;
    if (!split_command_line(line, words)) return LineFault::unsplittable;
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
    // Polygon's "> $" (also written ">$") names the next case, which is where output goes anyway.
    if (words.size() >= 2 && words[words.size() - 2] == ">" && words.back() == "$") {
        words.resize(words.size() - 2);
    } else if (!words.empty() && words.back() == ">$") {
        words.pop_back();
    }
    if (words.empty()) return LineFault::empty;
    for (const std::string& w : words) {
        if (!w.empty() && (w[0] == '>' || w == "<" || w == "|")) return LineFault::redirection;
    }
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
