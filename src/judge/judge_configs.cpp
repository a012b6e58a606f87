// What the judges' configuration files share: scores, padded numbers, YAML scalars, the
// numbered pairs of a folder, and the limits as given. Each judge's own files are written in
// its file of src/judge/judges/.
#include "judge/judge_configs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>

#include "judge/test_data.h"

namespace ovelan::judge {

// The "%.6g" format keeps at most six significant digits and drops trailing zeros, so 40.0 gives
// "40", 33.5 gives "33.5" and 1/3 gives "0.333333"; very large or very small scores switch to
// exponent form such as "1e+07".
std::string score_text(double score) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.6g", score);
    return buffer;
}

// The width is the digit count of `last`: k = 3 and last = 12 give width 2, so "03". A `k` wider
// than `last` (100 of 12) comes back unpadded, since the guard avoids an unsigned underflow.
std::string zero_padded(std::size_t k, std::size_t last) {
    const std::string s = std::to_string(k);
    const std::size_t width = std::to_string(last).size();
    return std::string(width > s.size() ? width - s.size() : 0, '0') + s;
}

// Outputs are first indexed by stem, .out and .ans apart; a later file with the same stem replaces
// an earlier one in its map. Each input is then kept only if its stem has a digit run and some
// output of that stem exists.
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
        // When both exist, the .out wins over the .ans.
        c.output = out != outs.end() ? out->second : answer->second;
        pairs.push_back(c);
    }
    // Stable, so inputs that natural_less ranks equal keep the order of `files`.
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const TestCase& a, const TestCase& b) { return natural_less(a.input, b.input); });
    return pairs;
}

std::string yaml_scalar(const std::string& s) {
    // Plain only for names of letters, digits, _ . - that YAML cannot read as anything else.
    bool plain = !s.empty() && s.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_.-") ==
                                   std::string::npos;
    // A leading '-' or '.' could start a sequence or a number such as ".5". A name made only of
    // digits, '.', '-' and '_' ("12", "1.5", "1_000") could read as a number, so it is quoted.
    plain = plain && s[0] != '-' && s[0] != '.' && s.find_first_not_of("0123456789.-_") != std::string::npos;
    // Compared in lower case (ASCII letters only), so "Yes", "NULL" and "Off" are quoted as well.
    static const std::set<std::string> reserved = {"y", "n", "yes", "no", "on", "off", "true", "false", "null", "nan", "inf"};
    std::string lower;
    for (const char c : s) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (plain && !reserved.count(lower)) return s;
    std::string q = "\"";
    for (const char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        // Inside quotes, '"' and '\\' are escaped. Control bytes and DEL become \xHH, so a tab
        // gives "\x09". Bytes from 0x80 upward pass through unchanged.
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

bool parse_time_limit(const std::string& text, std::uint64_t& ms) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    const std::string unit = lower_ascii(end);
    // Requiring a digit first refuses leading spaces, signs, ".5", and the "inf"/"nan" that strtod
    // also reads. The !(value > 0) test refuses NaN too. The unit must follow the number directly:
    // "2 s" leaves the unit " s" and fails.
    if (end == text.c_str() || !(value > 0) || value > 1e6 || !(text[0] >= '0' && text[0] <= '9')) return false;
    // Without a unit the value is seconds: "1.5" and "1.5s" both give 1500, and "500ms" gives 500.
    if (unit.empty() || unit == "s") ms = static_cast<std::uint64_t>(std::llround(value * 1000));
    else if (unit == "ms") ms = static_cast<std::uint64_t>(std::llround(value));
    else return false;
    // Rounding can leave zero, e.g. "0.0004" gives llround(0.4) = 0, which is refused.
    return ms > 0;
}

bool parse_memory_limit(const std::string& text, std::uint64_t& mb) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    const std::string unit = lower_ascii(end);
    if (end == text.c_str() || !(value > 0) || value > 1e7 || !(text[0] >= '0' && text[0] <= '9')) return false;
    // Fractions round up to whole MiB: "0.5" gives 1, and "1.5g" gives ceil(1536) = 1536.
    if (unit.empty() || unit == "m" || unit == "mb" || unit == "mib") mb = static_cast<std::uint64_t>(std::ceil(value));
    else if (unit == "g" || unit == "gb" || unit == "gib") mb = static_cast<std::uint64_t>(std::ceil(value * 1024));
    else return false;
    return mb > 0;
}

}  // namespace ovelan::judge
