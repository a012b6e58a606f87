// DMOJ: its reading of an archive (its names matched as its patterns do, or init.yml) and
// init.yml with its batches and checker.
#include "judge/judges/judge_row.h"
#include "judge/judges/judge_support.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "judge/check_report.h"
#include "judge/judge_configs.h"
#include "text/judge_texts.h"

namespace ovelan::judge {

using namespace detail;

namespace {

// --- Unicode classes as Python's re module sees them in a str pattern -------------------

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

// init.yml for a problem with subtasks: the samples as cases worth no points, then each subtask
// a `batched` list with its `points` and the 1-based numbers of the batches it depends on
// (`dependencies`; DMOJ/judge-server 3ea44acaf9cd801eca3354d373095f260b44a4fc, dmoj/problem.py
// _resolve_testcases numbers batches alone, and BatchedTestCase refuses a dependency that is
// not an earlier batch). `entry_of` gives the packed names of each planned case's files.
std::string dmoj_batched_init_text(const JudgeContext& context,
                                          const std::vector<std::pair<std::string, std::string>>& entry_of) {
    const SubtaskPlan& plan = context.subtask_plan;
    std::string t = "archive: " + yaml_scalar(context.archive_name) + "\n" + dmoj_checker_text(context) + "test_cases:\n";
    std::size_t grouped = 0;
    for (const PlannedSubtask& s : plan.subtasks) grouped += s.cases.size();
    for (std::size_t p = 0; p + grouped < plan.case_order.size(); ++p) {
        t += "- in: " + yaml_scalar(entry_of[p].first) + "\n  out: " + yaml_scalar(entry_of[p].second) + "\n  points: 0\n";
    }
    for (const PlannedSubtask& s : plan.subtasks) {
        t += "- batched:\n";
        for (const std::size_t p : s.cases) {
            t += "  - in: " + yaml_scalar(entry_of[p].first) + "\n    out: " + yaml_scalar(entry_of[p].second) + "\n";
        }
        t += "  points: " + score_text(s.score) + "\n";
        if (!s.depends.empty()) {
            t += "  dependencies: [";
            for (std::size_t d = 0; d < s.depends.size(); ++d) t += (d ? ", " : "") + std::to_string(s.depends[d] + 1);
            t += "]\n";
        }
    }
    return t;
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
JudgeVerdict dmoj_verdict(const std::vector<ArchiveEntry>& entries, const JudgeContext& context) {
    const OwnReading own(entries);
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

// DMOJ takes the cases under their names (k.in/k.out when a name is not UTF-8), with init.yml
// and the checker beside the archive; with subtasks init.yml lists them as batches.
void dmoj_lay_out(const std::vector<TestCase>& packed, const JudgeContext& context, PackLayout& layout) {
    // DMOJ reads init.yml with yaml.safe_load, which stops at bytes that are not UTF-8
    // (ReaderError), and init.yml lists every name: such names are renamed as for QDUOJ.
    for (const TestCase& c : packed) {
        if (!is_utf8(c.input) || !is_utf8(c.output)) layout.renamed_for_encoding = true;
    }
    if (layout.renamed_for_encoding) numbered_files(packed, layout);
    else keep_names(packed, layout);
    std::vector<std::pair<std::string, std::string>> listed;
    for (std::size_t i = 0; i < layout.files.size(); i += 2) listed.push_back({layout.files[i].entry_name, layout.files[i + 1].entry_name});
    layout.beside.push_back({"init.yml", dmoj_init_text(listed, context)});
    if (!dmoj_checker_text(context).empty()) {
        layout.beside.push_back({context.checker_name, context.checker_source});
        if (!context.testlib_header.empty()) layout.beside.push_back({"testlib.h", context.testlib_header});
    }
    if (context.subtask_plan.subtasks.empty() || context.planned_files.size() != context.subtask_plan.case_order.size()) {
        return;
    }
    // Each planned case by the packed names of its files; a case not packed keeps the flat list.
    std::map<std::string, std::pair<std::string, std::string>> packed_names;
    for (std::size_t i = 0; i < packed.size(); ++i) packed_names[packed[i].input] = listed[i];
    std::vector<std::pair<std::string, std::string>> entry_of;
    for (const auto& [in, out] : context.planned_files) {
        const auto found = packed_names.find(in);
        if (found == packed_names.end()) break;
        entry_of.push_back(found->second);
    }
    if (entry_of.size() == context.planned_files.size()) {
        layout.beside.front() = {"init.yml", dmoj_batched_init_text(context, entry_of)};
    }
}

// init.yml `batched` lists of files with `points` and `dependencies` on earlier batches
// (DMOJ/judge-server 3ea44acaf9cd801eca3354d373095f260b44a4fc, dmoj/problem.py); a batch stops
// at its first failed case (dmoj/judge.py, the short circuit of a batch); the checker as
// `bridged`.
JudgeAbilities dmoj_abilities() {
    JudgeAbilities a;
    a.partial = false;
    return a;
}

bool dmoj_checker_travels(ProgramStyle style, const std::string&) { return style == ProgramStyle::testlib; }

}  // namespace

// A testlib checker as DMOJ runs it: the `bridged` checker compiles the files it names from
// the problem's folder beside init.yml, not from the archive, choosing the language by the
// file's ending, and reads the exit code as testlib's (DMOJ/judge-server
// 3ea44acaf9cd801eca3354d373095f260b44a4fc, dmoj/checkers/bridged.py get_executor,
// dmoj/utils/helper_files.py compile_with_auxiliary_files, dmoj/contrib/testlib.py; its
// testsuite/testlib_partial/init.yml lists testlib.h beside the checker). Empty without one.
std::string dmoj_checker_text(const JudgeContext& context) {
    if (!context.checker_given || context.checker_style != ProgramStyle::testlib) return "";
    std::string files = yaml_scalar(context.checker_name);
    if (!context.testlib_header.empty()) files = "[" + files + ", testlib.h]";
    return "checker:\n  name: bridged\n  args:\n    files: " + files + "\n    type: testlib\n";
}

// As DMOJ/online-judge judge/utils/problem_data.py (commit
// 435839e6b3ec564fe228acb55066c99eca7c1203) writes it through yaml.safe_dump: keys sorted, one
// mapping per case.
std::string dmoj_init_text(const std::vector<std::pair<std::string, std::string>>& cases, const JudgeContext& context) {
    std::string t = "archive: " + yaml_scalar(context.archive_name) + "\n" + dmoj_checker_text(context) + "test_cases:\n";
    for (const auto& [in, out] : cases) {
        t += "- in: " + yaml_scalar(in) + "\n  out: " + yaml_scalar(out) + "\n  points: 1\n";
    }
    return t;
}

const JudgeRow& dmoj_judge() {
    static const JudgeRow row{"dmoj", text::source_dmoj, dmoj_verdict, dmoj_lay_out, dmoj_checker_travels,
                              dmoj_abilities()};
    return row;
}

}  // namespace ovelan::judge
