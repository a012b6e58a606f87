#include "judge/judges.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <locale>
#include <map>
#include <regex>
#include <set>
#include <tuple>

#include "judge/check_report.h"
#include "judge/judge_configs.h"
#include "judge/problem_yaml.h"
#include "judge/test_data.h"
#include "judge/yaml_values.h"
#include "text/judge_texts.h"

namespace ovelan::judge {

namespace {

bool ends_with(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

bool starts_with(const std::string& s, const std::string& head) { return s.compare(0, head.size(), head) == 0; }

// The names of the entries, for looking up an input's output.
std::set<std::string> name_set(const std::vector<ArchiveEntry>& entries) {
    std::set<std::string> names;
    for (const ArchiveEntry& e : entries) names.insert(e.name);
    return names;
}

// The archive as this tool's own rule (test_data.h) sees it: its cases in natural order, the
// problems of pairing and numbering, and the cases that have an output.
struct OwnReading {
    std::vector<TestCase> cases;
    std::vector<CaseProblem> problems;
    std::vector<TestCase> paired;

    explicit OwnReading(const std::vector<ArchiveEntry>& entries) {
        find_cases(entries, cases, problems);
        for (const TestCase& c : cases) {
            if (!c.output.empty()) paired.push_back(c);
        }
    }
};

void refuse(JudgeVerdict& v, const char* code, const std::string& reason) {
    if (!v.reason.empty()) return;
    v.reason_code = code;
    v.reason = reason;
}

// Decides the verdict once the judge's own reading is in `v`: a reason already found refuses;
// otherwise the judge must see at least as many cases as are paired in the archive.
void require_every_case(const std::vector<TestCase>& paired, JudgeVerdict& v) {
    if (!v.reason.empty()) return;
    if (v.order.empty()) {
        refuse(v, "no-cases", text::reason_no_cases);
        return;
    }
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

// Array.prototype.sort as V8 runs it on short arrays: the leading run (reversed when strictly
// descending), then binary insertion of the rest. A comparison giving NaN counts as equal, so
// the order an inconsistent comparator gives is V8's own; longer arrays are merged by V8 in
// runs, which this does not copy, but any consistent comparator orders them the same.
// `consistent` is the caller's promise that `compare` is a total order on `v` giving no NaN:
// then the result is the one stable order, found by a merge sort in O(n log n). Otherwise
// the insertion runs, over indices so that each move shifts four bytes, in O(n^2).
template <typename T, typename Compare>
void js_sort(std::vector<T>& v, Compare compare, bool consistent) {
    if (consistent) {
        std::stable_sort(v.begin(), v.end(), [&](const T& a, const T& b) { return compare(a, b) < 0; });
        return;
    }
    auto cmp = [&](std::uint32_t a, std::uint32_t b) {
        const double r = compare(v[a], v[b]);
        return std::isnan(r) ? 0.0 : r;
    };
    const std::size_t n = v.size();
    if (n < 2) return;
    std::vector<std::uint32_t> at(n);
    for (std::size_t i = 0; i < n; ++i) at[i] = static_cast<std::uint32_t>(i);
    std::size_t run = 2;
    const bool descending = cmp(at[1], at[0]) < 0;
    for (; run < n; ++run) {
        const double order = cmp(at[run], at[run - 1]);
        if (descending ? order >= 0 : order < 0) break;
    }
    if (descending) std::reverse(at.begin(), at.begin() + static_cast<std::ptrdiff_t>(run));
    for (std::size_t start = run; start < n; ++start) {
        std::size_t left = 0, right = start;
        while (left < right) {
            const std::size_t mid = left + (right - left) / 2;
            if (cmp(at[start], at[mid]) < 0) right = mid;
            else left = mid + 1;
        }
        std::rotate(at.begin() + static_cast<std::ptrdiff_t>(left), at.begin() + static_cast<std::ptrdiff_t>(start),
                    at.begin() + static_cast<std::ptrdiff_t>(start) + 1);
    }
    std::vector<T> sorted;
    sorted.reserve(n);
    for (const std::uint32_t i : at) sorted.push_back(std::move(v[i]));
    v = std::move(sorted);
}

// A JavaScript number from a run of ASCII digits, as Number("0042") gives it.
double js_number(const std::string& digits) { return std::strtod(digits.c_str(), nullptr); }

// --- Unicode classes as Python's re module sees them in a str pattern -------------------

struct CodePoint {
    char32_t value;    // U+FFFD for a byte that starts no valid UTF-8 sequence
    std::size_t at;    // byte offset in the name
    std::size_t size;  // bytes
};

std::vector<CodePoint> decode_utf8(const std::string& s) {
    std::vector<CodePoint> out;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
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
            out.push_back({0xFFFD, i, 1});
            ++i;
        } else {
            out.push_back({cp, i, len});
            i += len;
        }
    }
    return out;
}

// The code points whose decimal value is 0 (Unicode category Nd, as in Python 3.11); each
// starts a run of ten digits 0-9.
constexpr char32_t kDigitZeros[] = {
    0x30,    0x660,   0x6F0,   0x7C0,   0x966,   0x9E6,   0xA66,   0xAE6,   0xB66,   0xBE6,   0xC66,
    0xCE6,   0xD66,   0xDE6,   0xE50,   0xED0,   0xF20,   0x1040,  0x1090,  0x17E0,  0x1810,  0x1946,
    0x19D0,  0x1A80,  0x1A90,  0x1B50,  0x1BB0,  0x1C40,  0x1C50,  0xA620,  0xA8D0,  0xA900,  0xA9D0,
    0xA9F0,  0xAA50,  0xABF0,  0xFF10,  0x104A0, 0x10D30, 0x11066, 0x110F0, 0x11136, 0x111D0, 0x112F0,
    0x11450, 0x114D0, 0x11650, 0x116C0, 0x11730, 0x118E0, 0x11950, 0x11C50, 0x11D50, 0x11DA0, 0x16A60,
    0x16AC0, 0x16B50, 0x1D7CE, 0x1D7D8, 0x1D7E2, 0x1D7EC, 0x1D7F6, 0x1E140, 0x1E2F0, 0x1E950, 0x1FBF0,
};

// The decimal value of a \d code point, or -1.
int digit_value(char32_t c) {
    for (const char32_t zero : kDigitZeros) {
        if (c >= zero && c < zero + 10) return static_cast<int>(c - zero);
    }
    return -1;
}

bool is_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

// \w: letters, digits and numbers of any script and the underscore. Outside ASCII, the
// ranges below (punctuation, symbols, marks, CJK and full-width punctuation, emoji, taken
// from Python 3.11 for the blocks they cover) are not word characters; everything else is,
// which holds for CJK ideographs, kana, Hangul and the letters of other scripts.
bool is_word(char32_t c) {
    if (c < 0x80) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    }
    static const std::pair<char32_t, char32_t> not_word[] = {
        {0x80, 0xA9},      {0xAB, 0xB1},      {0xB4, 0xB4},      {0xB6, 0xB8},      {0xBB, 0xBB},
        {0xBF, 0xBF},      {0xD7, 0xD7},      {0xF7, 0xF7},      {0x2C2, 0x2C5},    {0x2D2, 0x2DF},
        {0x2E5, 0x2EB},    {0x2ED, 0x2ED},    {0x2EF, 0x36F},    {0x2000, 0x206F},  {0x2072, 0x2073},
        {0x207A, 0x207E},  {0x208A, 0x208F},  {0x209D, 0x2101},  {0x2103, 0x2106},  {0x2108, 0x2109},
        {0x2114, 0x2114},  {0x2116, 0x2118},  {0x211E, 0x2123},  {0x2125, 0x2125},  {0x2127, 0x2127},
        {0x2129, 0x2129},  {0x212E, 0x212E},  {0x213A, 0x213B},  {0x2140, 0x2144},  {0x214A, 0x214D},
        {0x214F, 0x214F},  {0x218A, 0x245F},  {0x249C, 0x24E9},  {0x2500, 0x2775},  {0x2794, 0x2BFF},
        {0x2E00, 0x2E2E},  {0x2E30, 0x3004},  {0x3008, 0x3020},  {0x302A, 0x3030},  {0x3036, 0x3037},
        {0x303D, 0x303F},  {0x3040, 0x3040},  {0x3097, 0x309C},  {0x30A0, 0x30A0},  {0x30FB, 0x30FB},
        {0x3200, 0x321F},  {0x322A, 0x3247},  {0x3250, 0x3250},  {0x3260, 0x327F},  {0x328A, 0x32B0},
        {0x32C0, 0x33FF},  {0xFE10, 0xFE6F},  {0xFF00, 0xFF0F},  {0xFF1A, 0xFF20},  {0xFF3B, 0xFF40},
        {0xFF5B, 0xFF65},  {0xFFBF, 0xFFC1},  {0xFFC8, 0xFFC9},  {0xFFD0, 0xFFD1},  {0xFFD8, 0xFFD9},
        {0xFFDD, 0xFFEF},  {0x1F000, 0x1F0FF}, {0x1F10D, 0x1FAFF},
    };
    if (c == 0xFFFD) return false;
    for (const auto& [lo, hi] : not_word) {
        if (c >= lo && c <= hi) return false;
    }
    return true;
}

// Python's re.IGNORECASE match of one pattern letter (a-z) against a code point, including
// the dotted and dotless I that fold to i.
bool letter_matches(char32_t c, char letter) {
    if (c == static_cast<char32_t>(letter) || c == static_cast<char32_t>(letter - 'a' + 'A')) return true;
    return letter == 'i' && (c == 0x130 || c == 0x131);
}

bool word_at(const std::vector<CodePoint>& cps, std::size_t at, const char* word) {
    for (std::size_t k = 0; word[k]; ++k) {
        if (at + k >= cps.size() || !letter_matches(cps[at + k].value, word[k])) return false;
    }
    return true;
}

// A number of any length, as its decimal digits without leading zeros, so that numbers
// compare by length and then digit by digit.
struct BigNumber {
    std::string digits;
    bool operator<(const BigNumber& o) const {
        return digits.size() != o.digits.size() ? digits.size() < o.digits.size() : digits < o.digits;
    }
    bool operator==(const BigNumber& o) const { return digits == o.digits; }
};

BigNumber number_of(const std::vector<CodePoint>& cps, std::size_t from, std::size_t to) {
    BigNumber n;
    for (std::size_t i = from; i < to; ++i) {
        const char d = static_cast<char>('0' + digit_value(cps[i].value));
        if (n.digits.empty() && d == '0') continue;
        n.digits += d;
    }
    if (n.digits.empty()) n.digits = "0";
    return n;
}

// DMOJ/judge-server dmoj/problem.py (commit 59af7634e294324a719a5a6ae9d51b6f114ca147),
// DEFAULT_TEST_CASE_INPUT_PATTERN and _OUTPUT_PATTERN, compiled with re.IGNORECASE:
//   ^(?=.*?\.in|in).*?(?:(?:^|\W)(?P<batch>\d+)[^\d\s]+)?(?P<case>\d+)[^\d\s]*$
// (out for the output). Worked out for these patterns: the case is the last run of digits,
// with neither digits nor white space after it; the batch is the run before it when only
// characters that are neither digits nor white space lie between them and the batch starts
// the name or follows a character that is not a word character. `.` stops at a line feed;
// `$` also matches before a final one. Returns false when the name does not match.
bool dmoj_match(const std::string& name, const char* word, bool& batched, BigNumber& batch, BigNumber& number) {
    const std::vector<CodePoint> cps = decode_utf8(name);
    std::size_t end = cps.size();
    if (end > 0 && cps[end - 1].value == '\n') --end;
    auto newline_before = [&](std::size_t at) {
        for (std::size_t i = 0; i < at; ++i) {
            if (cps[i].value == '\n') return true;
        }
        return false;
    };
    // The look-ahead: the word at the start, or a dot and the word before any line feed.
    bool ahead = word_at(cps, 0, word);
    for (std::size_t i = 0; !ahead && i < cps.size() && cps[i].value != '\n'; ++i) {
        ahead = cps[i].value == '.' && word_at(cps, i + 1, word);
    }
    if (!ahead) return false;
    // The last run of digits and what follows it.
    std::size_t case_end = end;
    while (case_end > 0 && digit_value(cps[case_end - 1].value) < 0) {
        if (is_space(cps[case_end - 1].value)) return false;
        --case_end;
    }
    if (case_end == 0) return false;
    std::size_t case_start = case_end;
    while (case_start > 0 && digit_value(cps[case_start - 1].value) >= 0) --case_start;
    number = number_of(cps, case_start, case_end);
    // The run before it, if the characters between hold no white space.
    std::size_t gap = case_start;
    bool clean_gap = true;
    while (gap > 0 && digit_value(cps[gap - 1].value) < 0) {
        if (is_space(cps[gap - 1].value)) clean_gap = false;
        --gap;
    }
    if (clean_gap && gap > 0 && gap < case_start) {
        std::size_t batch_start = gap;
        while (batch_start > 0 && digit_value(cps[batch_start - 1].value) >= 0) --batch_start;
        const bool at_start = batch_start == 0;
        if (at_start || (!is_word(cps[batch_start - 1].value) && !newline_before(batch_start - 1))) {
            batched = true;
            batch = number_of(cps, batch_start, gap);
            return true;
        }
    }
    if (newline_before(case_start)) return false;
    batched = false;
    return true;
}

// Reads the cases of an init.yml written by dmoj_init_text: its "- in:" and "out:" lines.
std::vector<std::pair<std::string, std::string>> dmoj_listed_cases(const std::string& yml) {
    auto unquote = [](std::string s) {
        if (s.size() < 2 || s.front() != '"') return s;
        std::string out;
        for (std::size_t i = 1; i + 1 < s.size(); ++i) {
            if (s[i] == '\\' && i + 2 < s.size()) {
                ++i;
                if (s[i] == 'x' && i + 2 < s.size()) {
                    out += static_cast<char>(std::strtol(s.substr(i + 1, 2).c_str(), nullptr, 16));
                    i += 2;
                    continue;
                }
            }
            out += s[i];
        }
        return out;
    };
    std::vector<std::pair<std::string, std::string>> cases;
    std::size_t at = 0;
    while (at < yml.size()) {
        std::size_t eol = yml.find('\n', at);
        if (eol == std::string::npos) eol = yml.size();
        // A case of a batch is indented under its "- batched:".
        std::string line = yml.substr(at, eol - at);
        const std::size_t indent = line.find_first_not_of(' ');
        line.erase(0, indent == std::string::npos ? line.size() : indent);
        if (starts_with(line, "- in: ")) cases.push_back({unquote(line.substr(6)), ""});
        if (starts_with(line, "out: ") && !cases.empty()) cases.back().second = unquote(line.substr(5));
        at = eol + 1;
    }
    return cases;
}

// Luogu, from its help pages (help.luogu.com.cn/manual/luogu/problem/, "上传压缩包的要求"; it
// publishes no code): every data file's name holds exactly one run of digits, each input has
// exactly one output (.out or .ans), at most 50 MB zipped and 100 MB unzipped; cases in
// numeric order. It takes a flat archive: an entry inside a folder (sub/_1.in, ../_1.in,
// /abs/_2.in) is no data file it finds, as check reports it, so only top-level entries count.
JudgeVerdict luogu(const std::vector<ArchiveEntry>& all_entries, const JudgeContext& context) {
    std::vector<ArchiveEntry> entries;
    for (const ArchiveEntry& e : all_entries) {
        // config.yml, the cases' limits and scores, is no data file.
        if (e.name.find('/') == std::string::npos && e.name != "config.yml") entries.push_back(e);
    }
    const OwnReading own(entries);
    JudgeVerdict v;
    std::uint64_t unzipped = 0;
    // pack leaves out names without a digit (sample.in); names with several runs stay.
    bool pack_drops_them = true;
    for (const ArchiveEntry& e : entries) {
        unzipped += e.size;
        const std::size_t runs = digit_runs(stem_of(e.name)).size();
        if (runs != 1) refuse(v, "digit-runs", text::reason_digit_runs + e.name);
        if (runs > 1) pack_drops_them = false;
    }
    if (v.reason_code == "digit-runs" && pack_drops_them) v.pack_fix = text::fix_pack_paired_only;
    for (const CaseProblem& p : own.problems) {
        if (v.reason.empty() && (p.kind == "missing-output" || p.kind == "missing-input" ||
                                 p.kind == "two-outputs")) {
            refuse(v, "unpaired", text::reason_unpaired + p.file);
            v.pack_fix = text::fix_pack_paired_only;
        }
    }
    if (unzipped > 100ull * 1000 * 1000) refuse(v, "over-limit", text::reason_unzipped_too_large);
    if (context.archive_size > 50ull * 1000 * 1000) refuse(v, "over-limit", text::reason_zipped_too_large);
    for (const TestCase& c : own.paired) v.order.push_back(c.input);
    require_every_case(own.paired, v);
    return v;
}

// The name Hydro stores an uploaded zip entry under: sanitize-filename
// (parshap/node-sanitize-filename index.js, commit 020a4ee318849acc4edb2fdc1bc9e3d4f81c4161,
// called by hydro-dev/Hydro packages/hydrooj/src/handler/problem.ts postUploadFile, commit
// a6cdbb9914f81ddb5ed5394346fa9778e66258d2) drops / ? < > \ : * | " and control characters,
// a name of dots only, a Windows device name (con, prn, aux, nul, com0-9, lpt0-9, with any
// extension, any letter case) and trailing dots and spaces, and keeps 255 bytes; then
// ProblemModel.addTestdata (packages/hydrooj/src/model/problem.ts, commit
// fc67389b495db48dedf4ec443b7846f78bf72763) trims white space and refuses an empty name.
std::string hydro_stored_name(const std::string& name) {
    std::string s;
    for (const CodePoint& c : decode_utf8(name)) {
        const char32_t v = c.value;
        if (v < 0x20 || (v >= 0x80 && v <= 0x9F)) continue;
        if (v < 0x80 && std::string("/?<>\\:*|\"").find(static_cast<char>(v)) != std::string::npos) continue;
        s += name.substr(c.at, c.size);
    }
    if (s.find_first_not_of('.') == std::string::npos) s.clear();
    const std::string lower = lower_ascii(s);
    const std::string device = lower.substr(0, lower.find('.'));
    if (device == "con" || device == "prn" || device == "aux" || device == "nul" ||
        (device.size() == 4 && (starts_with(device, "com") || starts_with(device, "lpt")) && device[3] >= '0' &&
         device[3] <= '9')) {
        s.clear();
    }
    while (!s.empty() && (s.back() == '.' || s.back() == ' ')) s.pop_back();
    if (s.size() > 255) {
        std::size_t cut = 255;
        while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
        s.resize(cut);
    }
    const char* blanks = " \t\n\v\f\r";
    const std::size_t first = s.find_first_not_of(blanks);
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

// A name cut into runs of digits and of other characters, once, for hydro_sort_files.
struct HydroSortKey {
    std::vector<std::string> runs;
    std::vector<double> numbers;  // each run's value; NaN for a run of other characters
};

HydroSortKey hydro_sort_key(const std::string& s) {
    HydroSortKey key;
    for (std::size_t i = 0; i < s.size();) {
        const bool digit = s[i] >= '0' && s[i] <= '9';
        std::size_t j = i;
        while (j < s.size() && (s[j] >= '0' && s[j] <= '9') == digit) ++j;
        key.runs.push_back(s.substr(i, j - i));
        key.numbers.push_back(digit ? js_number(key.runs.back()) : std::nan(""));
        i = j;
    }
    return key;
}

// framework/utils/lib/common.ts sortFiles (hydro-dev/Hydro, commit
// 409af9270b44eb85735d6b784c54b0b07dc9360e): the names cut into runs of digits and of other
// characters, compared run by run, as numbers when both are, else as strings.
double hydro_sort_files(const HydroSortKey& a, const HydroSortKey& b) {
    std::size_t pos = 0;
    for (; pos < a.runs.size() && pos < b.runs.size(); ++pos) {
        if (!std::isnan(a.numbers[pos]) && !std::isnan(b.numbers[pos])) {
            const double d = a.numbers[pos] - b.numbers[pos];
            if (d != 0) return d;
        }
        if (a.runs[pos] != b.runs[pos]) return a.runs[pos] > b.runs[pos] ? 1 : -1;
    }
    return pos < a.runs.size() ? 1 : -1;
}

// One of Hydro's SubtaskMatcher rules: its pattern, the outputs it tries in turn, and the
// case's number and subtask.
struct HydroRule {
    std::regex pattern;
    std::vector<std::string> (*outputs)(const std::smatch&);
    double (*id)(const std::smatch&);
    double (*subtask)(const std::smatch&);
};

std::string replace_all(std::string s, const std::string& from, const std::string& to) {
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) {
        s.replace(at, from.size(), to);
    }
    return s;
}

// A name with input made output, as the rules try it.
std::string with_output(const std::string& s) {
    return replace_all(replace_all(s, "input", "output"), "INPUT", "OUTPUT");
}

std::regex ascii_regex(const char* pattern) {
    std::regex r;
    r.imbue(std::locale::classic());  // \w and \d stay ASCII whatever the program's locale
    r.assign(pattern, std::regex::ECMAScript);
    return r;
}

// The top-level `key: value` lines of a YAML mapping of plain or quoted scalars, as pack
// writes them (a comment after " #" dropped, quotes removed); nested lines are skipped.
std::vector<std::pair<std::string, std::string>> top_level_scalars(const std::string& yaml) {
    std::vector<std::pair<std::string, std::string>> pairs;
    std::size_t at = 0;
    while (at < yaml.size()) {
        std::size_t eol = yaml.find('\n', at);
        if (eol == std::string::npos) eol = yaml.size();
        std::string line = yaml.substr(at, eol - at);
        at = eol + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::size_t colon = line.find(':');
        if (line.empty() || line[0] == ' ' || line[0] == '\t' || line[0] == '#' || colon == std::string::npos) continue;
        std::string value = line.substr(colon + 1);
        if (const std::size_t hash = value.find(" #"); hash != std::string::npos) value.erase(hash);
        const std::size_t first = value.find_first_not_of(" \t");
        value = first == std::string::npos ? "" : value.substr(first, value.find_last_not_of(" \t") - first + 1);
        if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0]) {
            value = value.substr(1, value.size() - 2);
        }
        pairs.emplace_back(line.substr(0, colon), value);
    }
    return pairs;
}

// A time as Hydro's parseTimeMS reads it (hydro-dev/Hydro framework/utils/lib/common.ts,
// commit 409af9270b44eb85735d6b784c54b0b07dc9360e): a whole number is milliseconds, else
// /^([0-9]+(?:\.[0-9]*)?)([mu]?)s?$/i, rounded down. False when it does not read.
bool hydro_time_ms(const std::string& text, std::uint64_t& ms) {
    std::size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
    if (digits == 0) return false;
    std::size_t end = digits;
    if (end < text.size() && text[end] == '.') {
        ++end;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    }
    const double value = std::strtod(text.substr(0, end).c_str(), nullptr);
    std::string unit = lower_ascii(text.substr(end));
    if (unit.empty() && end == digits) {
        ms = static_cast<std::uint64_t>(value);
        return true;
    }
    double scale = 1000;
    if (!unit.empty() && (unit[0] == 'm' || unit[0] == 'u')) {
        scale = unit[0] == 'm' ? 1 : 0.001;
        unit.erase(0, 1);
    }
    if (!(unit.empty() || unit == "s")) return false;
    ms = static_cast<std::uint64_t>(std::floor(value * scale));
    return true;
}

// A memory size as Hydro's parseMemoryMB reads it (the same file): a whole number is MiB,
// else /^([0-9]+(?:\.[0-9]*)?)([kmg])b?$/i, rounded up. False when it does not read.
bool hydro_memory_mb(const std::string& text, std::uint64_t& mb) {
    std::size_t end = 0;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    if (end == 0) return false;
    const std::size_t digits = end;
    if (end < text.size() && text[end] == '.') {
        ++end;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    }
    const double value = std::strtod(text.substr(0, end).c_str(), nullptr);
    const std::string unit = lower_ascii(text.substr(end));
    if (unit.empty() && end == digits) {
        mb = static_cast<std::uint64_t>(value);
        return true;
    }
    if (unit.empty() || (unit.size() == 2 && unit[1] != 'b') || unit.size() > 2) return false;
    const double scale = unit[0] == 'k' ? 1.0 / 1024 : unit[0] == 'm' ? 1 : unit[0] == 'g' ? 1024 : -1;
    if (scale < 0) return false;
    mb = static_cast<std::uint64_t>(std::ceil(value * scale));
    return true;
}

// The time a case and the memory Hydro's judge gives each case: its config.yaml's top-level
// `time` and `memory` when the archive holds one, else the limits given, else its defaults
// (normalizeSubtasks in packages/common/subtask.ts: 1000ms and 256m).
void hydro_limits(const JudgeContext& context, std::uint64_t& time_ms, std::uint64_t& memory_mb) {
    if (context.time_limit_ms) time_ms = context.time_limit_ms;
    if (context.memory_limit_mb) memory_mb = context.memory_limit_mb;
    const auto config = context.configs.find("config.yaml");
    if (config == context.configs.end()) return;
    for (const auto& [key, value] : top_level_scalars(config->second)) {
        if (key == "time") hydro_time_ms(value, time_ms);
        if (key == "memory") hydro_memory_mb(value, memory_mb);
    }
}

// Hydro, hydro-dev/Hydro packages/common/subtask.ts (commit
// c296fa106e588534955c54c59d51b17d8743ff91), readSubtasksFromFiles with its SubtaskMatcher
// rules tried in turn on each stored name, the first with an existing output taking the
// file; normalizeSubtasks orders subtasks and then cases by their number. \w and \d are ASCII
// only, so a name with Chinese or a space matches nothing. The judge's defaults
// (packages/hydrojudge/src/config.ts, commit c21015c718840b918e82fb10977f8d5c951d59f3, used by
// isValidConfig in src/cases.ts, commit 809d1ac6ad0f0c2c58089d2bce181bcaa108be1b): at most 100
// cases and 60 s of time limits in all, 1 s a case by default; the upload's
// (packages/hydrooj/src/model/setting.ts, commit fc67389b495db48dedf4ec443b7846f78bf72763):
// fewer than 100 files and 256 MiB for a user who is not an administrator.
JudgeVerdict hydro(const std::vector<ArchiveEntry>& entries, const OwnReading& own, const JudgeContext& context) {
    JudgeVerdict v;
    std::vector<std::string> files;
    std::uint64_t total_size = 0;
    for (const ArchiveEntry& e : entries) {
        total_size += e.size;
        const std::string stored = hydro_stored_name(e.name);
        if (stored.empty()) {
            refuse(v, "reserved-name", text::reason_hydro_reserved + e.name);
            continue;
        }
        if (stored != e.name) {
            v.warnings.push_back({"renamed", text::warn_hydro_renamed + e.name + text::warn_renamed_to + stored});
        }
        files.push_back(stored);
    }
    std::sort(files.begin(), files.end());
    const std::set<std::string> stored(files.begin(), files.end());

    static const std::vector<HydroRule> rules = {
        {ascii_regex(R"(^(([\w.-]*?)(?:(\d*)[-_])?(\d+))\.(in|IN|txt|TXT|in\.txt|IN\.TXT)$)"),
         [](const std::smatch& m) {
             std::vector<std::string> out;
             for (const char* ext : {"out", "OUT", "out.txt", "OUT.TXT", "ans", "ANS", "ans.txt", "ANS.TXT"}) {
                 const std::string name = m[1].str() + "." + ext;
                 out.push_back(name);
                 out.push_back(with_output(name));
             }
             if (m[1].str().find("input") != std::string::npos) out.push_back(replace_all(m[1].str() + ".txt", "input", "output"));
             return out;
         },
         [](const std::smatch& m) { return js_number(m[4].str()); },
         [](const std::smatch& m) { return m[3].length() ? js_number(m[3].str()) : 1.0; }},
        {ascii_regex(R"(^(\D*)\.(in|IN)(\d+)$)"),
         [](const std::smatch& m) {
             std::vector<std::string> out;
             const bool lower = m[2] == "in";
             for (const std::string& name : {m[1].str() + (lower ? ".ou" : ".OU") + m[3].str(),
                                             m[1].str() + (lower ? ".out" : ".OUT") + m[3].str()}) {
                 out.push_back(name);
                 out.push_back(with_output(name));
             }
             return out;
         },
         // The rule numbers these cases from its second group, the extension: no number.
         [](const std::smatch&) { return std::nan(""); },
         [](const std::smatch&) { return 1.0; }},
        {ascii_regex(R"(^(\D*)([0-9]+)([-_])([0-9]+)\.(in|IN)$)"),
         [](const std::smatch& m) {
             std::vector<std::string> out;
             for (const char* ext : {"out", "ans", "OUT", "ANS"}) {
                 out.push_back(m[1].str() + m[2].str() + m[3].str() + m[4].str() + "." + ext);
             }
             return out;
         },
         [](const std::smatch& m) { return js_number(m[4].str()); },
         [](const std::smatch& m) { return js_number(m[2].str()); }},
        {ascii_regex(R"(^(([0-9]+)[-_].*)\.(in|IN)$)"),
         [](const std::smatch& m) {
             std::vector<std::string> out;
             for (const char* ext : {"out", "ans", "OUT", "ANS"}) out.push_back(m[1].str() + "." + ext);
             return out;
         },
         [](const std::smatch& m) { return js_number(m[2].str()); },
         [](const std::smatch&) { return 1.0; }},
    };
    struct Case {
        std::string input, output;
        double id;
        HydroSortKey key;  // of the input
    };
    std::map<double, std::vector<Case>> subtasks;
    std::set<std::tuple<double, std::string, std::string>> known;  // subtask, input, output
    for (const std::string& file : files) {
        bool matched = false;
        for (const HydroRule& rule : rules) {
            std::smatch m;
            if (!std::regex_search(file, m, rule.pattern)) continue;
            for (const std::string& output : rule.outputs(m)) {
                if (output == file || !stored.count(output)) continue;
                matched = true;
                const double subtask = rule.subtask(m);
                if (known.emplace(subtask, file, output).second) {
                    subtasks[subtask].push_back({file, output, rule.id(m), hydro_sort_key(file)});
                }
                break;
            }
            if (matched) break;
        }
    }
    std::size_t count = 0;
    for (auto& [sid, cases] : subtasks) {
        // Both comparisons are total orders but for infinities: a run of digits too long for a
        // double makes a difference of two of them NaN.
        const bool finite_runs = std::none_of(cases.begin(), cases.end(), [](const Case& c) {
            return std::any_of(c.key.numbers.begin(), c.key.numbers.end(), [](double x) { return std::isinf(x); });
        });
        const bool finite_ids =
            std::all_of(cases.begin(), cases.end(), [](const Case& c) { return std::isfinite(c.id); });
        js_sort(cases, [](const Case& a, const Case& b) { return hydro_sort_files(a.key, b.key); }, finite_runs);
        js_sort(cases, [](const Case& a, const Case& b) { return a.id - b.id; }, finite_ids);
        for (const Case& c : cases) v.order.push_back(c.input);
        count += cases.size();
    }
    // The upload's limits hold only for a user who is not an administrator: warnings.
    if (entries.size() >= 100) v.warnings.push_back({"over-limit", text::warn_hydro_files});
    if (total_size >= 256ull << 20) v.warnings.push_back({"over-limit", text::warn_hydro_size});
    // The judge's limits refuse the data for everyone under its default settings.
    std::uint64_t per_case = 1000, memory = 256;
    hydro_limits(context, per_case, memory);
    const auto config = context.configs.find("config.yaml");
    if (config != context.configs.end()) v.config = {"config.yaml", config->second};
    else if (!hydro_config_yaml(context).empty()) v.config = {"config.yaml", hydro_config_yaml(context)};
    if (count > 100) refuse(v, "over-limit", text::reason_hydro_cases);
    if (count * per_case > 60000) {
        refuse(v, "over-limit", text::reason_hydro_time + std::to_string(per_case) + text::reason_hydro_time_end);
    }
    if (memory > 512) refuse(v, "over-limit", text::reason_hydro_memory + std::to_string(memory) + " MiB");
    require_every_case(own.paired, v);
    return v;
}

// The primary weight of an ASCII byte under MySQL's utf8mb4_unicode_ci (UCA 4.0.0, every
// character non-ignorable but controls, letters of either case equal): space and punctuation
// in DUCET's order, then digits, then letters. Other bytes weigh after them, by value; control
// characters weigh nothing (-1).
int unicode_ci_weight(unsigned char c) {
    static const std::string order = " _-,;:!?.'\"()[]{}@*/\\&#%`^+<=>|~$0123456789abcdefghijklmnopqrstuvwxyz";
    if (c < 0x20 || c == 0x7F) return -1;
    if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
    const std::size_t at = order.find(static_cast<char>(c));
    return at != std::string::npos ? static_cast<int>(at) : 256 + c;
}

// True when `a` sorts before `b` in a utf8mb4_unicode_ci index (byte order breaks no ties:
// names equal there are one key).
bool unicode_ci_less(const std::string& a, const std::string& b) {
    std::size_t i = 0, j = 0;
    for (;;) {
        while (i < a.size() && unicode_ci_weight(static_cast<unsigned char>(a[i])) < 0) ++i;
        while (j < b.size() && unicode_ci_weight(static_cast<unsigned char>(b[j])) < 0) ++j;
        if (i == a.size() || j == b.size()) return i == a.size() && j != b.size();
        const int wa = unicode_ci_weight(static_cast<unsigned char>(a[i])), wb = unicode_ci_weight(static_cast<unsigned char>(b[j]));
        if (wa != wb) return wa < wb;
        ++i;
        ++j;
    }
}

// LibreOJ, lyrio-dev/lyrio src/problem-type/common/auto-match-input-output.ts (commit
// e472feaac5ecad22c5e5087f76542dbefb08121c), autoMatchInputToOutput: each name ending in .in
// (any letter case) takes the first file, in the order the database lists them, named like it
// with .out or .ans (any letter case); with both, that is the .ans. Inputs are ordered by the
// numbers in their names compared in turn, then by name, with JavaScript's sort: a name
// without a number compares equal to every other, so it stays where the listing put it. File
// names are a primary key under a case-insensitive collation
// (src/problem/problem-file.entity.ts, commit d549bffef1943e4ae42f6eac66ccee397bf2a17c), so two
// names that differ only in letter case are one file, and the listing is in that collation's
// order (utf8mb4_unicode_ci, the database its README.md creates, commit
// f477a3d962117bc587e3b61f61e2f01df1f9828c: _ sorts before ., so 1_1.in comes before 1.in; the
// comparator gives NaN for names with different counts of numbers and leaves them so). Files go up one by one (no archive upload); the example configuration
// (config-example.yaml, commit 51ca9133644d2a317d9227ab2c61c322b7c83f5b) allows 40 test-data
// files and 128 MiB, checked in src/problem/problem.service.ts (commit
// ce54473aceb713ea5744110c715075d27391d3c4).
JudgeVerdict loj(const std::vector<ArchiveEntry>& entries, const OwnReading& own) {
    JudgeVerdict v;
    v.warnings.push_back({"no-archive", text::warn_loj_no_archive, true});
    std::vector<ArchiveEntry> listed = entries;
    std::stable_sort(listed.begin(), listed.end(), [](const ArchiveEntry& a, const ArchiveEntry& b) {
        return unicode_ci_less(a.name, b.name);
    });
    // Names equal but for letter case are one row: two inputs lose a case (refused); for
    // other files the one uploaded last stays, and which that is the archive does not say.
    std::uint64_t total_size = 0;
    std::map<std::string, std::string> first_of;
    for (const ArchiveEntry& e : listed) {
        total_size += e.size;
        const auto [at, added] = first_of.emplace(lower_ascii(e.name), e.name);
        if (added) continue;
        const std::string pair = at->second + text::name_separator + e.name;
        if (data_kind(e.name) == DataKind::input) refuse(v, "name-clash", text::reason_loj_clash + pair);
        else v.warnings.push_back({"name-clash", pair + text::warn_loj_clash});
    }
    struct Input {
        std::string name;
        std::vector<double> numbers;
    };
    // The outputs of each lower-case stem, in listing order.
    // Of two names equal but for letter case only one row stays, so only one is counted.
    std::map<std::string, std::vector<std::string>> outputs_of;
    std::set<std::string> counted;
    for (const ArchiveEntry& e : listed) {
        const std::string lower = lower_ascii(e.name);
        if (!counted.insert(lower).second) continue;
        if (ends_with(lower, ".out") || ends_with(lower, ".ans")) outputs_of[lower.substr(0, lower.size() - 4)].push_back(e.name);
    }
    std::vector<Input> inputs;
    for (const ArchiveEntry& e : listed) {
        const std::string lower = lower_ascii(e.name);
        if (!ends_with(lower, ".in")) continue;
        const auto found = outputs_of.find(lower.substr(0, lower.size() - 3));
        if (found == outputs_of.end()) continue;
        const std::vector<std::string>& outputs = found->second;
        if (outputs.size() > 1) {
            std::string all;
            for (const std::string& o : outputs) all += (all.empty() ? "" : text::name_separator) + o;
            v.warnings.push_back({"two-outputs", e.name + text::warn_loj_outputs + all + text::warn_loj_takes + outputs.front()});
        }
        Input in{e.name, {}};
        for (std::size_t i = 0; i < e.name.size();) {
            if (e.name[i] < '0' || e.name[i] > '9') {
                ++i;
                continue;
            }
            std::size_t j = i;
            while (j < e.name.size() && e.name[j] >= '0' && e.name[j] <= '9') ++j;
            in.numbers.push_back(js_number(e.name.substr(i, j - i)));
            i = j;
        }
        inputs.push_back(in);
    }
    // The comparison gives NaN only for two inputs whose numbers are the same as far as the
    // shorter list goes: in lexicographic order, such a list sits just before one it begins.
    std::vector<const std::vector<double>*> lists;
    for (const Input& in : inputs) lists.push_back(&in.numbers);
    std::sort(lists.begin(), lists.end(), [](const auto* a, const auto* b) { return *a < *b; });
    bool consistent = true;
    for (std::size_t i = 1; i < lists.size() && consistent; ++i) {
        const std::vector<double>& a = *lists[i - 1];
        const std::vector<double>& b = *lists[i];
        consistent = a.size() == b.size() || !std::equal(a.begin(), a.end(), b.begin());
    }
    js_sort(
        inputs,
        [](const Input& a, const Input& b) -> double {
            const std::size_t n = std::max(a.numbers.size(), b.numbers.size());
            for (std::size_t i = 0; i < n; ++i) {
                if (i >= a.numbers.size() || i >= b.numbers.size()) return std::nan("");  // undefined - x
                if (a.numbers[i] != b.numbers[i]) return a.numbers[i] - b.numbers[i];
            }
            return a.name < b.name ? -1 : 1;
        },
        consistent);
    for (const Input& in : inputs) v.order.push_back(in.name);
    if (entries.size() > 40) v.warnings.push_back({"over-limit", text::warn_loj_files});
    if (total_size > 128ull << 20) v.warnings.push_back({"over-limit", text::warn_loj_size});
    require_every_case(own.paired, v);
    return v;
}

// UOJ, UniversalOJ/UOJ-System: the judger reads the cases problem.conf names, input_pre N .
// input_suf and output_pre N . output_suf for N from 1 to n_tests
// (judger/uoj_judger/include/uoj_judger.h, commit 66bf376484e508b516dce3c4da3f9ce2e4bd6438,
// conf_input_file_name); the site reads problem.conf as pairs of words separated by white
// space and stops at an empty value (web/app/libs/uoj-judger-lib.php getUOJConf, commit
// 28cd4ef8b8812937fcd1976e00142d6c15b8e7e7), so no part can be empty. With its problem.conf in
// the archive the cases are the ones it names; without, the archive fits when every paired
// case follows one such scheme, and the file to write is given.
JudgeVerdict uoj(const std::vector<ArchiveEntry>& entries, const OwnReading& own, const JudgeContext& context) {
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

// DMOJ. The site writes init.yml with the archive's name and an explicit list of cases
// (DMOJ/online-judge judge/utils/problem_data.py, commit
// 435839e6b3ec564fe228acb55066c99eca7c1203, ProblemDataCompiler); given one, the judge takes
// those cases. An init.yml that names only the archive leaves the judge to match the names
// itself (DMOJ/judge-server dmoj/problem.py, commit 59af7634e294324a719a5a6ae9d51b6f114ca147,
// _match_test_cases; the same at commit 3ea44acaf9cd801eca3354d373095f260b44a4fc): every name
// matching the input pattern, then every name matching the output pattern, in archive order,
// is put into the slot of its batch and case numbers (compared as numbers of any length); a
// later file takes the slot of an earlier one. Two inputs in one slot lose a case: refused.
// Two outputs in one slot (T1.OUT and T1.out, the patterns being compiled with re.IGNORECASE)
// lose none, the later is used: a warning. An input left without an output is judged against
// an empty one (output_data returns b''), and an output without an input makes a case with an
// empty input (_make_input_data_io: "in file is optional"): the data is judged, but not as
// meant, so a warning naming the file. An init.yml that is not UTF-8 stops yaml.safe_load
// (ReaderError) and nothing is judged.
JudgeVerdict dmoj(const std::vector<ArchiveEntry>& entries, const OwnReading& own, const JudgeContext& context) {
    JudgeVerdict v;
    const std::vector<TestCase> pairs = numbered_pairs(entries);
    std::vector<std::pair<std::string, std::string>> listed;
    for (const TestCase& c : pairs) listed.push_back({c.input, c.output});
    v.config = {"init.yml", dmoj_init_text(listed, context)};
    const auto init = context.configs.find("init.yml");
    if (init != context.configs.end()) {
        if (!is_utf8(init->second)) refuse(v, "init-encoding", text::reason_dmoj_init_encoding);
        const std::set<std::string> names = name_set(entries);
        for (const auto& [in, out] : dmoj_listed_cases(init->second)) {
            if (!names.count(in)) refuse(v, "missing-file", text::reason_dmoj_listed_missing + in);
            if (!names.count(out)) refuse(v, "missing-file", text::reason_dmoj_listed_missing + out);
            v.order.push_back(in);
        }
        v.config = {"init.yml", init->second};
        require_every_case(own.paired, v);
        return v;
    }
    struct Slot {
        std::string in, out;
    };
    std::map<BigNumber, std::map<BigNumber, Slot>> groups;
    std::set<BigNumber> batch_ids;
    for (const bool output : {false, true}) {
        for (const ArchiveEntry& e : entries) {
            bool batched = false;
            BigNumber batch, number;
            if (!dmoj_match(e.name, output ? "out" : "in", batched, batch, number)) continue;
            if (batched) batch_ids.insert(batch);
            else batch = number;
            std::string& slot = output ? groups[batch][number].out : groups[batch][number].in;
            if (!slot.empty() && !output) {
                refuse(v, "case-collision", slot + text::name_separator + e.name + text::reason_dmoj_collision);
            } else if (!slot.empty()) {
                v.warnings.push_back({"output-collision", slot + text::name_separator + e.name +
                                                              text::warn_dmoj_output_collision + e.name});
            }
            slot = e.name;
        }
    }
    for (const auto& [batch, cases] : groups) {
        for (const auto& [number, slot] : cases) {
            if (slot.in.empty()) {
                v.warnings.push_back({"no-input", slot.out + text::warn_dmoj_no_input});
                v.order.push_back(slot.out);  // the case has no input; its output names it
                continue;
            }
            if (slot.out.empty()) v.warnings.push_back({"no-output", slot.in + text::warn_dmoj_no_output});
            v.order.push_back(slot.in);
        }
    }
    require_every_case(own.paired, v);
    if (!v.accepts && !pairs.empty()) v.pack_fix = text::fix_pack_dmoj;
    return v;
}

// QDUOJ, QingdaoU/OnlineJudge problem/views/admin.py (commit
// d4b3a42f945f752c0188e3dfd6dc87b7bb9b3ea2), filter_name_list: only 1.in with 1.out, 2.in with
// 2.out and so on, from 1, stopping at the first number missing; no case at all is refused
// ("Empty file").
JudgeVerdict qduoj(const std::vector<ArchiveEntry>& entries, const OwnReading& own) {
    const std::set<std::string> names = name_set(entries);
    JudgeVerdict v;
    for (std::uint64_t k = 1;; ++k) {
        const std::string n = std::to_string(k);
        if (!names.count(n + ".in") || !names.count(n + ".out")) break;
        v.order.push_back(n + ".in");
    }
    require_every_case(own.paired, v);
    if (!v.accepts) {
        v.reason = std::string(text::reason_qduoj_names) + "；" + v.reason;
        v.reason_code = "qduoj-names";
        if (!own.paired.empty()) v.pack_fix = text::fix_pack_rename_qduoj;
    }
    return v;
}

// Kattis, the problem package format 2025-09 (Kattis/problem-package-format
// b03c6a2f0162f4a087b95c48444daa1045d87477, its 2025-09 format document): problem.yaml is
// required, with problem_format_version, name and uuid, and a key the format does not define
// is an error ("Problem metadata"); a case is X.in with X.ans under data/sample/ or
// data/secret/ at any depth ("Test cases"); data/secret holds groups (folders with
// test_group.yaml) or cases, not both ("Test data groups"); cases and groups are used in the
// lexicographic order of their names.
JudgeVerdict kattis(const std::vector<ArchiveEntry>& entries, const OwnReading& own, const JudgeContext& context) {
    JudgeVerdict v;
    const std::set<std::string> names = name_set(entries);
    if (!names.count("problem.yaml")) {
        refuse(v, "no-config", text::reason_kattis_flat);
        if (!own.paired.empty()) v.pack_fix = text::fix_pack_kattis;
        return v;
    }
    const auto yaml = context.configs.find("problem.yaml");
    if (yaml != context.configs.end()) {
        v.config = {"problem.yaml", yaml->second};
        const YamlReading r = read_yaml(yaml->second);
        if (!r.ok) {
            refuse(v, "bad-yaml", text::reason_kattis_yaml + std::to_string(r.line) + text::reason_domjudge_yaml_line + r.fault);
        } else {
            static const std::set<std::string> known = {
                "problem_format_version", "type", "name", "uuid", "version", "credits", "source", "license",
                "rights_owner", "embargo_until", "limits", "keywords", "languages", "allow_file_writing", "constants"};
            for (const char* required : {"problem_format_version", "name", "uuid"}) {
                if (!r.root.find(required)) refuse(v, "missing-key", text::reason_kattis_missing_key + std::string(required));
            }
            for (const auto& key : r.root.keys) {
                if (!known.count(key.first)) refuse(v, "unknown-key", text::reason_kattis_unknown_key + key.first);
            }
        }
    }
    bool grouped = false, loose = false;
    for (const ArchiveEntry& e : entries) {
        if (!starts_with(e.name, "data/secret/")) continue;
        const std::string rest = e.name.substr(12);
        const std::size_t slash = rest.find('/');
        if (slash == std::string::npos && ends_with(rest, ".in")) loose = true;
        if (slash != std::string::npos && rest.substr(slash) == "/test_group.yaml") grouped = true;
    }
    if (grouped && loose) refuse(v, "groups-and-cases", text::reason_kattis_groups_and_cases);
    // Each folder's names in order, a folder's cases and groups together: part by part.
    auto parts_less = [](const std::string& a, const std::string& b) {
        std::size_t i = 0, j = 0;
        for (;;) {
            const std::size_t x = std::min(a.find('/', i), a.size()), y = std::min(b.find('/', j), b.size());
            const int c = a.compare(i, x - i, b, j, y - j);
            if (c != 0 || x == a.size() || y == b.size()) return c != 0 ? c < 0 : x == a.size() && y != b.size();
            i = x + 1;
            j = y + 1;
        }
    };
    for (const char* folder : {"data/sample/", "data/secret/"}) {
        std::vector<std::string> found;
        for (const ArchiveEntry& e : entries) {
            if (!starts_with(e.name, folder) || !ends_with(e.name, ".in")) continue;
            if (names.count(e.name.substr(0, e.name.size() - 3) + ".ans")) found.push_back(e.name.substr(0, e.name.size() - 3));
        }
        std::sort(found.begin(), found.end(), parts_less);
        for (const std::string& stem : found) v.order.push_back(stem + ".in");
    }
    require_every_case(own.paired, v);
    return v;
}

// SYZOJ, syzoj/judge-v3 src/daemon/testData.ts readRulesFile (commit
// a8c7fcfac628084225cef6670bfcc4f5429fa336). With data.yml: each subtask's type is sum, mul or
// min (anything else is an error), and each case K of its cases is the file inputFile with
// its first '#' replaced by K, answered by outputFile so; a case may be listed by several
// subtasks; specialJudge names a file of the data it reads. The site refuses a listed file
// that is missing (syzoj/syzoj utility.js parseTestdata, commit
// 573796fa7670e28d428692f1d91e7ea50ee154e5). Without data.yml: every top-level X.in with X.out,
// or else X.ans, is a case, sorted by the numbers in the names (src/utils.ts
// compareStringByNumber: the runs of digits compared as numbers, then the names as strings).
JudgeVerdict syzoj(const std::vector<ArchiveEntry>& entries, const OwnReading& own, const JudgeContext& context) {
    JudgeVerdict v;
    const std::set<std::string> names = name_set(entries);
    const auto config = context.configs.find("data.yml");
    if (config != context.configs.end()) {
        v.config = {"data.yml", config->second};
        const YamlReading r = read_yaml(config->second);
        if (!r.ok) {
            refuse(v, "bad-yaml", text::reason_syzoj_yaml + std::to_string(r.line) + text::reason_domjudge_yaml_line + r.fault);
            return v;
        }
        const YamlValue* subtasks = r.root.find("subtasks");
        const std::string input = r.root.find("inputFile") ? r.root.find("inputFile")->scalar() : "";
        const std::string output = r.root.find("outputFile") ? r.root.find("outputFile")->scalar() : "";
        auto file_of = [](std::string pattern, const std::string& k) {
            const std::size_t hash = pattern.find('#');
            return hash == std::string::npos ? pattern : pattern.replace(hash, 1, k);
        };
        std::set<std::string> seen;
        if (subtasks && subtasks->kind == YamlValue::Kind::sequence && !input.empty()) {
            for (const YamlValue& t : subtasks->items) {
                const std::string type = t.find("type") ? t.find("type")->scalar() : "";
                if (type != "sum" && type != "mul" && type != "min") refuse(v, "bad-type", text::reason_syzoj_type + type);
                const YamlValue* cases = t.find("cases");
                if (!cases || cases->kind != YamlValue::Kind::sequence) continue;
                for (const YamlValue& c : cases->items) {
                    const std::string in = file_of(input, c.scalar());
                    const std::string out = output.empty() ? "" : file_of(output, c.scalar());
                    if (!names.count(in)) refuse(v, "missing-file", text::reason_syzoj_missing + in);
                    if (!out.empty() && !names.count(out)) refuse(v, "missing-file", text::reason_syzoj_missing + out);
                    if (seen.insert(in).second) v.order.push_back(in);
                }
            }
        }
        const YamlValue* judge = r.root.find("specialJudge");
        const std::string checker = judge && judge->find("fileName") ? judge->find("fileName")->scalar() : "";
        if (judge && !names.count(checker)) refuse(v, "missing-file", text::reason_syzoj_missing + checker);
        require_every_case(own.paired, v);
        return v;
    }
    std::vector<std::string> inputs;
    for (const ArchiveEntry& e : entries) {
        if (e.name.find('/') != std::string::npos || !ends_with(e.name, ".in")) continue;
        const std::string stem = e.name.substr(0, e.name.size() - 3);
        if (names.count(stem + ".out") || names.count(stem + ".ans")) inputs.push_back(e.name);
    }
    auto numbers = [](const std::string& name) {
        std::vector<double> found;
        for (std::size_t i = 0; i < name.size();) {
            if (name[i] < '0' || name[i] > '9') {
                ++i;
                continue;
            }
            const std::size_t end = std::min(name.find_first_not_of("0123456789", i), name.size());
            found.push_back(std::strtod(name.substr(i, end - i).c_str(), nullptr));
            i = end;
        }
        return found;
    };
    std::stable_sort(inputs.begin(), inputs.end(), [&](const std::string& a, const std::string& b) {
        const std::string p = a.substr(0, a.size() - 3), q = b.substr(0, b.size() - 3);
        const std::vector<double> x = numbers(p), y = numbers(q);
        for (std::size_t i = 0; i < std::min(x.size(), y.size()); ++i) {
            if (x[i] != y[i]) return x[i] < y[i];
        }
        return p < q;
    });
    v.order = inputs;
    require_every_case(own.paired, v);
    if (!v.accepts && !own.paired.empty()) v.pack_fix = text::fix_pack_rename_qduoj;
    return v;
}

// DOMjudge, DOMjudge/domjudge webapp/src/Service/ImportProblemService.php (commit
// 30fbb1e963d7c84036e9c44d18282dc77e8413c5), importZippedProblem: an archive without
// problem.yaml or domjudge-problem.ini is refused; cases are data/sample/X.in, then
// data/secret/X.in, each with the X.ans beside it, sorted as strings within each folder.
JudgeVerdict domjudge(const std::vector<ArchiveEntry>& entries, const OwnReading& own, const JudgeContext& context) {
    JudgeVerdict v;
    v.config = {"problem.yaml", domjudge_problem_yaml(context)};
    const std::set<std::string> names = name_set(entries);
    if (domjudge_identifier(context.archive_name).empty()) {
        refuse(v, "no-identifier", text::reason_domjudge_identifier + context.archive_name);
    }
    if (!names.count("problem.yaml") && !names.count("domjudge-problem.ini")) {
        refuse(v, "no-config", text::reason_domjudge_flat);
        if (!own.paired.empty()) v.pack_fix = text::fix_pack_domjudge;
        return v;
    }
    const auto yaml = context.configs.find("problem.yaml");
    if (yaml != context.configs.end()) {
        v.config = {"problem.yaml", yaml->second};
        const ProblemYamlReading r = read_problem_yaml(yaml->second);
        const std::string at = std::to_string(r.line);
        if (r.outcome == ProblemYamlReading::Outcome::refused) {
            refuse(v, "bad-yaml", r.line ? text::reason_domjudge_yaml + at + text::reason_domjudge_yaml_line + r.fault
                                         : text::reason_domjudge_yaml_whole + r.fault);
        } else if (r.outcome == ProblemYamlReading::Outcome::not_read) {
            v.warnings.push_back({"yaml-unread", text::warn_domjudge_yaml_unread + at + text::reason_domjudge_yaml_line + r.fault, true});
        }
    }
    for (const char* folder : {"data/sample/", "data/secret/"}) {
        std::vector<std::string> found;
        for (const ArchiveEntry& e : entries) {
            if (!starts_with(e.name, folder) || !ends_with(e.name, ".in")) continue;
            if (names.count(e.name.substr(0, e.name.size() - 3) + ".ans")) found.push_back(e.name);
        }
        std::sort(found.begin(), found.end());
        v.order.insert(v.order.end(), found.begin(), found.end());
    }
    require_every_case(own.paired, v);
    return v;
}

}  // namespace

bool accepts_with_warning(const JudgeVerdict& v) {
    return v.accepts &&
           std::any_of(v.warnings.begin(), v.warnings.end(), [](const JudgeNote& n) { return !n.remark; });
}

const std::vector<std::string>& known_judges() {
    static const std::vector<std::string> judges = {"luogu", "hydro", "loj", "uoj",
                                                    "dmoj", "qduoj", "domjudge", "syzoj", "kattis"};
    return judges;
}

bool is_known_judge(const std::string& name) {
    const auto& j = known_judges();
    return std::find(j.begin(), j.end(), name) != j.end();
}

const char* judge_source(const std::string& judge) {
    static const std::pair<const char*, const char*> sources[] = {
        {"luogu", text::source_luogu}, {"hydro", text::source_hydro}, {"loj", text::source_loj},
        {"uoj", text::source_uoj},     {"dmoj", text::source_dmoj},   {"qduoj", text::source_qduoj},
        {"domjudge", text::source_domjudge}, {"syzoj", text::source_syzoj}, {"kattis", text::source_kattis},
    };
    for (const auto& [name, source] : sources) {
        if (judge == name) return source;
    }
    return "";
}

JudgeVerdict judge_archive(const std::string& judge, const std::vector<ArchiveEntry>& entries,
                           const JudgeContext& context) {
    if (judge == "luogu") return luogu(entries, context);  // reads its own cases from the top-level entries
    const OwnReading own(entries);
    if (judge == "hydro") return hydro(entries, own, context);
    if (judge == "loj") return loj(entries, own);
    if (judge == "uoj") return uoj(entries, own, context);
    if (judge == "dmoj") return dmoj(entries, own, context);
    if (judge == "qduoj") return qduoj(entries, own);
    if (judge == "syzoj") return syzoj(entries, own, context);
    if (judge == "kattis") return kattis(entries, own, context);
    return domjudge(entries, own, context);
}

// DOMjudge/domjudge webapp/src/Service/ImportProblemService.php (commit
// a023fd3ec375f6baec9a1293dfd2ba12c76a51b2), importZippedProblem: the external identifier and
// the short name (and the name, when problem.yaml has none) are
// preg_replace('/[^a-zA-Z0-9-_]/', '', basename($clientName, '.zip')); an empty one is refused.
std::string domjudge_identifier(const std::string& archive_name) {
    std::string base = archive_name.substr(archive_name.find_last_of('/') == std::string::npos
                                               ? 0
                                               : archive_name.find_last_of('/') + 1);
    if (base.size() > 4 && ends_with(base, ".zip")) base.resize(base.size() - 4);
    std::string id;
    for (const char c : base) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_') id += c;
    }
    return id;
}

std::string domjudge_archive_name(const std::string& folder) {
    const std::string id = domjudge_identifier(folder);
    return (id.empty() ? std::string("problem") : id) + ".zip";
}

bool parse_time_limit(const std::string& text, std::uint64_t& ms) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    const std::string unit = lower_ascii(end);
    if (end == text.c_str() || !(value > 0) || value > 1e6 || !(text[0] >= '0' && text[0] <= '9')) return false;
    if (unit.empty() || unit == "s") ms = static_cast<std::uint64_t>(std::llround(value * 1000));
    else if (unit == "ms") ms = static_cast<std::uint64_t>(std::llround(value));
    else return false;
    return ms > 0;
}

bool parse_memory_limit(const std::string& text, std::uint64_t& mb) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    const std::string unit = lower_ascii(end);
    if (end == text.c_str() || !(value > 0) || value > 1e7 || !(text[0] >= '0' && text[0] <= '9')) return false;
    if (unit.empty() || unit == "m" || unit == "mb" || unit == "mib") mb = static_cast<std::uint64_t>(std::ceil(value));
    else if (unit == "g" || unit == "gb" || unit == "gib") mb = static_cast<std::uint64_t>(std::ceil(value * 1024));
    else return false;
    return mb > 0;
}

}  // namespace ovelan::judge
