// The pure rules behind `ovelan check`, `pack` and `fix`.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "judge/check_problems.h"
#include "judge/check_report.h"
#include "judge/fix_text.h"
#include "judge/judge_configs.h"
#include "judge/judges.h"
#include "judge/problem_yaml.h"
#include "judge/test_data.h"
#include "judge/text_faults.h"

using namespace ovelan::judge;

namespace {

std::string faults_as_text(const std::vector<TextFault>& faults) {
    std::string s;
    for (const TextFault& f : faults) s += f.kind + "@" + std::to_string(f.line) + " ";
    return s;
}

}  // namespace

TEST(TextFaults, EachKindWithItsFirstLine) {
    const struct {
        std::string text;
        std::string faults;
    } cases[] = {
        {"1 2\n3\n", ""},
        {"", ""},
        {"1\n2\r\n3\r\n", "crlf@2 "},
        {"1\n2", "no-final-newline@2 "},
        {"1\n2 \n3\t\n", "trailing-blank@2 "},
        {"1\n2 \r\n", "crlf@2 trailing-blank@2 "},
        {"1\n2 ", "no-final-newline@2 trailing-blank@2 "},
        {"\xEF\xBB\xBF" "1\n", "bom@1 "},
        {"\xFF\xFE" "1\0\n\0", "utf16@1 "},
        {std::string("1\0\n\0" "2\0\n\0", 8), "utf16@1 "},  // no mark, NULs at every odd offset
        {std::string("1\n2\0\n", 5), "nul@2 "},
        {"1\n\xE4\xB8\xAD\n", "non-ascii@2 "},
        {"\xE4\xB8\xAD\n", "non-ascii@1 "},               // foreign bytes where a mark could be
        {"1\n2\x07\n", "non-ascii@2 "},
        {"1\r2\n", "non-ascii@1 "},                       // a CR that ends no line
        {"1\t2\n", ""},                                   // a tab inside a line is fine
        {std::string(600, 'x') + "\n" + std::string(70, 'y') + " \n", "trailing-blank@2 "},
        {std::string(1000, '7') + "\r\n", "crlf@1 "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(faults_as_text(scan_text(c.text)), c.faults) << c.text;
        // The same faults whatever the pieces the text arrives in.
        for (std::size_t cut = 1; cut < c.text.size(); cut += 1 + c.text.size() / 40) {
            TextScanner s;
            s.feed(c.text.data(), cut);
            s.feed(c.text.data() + cut, c.text.size() - cut);
            EXPECT_EQ(faults_as_text(s.finish()), c.faults) << "cut at " << cut << ": " << c.text;
        }
    }
}

// Past its first 512 bytes the scanner takes eight bytes at a time: the same faults must show
// there, on the right lines, wherever they fall within a word.
TEST(TextFaults, FoundPastTheHeadAtEveryPlaceInAWord) {
    const struct {
        std::string tail;
        std::string faults;  // with lines counted within the tail
    } cases[] = {
        {"1 2\n", ""},
        {"1\n2\r\n", "crlf@2 "},
        {"1\n2", "no-final-newline@2 "},
        {"1 \n2\n", "trailing-blank@1 "},
        {"1\n2 \r\n", "crlf@2 trailing-blank@2 "},
        {std::string("1\n\0\n", 4), "nul@2 "},
        {"1\n\xE4\xB8\xAD\n", "non-ascii@2 "},
        {"1\n2\r3\n", "non-ascii@2 "},
    };
    for (const auto& c : cases) {
        for (std::size_t shift = 0; shift < 9; ++shift) {
            // 600 clean bytes in lines of ten, then `shift` more, then the tail.
            std::string prefix;
            while (prefix.size() < 600) prefix += "123456789\n";
            prefix += std::string(shift, '7') + "\n";
            const std::uint64_t lines_before = 61;
            // The literal faults with their lines moved down past the prefix.
            std::string expected;
            std::size_t at = 0;
            while (at < c.faults.size()) {
                const std::size_t sign = c.faults.find('@', at), space = c.faults.find(' ', sign);
                expected += c.faults.substr(at, sign + 1 - at) +
                            std::to_string(std::stoull(c.faults.substr(sign + 1, space - sign - 1)) + lines_before) + " ";
                at = space + 1;
            }
            EXPECT_EQ(faults_as_text(scan_text(prefix + c.tail)), expected) << shift << ": " << c.tail;
        }
    }
}

// The word-at-a-time path must see a blank before a line end at every offset, also when the
// blank ends one word and the line end starts the next.
TEST(TextFaults, TrailingBlankAtEveryOffset) {
    for (const char blank : {' ', '\t'}) {
        for (const char* end : {"\n", "\r\n"}) {
            for (std::size_t offset = 0; offset < 1100; ++offset) {
                // Words follow the line end, so that it is read as part of a whole word.
                const std::string text = std::string(offset, 'x') + blank + end + std::string(20, 'y') + "\n";
                const std::string expected = end[0] == '\r' ? "crlf@1 trailing-blank@1 " : "trailing-blank@1 ";
                ASSERT_EQ(faults_as_text(scan_text(text)), expected)
                    << "blank " << int(blank) << " at " << offset << (end[0] == '\r' ? " before CR LF" : "");
            }
        }
    }
}

TEST(FixText, RepairsOnlyWhatIsAsked) {
    const struct {
        std::string text;
        FixRequest request;
        std::string fixed;
        bool lf, final_newline, trim;
    } cases[] = {
        {"1\r\n2\r\n", {true, true, false}, "1\n2\n", true, false, false},
        {"1\n2", {true, true, false}, "1\n2\n", false, true, false},
        {"1 \r\n2\t\n", {false, false, true}, "1\r\n2\n", false, false, true},
        {"1 \r\n2 ", {true, true, true}, "1\n2\n", true, true, true},
        {"a\rb\n", {true, true, true}, "a\rb\n", false, false, false},  // a lone CR is data
        {"", {true, true, true}, "", false, false, false},
        {"ok\n", {true, true, true}, "ok\n", false, false, false},
        {"1\r\n", {false, true, false}, "1\r\n", false, false, false},
        // No CR LF is left with lf: a run of CRs, a CR at the end that meets the final line end,
        // a CR that trimming would put right before the line end.
        {"x\r\r\n", {true, true, false}, "x\n", true, false, false},
        {"a\nb\r", {true, true, false}, "a\nb\n", false, true, false},
        {"a\nb\r", {true, false, false}, "a\nb\r", false, false, false},
        {"x \r \n", {true, true, true}, "x\n", true, false, true},
        // Without lf only the last CR ends the line.
        {"x \r\r\n", {false, false, true}, "x \r\r\n", false, false, false},
        {"x\t \r\n", {false, false, true}, "x\r\n", false, false, true},
    };
    for (const auto& c : cases) {
        FixDone done;
        EXPECT_EQ(fix_text(c.text, c.request, done), c.fixed) << c.text;
        EXPECT_EQ(done.lf, c.lf) << c.text;
        EXPECT_EQ(done.final_newline, c.final_newline) << c.text;
        EXPECT_EQ(done.trim, c.trim) << c.text;
    }
}

TEST(FixText, MarksAndEncodings) {
    const struct {
        std::string text;
        FixRequest request;
        std::string fixed;  // "binary" when the fixer refuses the text
    } cases[] = {
        {"\xEF\xBB\xBF" "1\n", {false, false, false, true, false}, "1\n"},
        {"\xEF\xBB\xBF" "1\n", {true, true, false, false, false}, "\xEF\xBB\xBF" "1\n"},
        {"\xEF\xBB", {false, true, false, true, false}, "\xEF\xBB\n"},  // too short to be a mark
        // PowerShell's > writes UTF-16 LE with a mark and CR LF.
        {std::string("\xFF\xFE" "1\0 \0\x2D\x4E\r\0\n\0", 12), {true, true, false, false, true},
         "1 \xE4\xB8\xAD\n"},
        {std::string("\xFE\xFF\xD8\x3D\xDE\x00", 6), {false, false, false, false, true}, "\xF0\x9F\x98\x80"},
        {std::string("\xFF\xFE" "1\0", 4), {true, true, false, false, false}, "binary"},  // not asked to convert
        {std::string("\xFF\xFE\x00\xD8" "1\0", 6), {false, false, false, false, true}, "binary"},  // lone surrogate
        {std::string("\xFF\xFE" "1", 3), {false, false, false, false, true}, "binary"},  // odd length
        {std::string("1\n\0\n", 4), {true, true, true, true, true}, "binary"},
    };
    for (const auto& c : cases) {
        std::string fixed;
        TextFixer fixer(c.request, [&](const char* d, std::size_t n) { fixed.append(d, n); });
        for (const char ch : c.text) fixer.feed(&ch, 1);  // one byte at a time
        fixer.finish();
        EXPECT_EQ(fixer.binary() ? "binary" : fixed, c.fixed) << c.text;
        if (!fixer.binary()) {
            EXPECT_EQ(fixer.done().bom, c.request.bom && c.text.rfind("\xEF\xBB\xBF", 0) == 0) << c.text;
            EXPECT_EQ(fixer.done().utf8, c.request.utf8) << c.text;
        }
    }
}

// Every text of up to six bytes made of a letter, blanks, CR and LF, under every request: a
// second repair changes nothing, lf leaves no CR LF, and the pieces the text comes in do not
// matter.
TEST(FixText, RepairingTwiceChangesNothing) {
    const char alphabet[] = {'a', ' ', '\t', '\r', '\n'};
    std::vector<std::string> texts = {""};
    for (std::size_t from = 0, length = 1; length <= 6; ++length) {
        const std::size_t to = texts.size();
        for (std::size_t k = from; k < to; ++k) {
            for (const char c : alphabet) texts.push_back(texts[k] + c);
        }
        from = to;
    }
    for (int bits = 0; bits < 8; ++bits) {
        const FixRequest request{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, false, false};
        for (const std::string& text : texts) {
            FixDone done, again;
            const std::string once = fix_text(text, request, done);
            ASSERT_EQ(fix_text(once, request, again), once) << bits << ": " << testing::PrintToString(text);
            ASSERT_FALSE(again.any()) << bits << ": " << testing::PrintToString(text);
            ASSERT_EQ(done.any(), once != text) << bits << ": " << testing::PrintToString(text);
            if (request.lf) {
                ASSERT_EQ(once.find("\r\n"), std::string::npos) << testing::PrintToString(text);
            }
            std::string pieces;
            TextFixer fixer(request, [&](const char* d, std::size_t n) { pieces.append(d, n); });
            for (const char ch : text) fixer.feed(&ch, 1);
            fixer.finish();
            ASSERT_EQ(pieces, once) << testing::PrintToString(text);
        }
    }
}

TEST(TestData, NamesKindsAndNaturalOrder) {
    EXPECT_EQ(data_kind("_1.IN"), DataKind::input);
    EXPECT_EQ(data_kind("a.Out"), DataKind::output_out);
    EXPECT_EQ(data_kind("a.ans"), DataKind::output_ans);
    EXPECT_EQ(data_kind("a.in.txt"), DataKind::other);
    EXPECT_EQ(digit_runs("a12b003c"), (std::vector<std::uint64_t>{12, 3}));
    EXPECT_TRUE(natural_less("_2.in", "_10.in"));
    EXPECT_FALSE(natural_less("_10.in", "_2.in"));
    EXPECT_TRUE(natural_less("_2.in", "_2.out"));
    EXPECT_TRUE(natural_less("a1_2.in", "a1_10.in"));
    // Numbers past 64 bits keep their order exactly; leading zeros do not count.
    EXPECT_TRUE(natural_less("_99999999999999999999.in", "_100000000000000000000.in"));
    EXPECT_TRUE(natural_less("_1000000000000000001.in", "_1000000000000000002.in"));
    EXPECT_FALSE(natural_less("_1000000000000000002.in", "_1000000000000000001.in"));
    EXPECT_TRUE(natural_less("_002.in", "_10.in"));
    EXPECT_EQ(digit_strings("a007b0c123456789012345678901"),
              (std::vector<std::string>{"7", "0", "123456789012345678901"}));
    EXPECT_EQ(compare_numbers("0010", "10"), 0);
    EXPECT_LT(compare_numbers("9", "10"), 0);
    EXPECT_EQ(next_number("0"), "1");
    EXPECT_EQ(next_number("199"), "200");
    EXPECT_EQ(next_number("99999999999999999999"), "100000000000000000000");
}

TEST(TestData, LeftoverTemporaryFilesOfOvelansOwn) {
    const std::pair<const char*, bool> rows[] = {
        {"._3.out.4242.2.tmp", true},            // a run's output
        {".a very long name cut.1.0.tmp", true},  // its target cut short to fit
        {"._1.in.Ab3xZ9", true},                  // a replaced test file
        {".data.zip.q1w2e3", true},               // a replaced archive
        {"._1.IN.abcdef", true},
        {"._3.out.pid.2.tmp", false},
        {"._3.out.42.tmp", false},
        {"..1.2.tmp", false},
        {"._1.in.Ab3x", false},                   // five letters or digits are not mkstemp's
        {"._1.in.Ab3-Z9", false},
        {".notes.txt.backup", false},             // not a test-data file's
        {".gitignore", false},
        {"._1.in", false},
        {"_1.in.Ab3xZ9", false},                  // not hidden
        {"_3.out.4242.2.tmp", false},
    };
    for (const auto& [name, leftover] : rows) EXPECT_EQ(is_leftover_temporary(name), leftover) << name;
}

TEST(TestData, CasesAndTheirProblems) {
    std::string hundred_gaps;
    for (int n = 1; n <= 100; ++n) hundred_gaps += "gap:" + std::to_string(n) + " ";
    const struct {
        const char* label;
        std::vector<DataFile> files;
        std::string cases;     // number:input>output ...
        std::string problems;  // kind:file-or-number ...
    } rows[] = {
        {"clean", {{"_1.in", 1}, {"_1.out", 1}, {"_2.in", 1}, {"_2.ans", 1}},
         "1:_1.in>_1.out 2:_2.in>_2.ans ", ""},
        {"missing output", {{"_1.in", 1}, {"_1.out", 1}, {"_2.in", 1}},
         "1:_1.in>_1.out 2:_2.in> ", "missing-output:_2.in "},
        {"missing input", {{"_1.in", 1}, {"_1.out", 1}, {"_2.out", 1}},
         "1:_1.in>_1.out ", "missing-input:_2.out "},
        {"two outputs", {{"_1.in", 1}, {"_1.out", 1}, {"_1.ans", 1}},
         "1:_1.in>_1.out ", "two-outputs:_1.in "},
        {"gap", {{"_1.in", 1}, {"_1.out", 1}, {"_4.in", 1}, {"_4.out", 1}},
         "1:_1.in>_1.out 4:_4.in>_4.out ", "gap:2 gap:3 "},
        {"numbered from 0", {{"0.in", 1}, {"0.out", 1}, {"1.in", 1}, {"1.out", 1}},
         "0:0.in>0.out 1:1.in>1.out ", ""},
        {"empty input", {{"_1.in", 0}, {"_1.out", 1}}, "1:_1.in>_1.out ", "empty-input:_1.in "},
        {"empty outputs", {{"_1.in", 1}, {"_1.out", 0}, {"_1.ans", 0}}, "1:_1.in>_1.out ",
         "two-outputs:_1.in empty-output:_1.out empty-output:_1.ans "},
        {"no digit run or several is no case, named with its outputs",
         {{"a.in", 1}, {"a.out", 1}, {"a1b2.in", 1}, {"a1b2.out", 1}, {"a1b2.ans", 1}}, "",
         "no-number:a.in no-number:a.out two-outputs:a1b2.in several-numbers:a1b2.in several-numbers:a1b2.out "
         "several-numbers:a1b2.ans "},
        {"numeric order", {{"_10.in", 1}, {"_10.out", 1}, {"_9.in", 1}, {"_9.out", 1}},
         "9:_9.in>_9.out 10:_10.in>_10.out ", "gap:1 gap:2 gap:3 gap:4 gap:5 gap:6 gap:7 gap:8 "},
        {"one number twice", {{"1.in", 1}, {"1.out", 1}, {"01.in", 1}, {"01.out", 1}},
         "1:01.in>01.out 1:1.in>1.out ", "repeated-number:1.in "},
        {"numbers past 64 bits",
         {{"_18446744073709551617.in", 1}, {"_18446744073709551617.out", 1},
          {"_18446744073709551615.in", 1}, {"_18446744073709551615.out", 1}},
         "18446744073709551615:_18446744073709551615.in>_18446744073709551615.out "
         "18446744073709551617:_18446744073709551617.in>_18446744073709551617.out ",
         hundred_gaps},  // a stray huge number lists at most 100 gaps
    };
    for (const auto& r : rows) {
        std::vector<TestCase> cases;
        std::vector<CaseProblem> problems;
        find_cases(r.files, cases, problems);
        std::string got_cases, got_problems;
        for (const TestCase& c : cases) got_cases += c.number + ":" + c.input + ">" + c.output + " ";
        for (const CaseProblem& p : problems) {
            got_problems += p.kind + ":" + (p.kind == "gap" ? p.number : p.file) + " ";
        }
        EXPECT_EQ(got_cases, r.cases) << r.label;
        EXPECT_EQ(got_problems, r.problems) << r.label;
    }
}

namespace {

std::vector<ArchiveEntry> entries_of(const std::vector<std::string>& names) {
    std::vector<ArchiveEntry> e;
    for (const std::string& n : names) e.push_back({n, 10});
    return e;
}

// `count` paired cases named PREFIX k .in/.out.
std::vector<std::string> numbered(const std::string& prefix, int count) {
    std::vector<std::string> names;
    for (int k = 1; k <= count; ++k) {
        names.push_back(prefix + std::to_string(k) + ".in");
        names.push_back(prefix + std::to_string(k) + ".out");
    }
    return names;
}

std::string codes_of(const std::vector<JudgeNote>& notes) {
    std::string s;
    for (const JudgeNote& n : notes) s += n.code + " ";
    return s;
}

}  // namespace

// One row per rule of each judge, read from its code (or Luogu's documentation): the archive,
// and either the order of the cases it sees or the code of its reason and a piece of the
// reason's text; whether pack helps, the configuration file and the warnings' codes.
TEST(Judges, EachRuleAsTheJudgesCodeReadsTheData) {
    const struct {
        const char* judge;
        std::vector<std::string> archive;
        std::string order;        // accepted: the order joined by spaces
        std::string reason_code;  // refused: the reason's code
        std::string reason_piece;
        bool pack_helps;
        std::string config_file;
        std::string warnings;  // codes, each followed by a space
    } rows[] = {
        {"luogu", {"_1.in", "_1.out", "_10.in", "_10.out", "_2.in", "_2.ans"}, "_1.in _2.in _10.in", "", "", false, "", ""},
        {"luogu", {"a1b2.in", "a1b2.out"}, "", "digit-runs", "a1b2.in", false, "", ""},
        {"luogu", {"1.in", "1.out", "sample.in", "sample.out"}, "", "digit-runs", "sample.in", true, "", ""},
        {"luogu", {"_1.in", "_1.out", "_2.in"}, "", "unpaired", "_2.in", true, "", ""},
        {"luogu", {"sub/_1.in", "sub/_1.out", "../_1.in", "../_1.out", "/abs/_2.in", "/abs/_2.out"}, "", "no-cases",
         "", false, "", ""},
        {"luogu", {"_1.in", "_1.out", "sub/_2.in", "sub/_2.out"}, "_1.in", "", "", false, "", ""},
        {"luogu", {"_1.in", "_1.out", "_1.ans"}, "", "unpaired", "_1.in", true, "", ""},
        // Hydro: subtask.ts's four patterns, ASCII \w, upper-case extensions, input/output.
        {"hydro", {"_1.in", "_1.ans", "_2.in", "_2.out"}, "_1.in _2.in", "", "", false, "", ""},
        {"hydro", {"a2_3.in", "a2_3.out", "a1_5.in", "a1_5.out"}, "a1_5.in a2_3.in", "", "", false, "", ""},
        {"hydro", {"1.IN", "1.OUT", "2.IN", "2.ANS"}, "1.IN 2.IN", "", "", false, "", ""},
        {"hydro", {"1_x.in", "1_x.out", "2_y.in", "2_y.out"}, "1_x.in 2_y.in", "", "", false, "", ""},
        {"hydro", {"input1.in", "output1.out", "input2.in", "output2.out"}, "input1.in input2.in", "", "", false, "", ""},
        {"hydro", {"\xe6\xb5\x8b\xe8\xaf\x95" "1.in", "\xe6\xb5\x8b\xe8\xaf\x95" "1.out"}, "", "no-cases", "", false, "", ""},
        {"hydro", {"t 1.in", "t 1.out", "t2.in", "t2.out"}, "", "fewer-cases", "t 1.in", false, "", ""},
        {"hydro", {"com1.in", "com1.out"}, "", "reserved-name", "com1.in", false, "", ""},
        {"hydro", {"a:1.in", "a:1.out"}, "a1.in", "", "", false, "", "renamed renamed "},
        // LibreOJ: case-insensitive names, the .ans of two outputs, unnumbered names kept
        // where the listing puts them, no archive upload.
        {"loj", {"_1.IN", "_1.OUT", "x10.in", "x10.ans", "x9.in", "x9.out"}, "_1.IN x9.in x10.in", "", "", false, "", "no-archive "},
        {"loj", {"1.in", "1.IN", "1.out"}, "", "name-clash", "1.IN", false, "", "no-archive "},
        {"loj", {"1.in", "1.out", "1.ans"}, "1.in", "", "", false, "", "no-archive two-outputs "},
        {"loj", {"T1.in", "T1.OUT", "T1.out"}, "T1.in", "", "", false, "", "no-archive name-clash "},
        {"loj", {"1.in", "1.out", "1_1.in", "1_1.out"}, "1_1.in 1.in", "", "", false, "", "no-archive "},
        {"loj", {"sample.in", "sample.out", "2.in", "2.out", "1.in", "1.out"}, "1.in 2.in sample.in", "", "", false, "", "no-archive "},
        {"loj", {"a.in", "a.out", "2.in", "2.out"}, "2.in a.in", "", "", false, "", "no-archive "},
        // UOJ: PRE N . SUF with a non-empty prefix, numbers from 1; problem.conf given.
        {"uoj", {"data1.in", "data1.out", "data2.in", "data2.out"}, "data1.in data2.in", "", "", false, "problem.conf", ""},
        {"uoj", {"P1000_1.in", "P1000_1.ans", "P1000_2.in", "P1000_2.ans"}, "P1000_1.in P1000_2.in", "", "", false, "problem.conf", ""},
        {"uoj", {"1.in", "1.out", "2.in", "2.out"}, "", "empty-prefix", "1.in", true, "problem.conf", ""},
        {"uoj", {"a_1.in", "a_1.out", "a_3.in", "a_3.out"}, "", "uoj-names", "a_3.in", true, "problem.conf", ""},
        {"uoj", {"a01.in", "a01.out", "a02.in", "a02.out"}, "a01.in a02.in", "", "", false, "problem.conf", ""},
        {"uoj", {"x1.in", "x1.out", "y2.in", "y2.out"}, "", "uoj-names", "y2.in", true, "problem.conf", ""},
        // DMOJ: the default patterns with IGNORECASE and Unicode \w; collisions; no .out.
        {"dmoj", {"_1.in", "_1.out", "_2.in", "_2.out"}, "_1.in _2.in", "", "", false, "init.yml", ""},
        {"dmoj", {"1.IN", "1.OUT"}, "1.IN", "", "", false, "init.yml", ""},
        {"dmoj", {"_1.in", "_1.ans"}, "_1.in", "", "", false, "init.yml", "no-output "},
        {"dmoj", {"1.in", "1.out", "2.out"}, "1.in 2.out", "", "", false, "init.yml", "no-input "},
        {"dmoj", {"T1.in", "T1.OUT", "T1.out"}, "T1.in", "", "", false, "init.yml", "output-collision "},
        {"dmoj", {"1.in", "1.out", "1_1.in", "1_1.out"}, "", "case-collision", "1.in\xe3\x80\x81" "1_1.in", true, "init.yml", "output-collision "},
        {"dmoj", {"a1_1.in", "a1_1.out", "a2_1.in", "a2_1.out"}, "", "case-collision", "a1_1.in\xe3\x80\x81" "a2_1.in", true, "init.yml", "output-collision "},
        {"dmoj", {"\xe6\xb5\x8b" "1_2.in", "\xe6\xb5\x8b" "1_2.out", "\xe6\xb5\x8b" "2_2.in", "\xe6\xb5\x8b" "2_2.out"},
         "", "case-collision", "", true, "init.yml", "output-collision "},
        {"dmoj", {"x 1_2.in", "x 1_2.out", "x 2_2.in", "x 2_2.out"}, "x 1_2.in x 2_2.in", "", "", false, "init.yml", ""},
        {"dmoj", {"100000000000000000002.in", "100000000000000000002.out", "100000000000000000001.in", "100000000000000000001.out"},
         "100000000000000000001.in 100000000000000000002.in", "", "", false, "init.yml", ""},
        // QDUOJ: 1.in/1.out from 1, stopping at a gap.
        {"qduoj", {"1.in", "1.out", "2.in", "2.out"}, "1.in 2.in", "", "", false, "", ""},
        {"qduoj", {"_1.in", "_1.out"}, "", "qduoj-names", "1.in/1.out", true, "", ""},
        {"qduoj", {"1.in", "1.out", "3.in", "3.out"}, "", "qduoj-names", "3.in", true, "", ""},
        {"qduoj", {"1.in", "1.ans"}, "", "qduoj-names", "1.in/1.out", true, "", ""},
        // SYZOJ without data.yml: X.in with X.out or X.ans, by the numbers in the names, then the names.
        {"syzoj", {"_10.in", "_10.out", "_2.in", "_2.ans", "_1.in", "_1.out"}, "_1.in _2.in _10.in", "", "", false, "", ""},
        {"syzoj", {"a10_1.in", "a10_1.out", "a2.in", "a2.out", "b1.in", "b1.out", "a1.in", "a1.out"},
         "a1.in b1.in a2.in a10_1.in", "", "", false, "", ""},
        // DOMjudge: a problem package; data/secret/X.in with X.ans in string order.
        {"domjudge", {"_1.in", "_1.ans"}, "", "no-config", "problem.yaml", true, "problem.yaml", ""},
        {"domjudge", {"problem.yaml", "data/secret/1.in", "data/secret/1.ans", "data/secret/10.in", "data/secret/10.ans",
                      "data/secret/2.in", "data/secret/2.ans"},
         "data/secret/1.in data/secret/10.in data/secret/2.in", "", "", false, "problem.yaml", ""},
    };
    for (const auto& r : rows) {
        const JudgeVerdict v = judge_archive(r.judge, entries_of(r.archive));
        const std::string label = std::string(r.judge) + " " + r.archive.front();
        if (r.reason_code.empty()) {
            EXPECT_TRUE(v.accepts) << label << ": " << v.reason;
            std::string order;
            for (const std::string& o : v.order) order += (order.empty() ? "" : " ") + o;
            EXPECT_EQ(order, r.order) << label;
        } else {
            EXPECT_FALSE(v.accepts) << label;
            EXPECT_EQ(v.reason_code, r.reason_code) << label << ": " << v.reason;
            EXPECT_NE(v.reason.find(r.reason_piece), std::string::npos) << label << ": " << v.reason;
            EXPECT_EQ(!v.pack_fix.empty(), r.pack_helps) << label;
        }
        EXPECT_EQ(v.config.file, r.config_file) << label;
        EXPECT_EQ(codes_of(v.warnings), r.warnings) << label;
    }
}

// Past a few dozen cases the sorts of Hydro and LibreOJ take another path; the order must be
// the one a short list gets: stable where the comparison ties, a tie with every other name for
// a LibreOJ name without a number.
TEST(Judges, LongListsAreOrderedAsShortOnes) {
    std::vector<std::string> twice, expected_hydro, loj_names, expected_loj;
    for (int k = 150; k >= 1; --k) {
        for (const char* prefix : {"b", "a"}) {
            twice.push_back(prefix + std::to_string(k) + ".in");
            twice.push_back(prefix + std::to_string(k) + ".out");
        }
    }
    for (int k = 1; k <= 150; ++k) {
        expected_hydro.push_back("a" + std::to_string(k) + ".in");
        expected_hydro.push_back("b" + std::to_string(k) + ".in");
        expected_loj.push_back(std::to_string(k) + ".in");
    }
    for (int k = 150; k >= 1; --k) {
        loj_names.push_back(std::to_string(k) + ".in");
        loj_names.push_back(std::to_string(k) + ".out");
    }
    std::vector<std::string> loj_unnumbered = loj_names;
    loj_unnumbered.insert(loj_unnumbered.end(), {"sample.in", "sample.out"});
    std::vector<std::string> expected_unnumbered = expected_loj;
    expected_unnumbered.push_back("sample.in");
    const struct {
        const char* judge;
        std::vector<std::string> archive;
        std::vector<std::string> order;
    } rows[] = {
        {"hydro", twice, expected_hydro},
        {"loj", loj_names, expected_loj},
        {"loj", loj_unnumbered, expected_unnumbered},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(judge_archive(r.judge, entries_of(r.archive)).order, r.order) << r.judge << " " << r.archive.size();
    }
}

TEST(Judges, LimitsRefuseOrWarnAsTheJudgesDefaultsDo) {
    JudgeContext context;
    // Hydro: 100 files reach the upload's limit, which an administrator does not meet (a
    // warning); past 100 cases, 60 s of time limits in all or 512 MiB, the judge refuses.
    const struct {
        int cases;
        std::uint64_t time_limit_ms, memory_limit_mb;
        std::string config_yaml;  // the archive's config.yaml; empty for none
        std::string reason_piece;  // empty: accepted
        std::string warnings;
    } hydro_rows[] = {
        {49, 0, 0, "", "", ""},
        {50, 0, 0, "", "", "over-limit "},
        {60, 1000, 512, "", "", "over-limit "},
        {61, 0, 0, "", "60", "over-limit "},
        {20, 5000, 0, "", "5000", ""},
        {101, 500, 0, "", "100", "over-limit "},
        {2, 0, 1024, "", "512 MiB", ""},
        // The archive's own config.yaml is what the judge reads.
        {20, 0, 0, "time: 5s\nmemory: 256m\n", "5000", ""},
        {20, 5000, 0, "time: 1000ms\n", "", ""},
        {2, 0, 0, "memory: 1g\n", "1024", ""},
    };
    for (const auto& r : hydro_rows) {
        context.time_limit_ms = r.time_limit_ms;
        context.memory_limit_mb = r.memory_limit_mb;
        context.configs.clear();
        if (!r.config_yaml.empty()) context.configs["config.yaml"] = r.config_yaml;
        const JudgeVerdict v = judge_archive("hydro", entries_of(numbered("a", r.cases)), context);
        EXPECT_EQ(v.accepts, r.reason_piece.empty()) << r.cases << ": " << v.reason;
        EXPECT_EQ(v.reason_code, v.accepts ? "" : "over-limit") << r.cases;
        EXPECT_NE(v.reason.find(r.reason_piece), std::string::npos) << r.cases << ": " << v.reason;
        EXPECT_EQ(codes_of(v.warnings), r.warnings) << r.cases;
    }
    context = JudgeContext();
    EXPECT_EQ(codes_of(judge_archive("loj", entries_of(numbered("a", 20))).warnings), "no-archive ");
    context.time_limit_ms = 0;
    EXPECT_EQ(codes_of(judge_archive("loj", entries_of(numbered("a", 21))).warnings), "no-archive over-limit ");
    EXPECT_TRUE(judge_archive("luogu", entries_of({"_1.in", "_1.out"}), context).accepts);
    context.archive_size = 50000001;
    const JudgeVerdict big = judge_archive("luogu", entries_of({"_1.in", "_1.out"}), context);
    EXPECT_EQ(big.reason_code, "over-limit");
    EXPECT_NE(big.reason.find("50 MB"), std::string::npos) << big.reason;
    const std::vector<ArchiveEntry> large = {{"_1.in", 60000000}, {"_1.out", 50000000}};
    EXPECT_NE(judge_archive("luogu", large).reason.find("100 MB"), std::string::npos);
}

// A warning that the data is judged otherwise than meant names the files it is about.
TEST(Judges, WarningsNameTheFilesTheyAreAbout) {
    const struct {
        const char* judge;
        std::vector<std::string> archive;
        std::string code;
        std::string piece;
    } rows[] = {
        {"dmoj", {"T1.in", "T1.OUT", "T1.out"}, "output-collision", "T1.OUT\xe3\x80\x81T1.out"},
        {"dmoj", {"T1.in", "T1.OUT", "T1.out"}, "output-collision", "\xef\xbc\x9aT1.out"},  // the one used
        {"dmoj", {"1.in", "1.out", "2.in"}, "no-output", "2.in"},
        {"dmoj", {"1.in", "1.out", "2.out"}, "no-input", "2.out"},
        {"loj", {"T1.in", "T1.OUT", "T1.out"}, "name-clash", "T1.OUT\xe3\x80\x81T1.out"},
        {"loj", {"1.in", "1.out", "1.ans"}, "two-outputs", "1.ans\xe3\x80\x81" "1.out"},
    };
    for (const auto& r : rows) {
        const JudgeVerdict v = judge_archive(r.judge, entries_of(r.archive));
        EXPECT_TRUE(accepts_with_warning(v)) << r.judge << " " << r.code << ": " << v.reason;
        bool found = false;
        for (const JudgeNote& n : v.warnings) found = found || (n.code == r.code && n.text.find(r.piece) != std::string::npos);
        EXPECT_TRUE(found) << r.judge << " " << r.code << " " << r.piece;
    }
    // Names that are not UTF-8 would make DMOJ's init.yml unreadable: pack renames the cases.
    const std::vector<DataFile> gbk = {{"\xb2\xe2" "1.in", 1}, {"\xb2\xe2" "1.out", 1}, {"2.in", 1}, {"2.out", 1}};
    const PackLayout layout = pack_layout("dmoj", gbk, JudgeContext{});
    EXPECT_TRUE(layout.renamed_for_encoding);
    EXPECT_EQ(layout.files[0].entry_name, "1.in");
    EXPECT_EQ(layout.files[3].entry_name, "2.out");
    EXPECT_TRUE(pack_accepted("dmoj", gbk, JudgeContext{}));
    EXPECT_FALSE(pack_layout("dmoj", {{"1.in", 1}, {"1.out", 1}}, JudgeContext{}).renamed_for_encoding);
    JudgeContext raw;
    raw.configs["init.yml"] = "archive: data.zip\ntest_cases:\n- in: \"\xb2\xe2" "1.in\"\n  out: \"\xb2\xe2" "1.out\"\n";
    EXPECT_EQ(judge_archive("dmoj", entries_of({"\xb2\xe2" "1.in", "\xb2\xe2" "1.out"}), raw).reason_code, "init-encoding");
}

// problem.yaml as DOMjudge's importer takes it: Symfony's parser, then the keys it uses.
TEST(ProblemYaml, RefusedWhereTheImporterStops) {
    using O = ProblemYamlReading::Outcome;
    const struct {
        std::string text;
        O outcome;
        std::size_t line;
        std::string fault;  // a piece of it
    } rows[] = {
        {"", O::taken, 0, ""},
        {"# only a comment\n", O::taken, 0, ""},
        {"name: a+b\nlimits:\n  time_limit: 1.5\n  memory: 512\n", O::taken, 0, ""},
        {"---\nname: \"x: y\"  # quoted\ntype: pass-fail scoring\n", O::taken, 0, ""},
        {"name:\n  en: Hello\n  de: Hallo\nkeywords:\n- a\n- b\ncredits:\n  authors: [A, \"B, C\"]\n", O::taken, 0, ""},
        {"name: x\ndescription: |\n  two: lines\n    - of text\nlimits: {time_limit: 2}\n", O::taken, 0, ""},
        {"name: a long\n  plain value\nvalidation: custom\n", O::taken, 0, ""},
        {"\xef\xbb\xbfname: x\r\nlimits:\r\n  time_limit: \"2\"\r\n", O::taken, 0, ""},
        {"name: x\n\tlimits: 1\n", O::refused, 2, "\xe5\x88\xb6\xe8\xa1\xa8\xe7\xac\xa6"},
        {"name: \"x\nlimits: 1\n", O::not_read, 1, ""},
        {"name: x\nname: y\n", O::refused, 2, "name"},
        {"name: x\n  limits: 1\n", O::refused, 2, ""},
        {"limits:\n    time_limit: 1\n  memory: 2\n", O::refused, 3, ""},
        {"name: a: b\n", O::refused, 1, ""},
        {"name: @x\n", O::refused, 1, "@"},
        {"name: \"x\" y\n", O::refused, 1, ""},
        {"just text\nname: x\n", O::refused, 1, ""},
        {"name: x\n- item\n", O::refused, 2, ""},
        {"type: batch\n", O::refused, 1, "batch"},
        {"type:\n- pass-fail\n", O::refused, 1, "type"},
        {"limits:\n  time_limit: 2s\n", O::refused, 2, "limits.time_limit"},
        {"limits:\n  memory: lots\n", O::refused, 2, "limits.memory"},
        {"limits:\n  time_limit:\n", O::taken, 0, ""},
        {"name: &a x\n", O::not_read, 1, ""},
        {"name: [a,\n  b]\n", O::not_read, 1, ""},
        {"name: x\n---\nname: y\n", O::not_read, 2, ""},
        {"name: \"\xff\"\n", O::refused, 0, ""},
    };
    for (const auto& r : rows) {
        const ProblemYamlReading got = read_problem_yaml(r.text);
        EXPECT_EQ(static_cast<int>(got.outcome), static_cast<int>(r.outcome)) << r.text << " -> " << got.fault;
        if (r.outcome == O::taken) continue;
        EXPECT_EQ(got.line, r.line) << r.text << " -> " << got.fault;
        EXPECT_NE(got.fault.find(r.fault), std::string::npos) << r.text << " -> " << got.fault;
    }
    // The verdict refuses what the importer stops at and names the line.
    JudgeContext context;
    context.configs["problem.yaml"] = "name: x\nname: y\n";
    const JudgeVerdict v = judge_archive("domjudge", entries_of({"problem.yaml", "data/secret/1.in", "data/secret/1.ans"}), context);
    EXPECT_EQ(v.reason_code, "bad-yaml");
    EXPECT_NE(v.reason.find("2"), std::string::npos) << v.reason;
}

// A problem package's cases, as DOMjudge's importer finds them.
TEST(TestData, PackageCasesAsTheImporterFindsThem) {
    std::vector<DataFile> files = {{"problem.yaml", 9},          {"data/secret/b.in", 1},   {"data/secret/b.ans", 1},
                                   {"data/secret/a.in", 1},      {"data/secret/a.ans", 0},  {"data/sample/z.in", 1},
                                   {"data/sample/z.ans", 1},     {"data/secret/g/1.in", 1}, {"data/secret/g/1.ans", 1},
                                   {"data/secret/lone.in", 1},   {"data/secret/x.ans", 1},  {"data/secret/c.IN", 1},
                                   {"data/secret/c.ans", 1},     {"x.in", 1},               {"x.out", 1}};
    std::vector<TestCase> cases;
    std::vector<CaseProblem> problems;
    find_package_cases(files, cases, problems);
    std::string got;
    for (const TestCase& c : cases) got += c.number + ":" + c.input + ">" + c.output + " ";
    EXPECT_EQ(got, "1:data/sample/z.in>data/sample/z.ans 2:data/secret/a.in>data/secret/a.ans "
                   "3:data/secret/b.in>data/secret/b.ans 4:data/secret/g/1.in>data/secret/g/1.ans ");
    std::string found;
    for (const CaseProblem& p : problems) found += p.kind + ":" + p.file + " ";
    EXPECT_EQ(found, "missing-output:data/secret/lone.in empty-output:data/secret/a.ans missing-input:data/secret/c.ans "
                     "missing-input:data/secret/x.ans ");
    EXPECT_TRUE(is_problem_package({"x.in", "problem.yaml"}));
    EXPECT_FALSE(is_problem_package({"x.in", "data/problem.yaml"}));
}

TEST(Judges, ConfigurationFilesAndTheCasesTheyName) {
    JudgeContext context;
    context.problem_name = "a+b";
    context.time_limit_ms = 1500;
    context.memory_limit_mb = 512;
    context.answers_are_integers = true;
    const JudgeVerdict uoj = judge_archive("uoj", entries_of(numbered("P1000_", 2)), context);
    EXPECT_EQ(uoj.config.text,
              "use_builtin_judger on\nuse_builtin_checker ncmp\nn_tests 2\nn_ex_tests 0\nn_sample_tests 0\n"
              "input_pre P1000_\ninput_suf in\noutput_pre P1000_\noutput_suf out\ntime_limit 2\nmemory_limit 512\n");
    const JudgeVerdict dmoj = judge_archive("dmoj", entries_of({"1.in", "1.out", "a\"b 2.in", "a\"b 2.out"}), context);
    EXPECT_EQ(dmoj.config.text,
              "archive: data.zip\ntest_cases:\n- in: 1.in\n  out: 1.out\n  points: 1\n"
              "- in: \"a\\\"b 2.in\"\n  out: \"a\\\"b 2.out\"\n  points: 1\n");
    EXPECT_EQ(judge_archive("domjudge", entries_of({"1.in", "1.ans"}), context).config.text,
              "name: \"a+b\"\nlimits:\n  time_limit: 1.5\n  memory: 512\n");
    EXPECT_EQ(judge_archive("domjudge", entries_of({"1.in", "1.ans"}), JudgeContext{}).config.text, "name: problem\n");
    // Hydro reads the limits from config.yaml, which is needed only when a limit is given.
    EXPECT_EQ(judge_archive("hydro", entries_of({"1.in", "1.out"}), context).config.text, "time: 1500ms\nmemory: 512m\n");
    EXPECT_EQ(judge_archive("hydro", entries_of({"1.in", "1.out"}), JudgeContext{}).config.file, "");
    const PackLayout hydro = pack_layout("hydro", {{"1.in", 1}, {"1.out", 1}}, context);
    ASSERT_EQ(hydro.generated.size(), 1u);
    EXPECT_EQ(hydro.generated[0].file, "config.yaml");
    // With its file given, each judge takes the cases the file names.
    context.configs["problem.conf"] = uoj.config.text;
    EXPECT_TRUE(judge_archive("uoj", entries_of(numbered("P1000_", 2)), context).accepts);
    const JudgeVerdict missing = judge_archive("uoj", entries_of(numbered("P1000_", 1)), context);
    EXPECT_EQ(missing.reason_code, "missing-file");
    context.configs["init.yml"] = dmoj.config.text;
    const JudgeVerdict listed = judge_archive("dmoj", entries_of({"1.in", "1.out", "a\"b 2.in", "a\"b 2.out"}), context);
    EXPECT_TRUE(listed.accepts) << listed.reason;
    EXPECT_EQ(listed.order, (std::vector<std::string>{"1.in", "a\"b 2.in"}));
}

// UOJ's ncmp takes only what testlib's readLong reads; anything else makes the problem's own
// answers fail it, so pack must choose wcmp.
TEST(Judges, UojChecksIntegersWithNcmpOnly) {
    const struct {
        std::vector<std::string> pieces;
        bool integers;
    } rows[] = {
        {{""}, true},
        {{"3\n"}, true},
        {{"-5 0\r\n\t7 \n"}, true},
        {{"9223372036854775807 -9223372036854775808\n"}, true},
        {{"12", "34 5", "6\n"}, true},  // tokens cut between pieces
        {{"yes\n"}, false},
        {{"1.5\n"}, false},
        {{"01\n"}, false},
        {{"-0\n"}, false},
        {{"-\n"}, false},
        {{"+1\n"}, false},
        {{"9223372036854775808\n"}, false},
        {{"1\v2\n"}, false},  // \v is no blank to testlib
        {{"1234567890", "12345678901234567890\n"}, false},
        {{"\xef\xbb\xbf" "1\n"}, false},
    };
    for (const auto& r : rows) {
        NcmpReading reading;
        std::string all;
        for (const std::string& p : r.pieces) {
            reading.feed(p.data(), p.size());
            all += p;
        }
        EXPECT_EQ(reading.integers(), r.integers) << all;
    }
    // The checker follows the answers; a given checker is packed as chk.cpp with no builtin one.
    JudgeContext context;
    const std::vector<DataFile> files = {{"1.in", 1}, {"1.out", 1}};
    auto conf_of = [&](const PackLayout& layout) { return layout.generated.at(0).text; };
    EXPECT_NE(conf_of(pack_layout("uoj", files, context)).find("use_builtin_checker wcmp\n"), std::string::npos);
    context.answers_are_integers = true;
    EXPECT_NE(conf_of(pack_layout("uoj", files, context)).find("use_builtin_checker ncmp\n"), std::string::npos);
    context.checker_given = true;
    context.checker_source = "int main() {}\n";
    const PackLayout own = pack_layout("uoj", files, context);
    EXPECT_EQ(conf_of(own).find("use_builtin_checker"), std::string::npos);
    ASSERT_EQ(own.generated.size(), 2u);
    EXPECT_EQ(own.generated[1].file, "chk.cpp");
    EXPECT_EQ(own.generated[1].text, "int main() {}\n");
    // UOJ's site compiles chk.cpp when problem.conf names no builtin checker: without it, no.
    std::vector<ArchiveEntry> entries = {{"data1.in", 1}, {"data1.out", 1}, {"problem.conf", 1}};
    context.configs["problem.conf"] = conf_of(own);
    EXPECT_EQ(judge_archive("uoj", entries, context).reason_code, "no-checker");
    entries.push_back({"chk.cpp", 1});
    EXPECT_TRUE(judge_archive("uoj", entries, context).accepts);
}

// SYZOJ with data.yml: the cases its subtasks list, each once, by inputFile with '#' replaced;
// a listed file missing, a type other than sum, mul or min, or a missing special judge refuses.
TEST(Judges, SyzojTakesTheCasesDataYmlLists) {
    const std::vector<std::string> files = {"1.in", "1.out", "2.in", "2.out", "3.in", "3.out"};
    const std::string head = "inputFile: '#.in'\noutputFile: '#.out'\nsubtasks:\n";
    const struct {
        std::string subtasks;
        std::string order;
        std::string reason_code;
    } rows[] = {
        {"  - {score: 40, type: min, cases: [2, 1]}\n  - {score: 60, type: sum, cases: [1, 2, 3]}\n", "2.in 1.in 3.in", ""},
        {"  - {score: 100, type: mul, cases: ['1', '2', '3']}\n", "1.in 2.in 3.in", ""},
        {"  - {score: 100, type: max, cases: [1, 2, 3]}\n", "", "bad-type"},
        {"  - {score: 100, type: sum, cases: [1, 2, 3, 4]}\n", "", "missing-file"},
        {"  - {score: 100, type: sum, cases: [1, 2]}\n", "", "fewer-cases"},
        {"  - {score: 100, type: sum, cases: [1, 2, 3]}\nspecialJudge: {language: cpp, fileName: spj.cpp}\n", "",
         "missing-file"},
        {"  - {score: 100, type: sum, cases: [1, 2, 3\n", "", "bad-yaml"},
    };
    for (const auto& r : rows) {
        JudgeContext context;
        context.configs["data.yml"] = head + r.subtasks;
        const JudgeVerdict v = judge_archive("syzoj", entries_of(files), context);
        std::string order;
        for (const std::string& o : v.order) order += (order.empty() ? "" : " ") + o;
        if (r.reason_code.empty()) {
            EXPECT_EQ(order, r.order) << r.subtasks << v.reason;
        }
        EXPECT_EQ(v.reason_code, r.reason_code) << r.subtasks;
        EXPECT_EQ(v.config.file, "data.yml");
    }
}

// UOJ's judger takes the main tests first, then the extra tests ex_ 1 to n_ex_tests.
TEST(Judges, UojJudgesExtraTestsAfterTheMainOnes) {
    JudgeContext context;
    context.configs["problem.conf"] = "use_builtin_checker wcmp\nn_tests 2\nn_ex_tests 2\ninput_pre d\n"
                                      "input_suf in\noutput_pre d\noutput_suf out\n";
    const JudgeVerdict v = judge_archive(
        "uoj", entries_of({"d1.in", "d1.out", "d2.in", "d2.out", "ex_d1.in", "ex_d1.out", "ex_d2.in", "ex_d2.out"}),
        context);
    EXPECT_TRUE(v.accepts) << v.reason;
    EXPECT_EQ(v.order, (std::vector<std::string>{"d1.in", "d2.in", "ex_d1.in", "ex_d2.in"}));
}

TEST(PackLayout, PairedCasesOnceEachWithEachJudgesNamesAndFiles) {
    const std::vector<DataFile> files = {{"_1.in", 1}, {"_1.IN", 1}, {"_1.out", 1}, {"_2.in", 1}, {"_2.ans", 1},
                                         {"_2.out", 1}, {"_3.in", 1}, {"_4.out", 1}, {"sample.in", 1}, {"sample.out", 1}};
    JudgeContext context;
    context.problem_name = "p";
    const struct {
        const char* judge;
        std::string entries;  // folder name>entry name, in archive order
        std::string generated;
        std::string beside;
    } rows[] = {
        {"", "_1.IN>_1.IN _1.out>_1.out _2.in>_2.in _2.out>_2.out ", "", ""},
        {"qduoj", "_1.IN>1.in _1.out>1.out _2.in>2.in _2.out>2.out ", "", ""},
        {"loj", "_1.IN>_1.IN _1.out>_1.out _2.in>_2.in _2.ans>_2.ans ", "", ""},
        {"uoj", "_1.IN>data1.in _1.out>data1.out _2.in>data2.in _2.out>data2.out ", "problem.conf ", ""},
        {"domjudge", "_1.IN>data/secret/1.in _1.out>data/secret/1.ans _2.in>data/secret/2.in _2.out>data/secret/2.ans ",
         "problem.yaml ", ""},
        {"dmoj", "_1.IN>_1.IN _1.out>_1.out _2.in>_2.in _2.out>_2.out ", "", "init.yml"},
    };
    for (const auto& r : rows) {
        const PackLayout layout = pack_layout(r.judge, files, context);
        std::string entries, generated;
        for (const PackLayout::File& f : layout.files) entries += f.name + ">" + f.entry_name + " ";
        for (const JudgeConfig& g : layout.generated) generated += g.file + " ";
        EXPECT_EQ(entries, r.entries) << r.judge;
        EXPECT_EQ(generated, r.generated) << r.judge;
        std::string beside;
        for (const JudgeConfig& b : layout.beside) beside += b.file;
        EXPECT_EQ(beside, r.beside) << r.judge;
        // Every file not packed is named; _1.in loses to _1.IN, which sorts first.
        std::string left;
        for (const std::string& n : layout.left_out) left += n + " ";
        EXPECT_EQ(left, std::string("sample.in sample.out _1.in ") + (std::string(r.judge) == "loj" ? "_2.out " : "_2.ans ") +
                            "_3.in _4.out ") << r.judge;
    }
    // Twelve cases: two digits, so that string order is numeric order.
    std::vector<DataFile> twelve;
    for (const std::string& n : numbered("t", 12)) twelve.push_back({n, 1});
    const PackLayout package = pack_layout("domjudge", twelve, context);
    EXPECT_EQ(package.files[0].entry_name, "data/secret/01.in");
    EXPECT_EQ(package.files[23].entry_name, "data/secret/12.ans");
}

// pack_accepted: true only when pack packs something the judge then takes.
TEST(PackLayout, PackAcceptedOnlyWhenTheJudgeTakesWhatPackWrites) {
    auto files = [](const std::vector<std::string>& names) {
        std::vector<DataFile> f;
        for (const std::string& n : names) f.push_back({n, 1});
        return f;
    };
    JudgeContext slow;
    slow.time_limit_ms = 5000;
    const struct {
        const char* judge;
        std::vector<DataFile> files;
        JudgeContext context;
        bool accepted;
    } rows[] = {
        {"luogu", files({"hello.in"}), {}, false},
        {"luogu", files({"_1.in", "_2.in"}), {}, false},
        {"luogu", files({"hello.in", "hello.ans"}), {}, false},
        {"luogu", files({"_1.in", "_1.out", "sample.in"}), {}, true},
        {"qduoj", files({"_1.in", "_1.ans"}), {}, true},
        {"domjudge", files({"_1.in", "_1.out"}), {}, true},
        {"uoj", files({"_1.in", "_1.out"}), {}, true},
        {"dmoj", files({"_1.in", "_1.ans"}), {}, true},
        {"hydro", files(numbered("a", 20)), slow, false},
        {"hydro", files(numbered("a", 12)), slow, true},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(pack_accepted(r.judge, r.files, r.context), r.accepted) << r.judge << " " << r.files.front().name;
    }
}

TEST(Judges, TimeAndMemoryLimitOptions) {
    std::uint64_t v = 0;
    EXPECT_TRUE(parse_time_limit("2", v) && v == 2000);
    EXPECT_TRUE(parse_time_limit("1.5s", v) && v == 1500);
    EXPECT_TRUE(parse_time_limit("500ms", v) && v == 500);
    EXPECT_TRUE(parse_memory_limit("256", v) && v == 256);
    EXPECT_TRUE(parse_memory_limit("512MB", v) && v == 512);
    EXPECT_TRUE(parse_memory_limit("1g", v) && v == 1024);
    for (const char* bad : {"", "x", "-1", "0", "2h", "1e400"}) {
        EXPECT_FALSE(parse_time_limit(bad, v)) << bad;
        EXPECT_FALSE(parse_memory_limit(bad, v)) << bad;
    }
}

TEST(CheckReport, JsonAndStatus) {
    CheckResult r;
    r.cases = {{"1", "_1.in", "_1.out", 3}, {"2", "_2.in", "", 3}};
    EXPECT_EQ(check_status(r), 0);
    r.problems = {{"missing-output", "_2.in", 0, "", ""}, {"gap", "", 0, "3", ""}, {"crlf", "a\"b.in", 4, "", ""}};
    EXPECT_EQ(check_status(r), 1);
    JudgeVerdict yes;
    yes.accepts = true;
    yes.order = {"_1.in"};
    JudgeVerdict no;
    no.reason = "r";
    no.reason_code = "c";
    no.config = {"init.yml", "a: \"b\"\n"};
    r.judges = {{"loj", yes}};
    EXPECT_EQ(check_status(r), 1);
    // A judge asked for by name that accepts with a warning makes the status 1, and its line
    // says so; listed without being asked for, it changes nothing.
    CheckResult warned;
    JudgeVerdict with_warning = yes;
    with_warning.warnings = {{"over-limit", "w"}};
    warned.judges = {{"hydro", with_warning}};
    EXPECT_EQ(check_status(warned), 0);
    warned.judges_named = true;
    EXPECT_EQ(check_status(warned), 1);
    EXPECT_EQ(verdict_text("hydro", with_warning, false), "  hydro    接受（有警告），1 组，顺序：_1.in\n    注意：w\n");
    r.judges.push_back({"qduoj", no});
    EXPECT_EQ(check_status(r), 1);  // listed without being asked for
    r.judges_named = true;
    EXPECT_EQ(check_status(r), 2);
    EXPECT_EQ(check_json(r),
              "{\"cases\": [{\"number\": 1, \"input\": \"_1.in\", \"output\": \"_1.out\"}, "
              "{\"number\": 2, \"input\": \"_2.in\", \"output\": null}],\n"
              " \"problems\": [{\"kind\": \"missing-output\", \"file\": \"_2.in\"}, "
              "{\"kind\": \"gap\", \"number\": 3}, {\"kind\": \"crlf\", \"file\": \"a\\\"b.in\", \"line\": 4}],\n"
              " \"judges\": {\"loj\": {\"accepts\": true, \"cases\": 1, \"order\": [\"_1.in\"], \"warnings\": []}, "
              "\"qduoj\": {\"accepts\": false, \"reason\": {\"code\": \"c\", \"text\": \"r\"}, \"warnings\": [], "
              "\"config\": {\"file\": \"init.yml\", \"text\": \"a: \\\"b\\\"\\n\"}}}}\n");
    EXPECT_EQ(json_string(std::string("a\x1b]0;t\x07", 7)), "\"a\\u001b]0;t\\u0007\"");
    // Bytes that are not UTF-8 become U+FFFD; valid sequences stay as they are.
    EXPECT_EQ(json_string("\xff\xe6\xb5\x8b\xe6\xb5"), "\"\xef\xbf\xbd\xe6\xb5\x8b\xef\xbf\xbd\xef\xbf\xbd\"");
    EXPECT_FALSE(is_utf8("a\xc0\xaf"));  // an overlong form
    EXPECT_TRUE(is_utf8("\xe6\xb5\x8b"));
}

TEST(CheckReport, HumanTextJoinsRunsOfMissingNumbers) {
    CheckResult r;
    r.cases = {{"1", "_1.in", "_1.out", 3}, {"9", "_9.in", "_9.out", 3}};
    for (const char* n : {"2", "3", "4", "6"}) r.problems.push_back({"gap", "", 0, n, ""});
    r.problems.push_back({"crlf", "_9.in", 2, "", ""});
    r.problems.push_back({"bom", "_\x1b]0;t\x07.out", 1, "", ""});
    EXPECT_EQ(check_text(r),
              "测试点：2 组（_1.in … _9.in）\n"
              "问题：\n"
              "  编号缺失：2-4\n"
              "  编号缺失：6\n"
              "  _9.in 第2行：CR LF 换行（Windows 换行）\n"
              "  _\\x1b]0;t\\x07.out 第1行：开头有 BOM\n"  // a name cannot reach the terminal raw
              "下一步：\n"
              "  ovelan fix --lf --bom 可修正其中 2 处\n");
}

TEST(CheckReport, RepeatedNumbersUnreadableFilesAndHugeGaps) {
    CheckResult r;
    r.cases = {{"1", "01.in", "01.out", 3}, {"1", "1.in", "1.out", 3}};
    r.problems = {{"repeated-number", "1.in", 0, "1", ""},
                  {"gap", "", 0, "18446744073709551615", ""},
                  {"gap", "", 0, "18446744073709551616", ""},
                  {"unreadable", "2.out", 0, "", "Permission denied"}};
    EXPECT_EQ(check_text(r),
              "测试点：2 组（01.in … 1.in）\n"
              "问题：\n"
              "  1.in：编号与前面的输入文件相同：1\n"
              "  编号缺失：18446744073709551615-18446744073709551616\n"
              "  2.out：无法读取：Permission denied\n");
    const std::string json = check_json(r);
    EXPECT_NE(json.find("{\"kind\": \"repeated-number\", \"file\": \"1.in\", \"number\": 1}"), std::string::npos) << json;
    EXPECT_NE(json.find("{\"kind\": \"gap\", \"number\": 18446744073709551616}"), std::string::npos) << json;
    EXPECT_NE(json.find("{\"kind\": \"unreadable\", \"file\": \"2.out\", \"reason\": \"Permission denied\"}"),
              std::string::npos) << json;
    EXPECT_EQ(check_status(r), 2);  // the report is incomplete
}

TEST(CheckReport, AFaultOfManyFilesIsOneLineAtItsFirstPlaceAndADuplicateNamesItsEarlierInput) {
    std::vector<Problem> problems = {{"missing-output", "_7.in", 0, "", ""}, {"duplicate-input", "_10.in", 0, "", ""}};
    problems[1].same_as = "_1.in";
    for (int k = 1; k <= 7; ++k) {
        const std::string n = std::to_string(k);
        problems.push_back({"crlf", "_" + n + ".in", k == 2 ? 4u : 1u, "", ""});
        if (k <= 2) problems.push_back({"bom", "_" + n + ".out", 1, "", ""});  // two files: a line each
        if (k <= 3) problems.push_back({"trailing-blank", "_" + n + ".out", 2, "", ""});
    }
    EXPECT_EQ(problems_text(problems),
              "  _7.in：没有对应的 .out/.ans 输出文件\n"
              "  _10.in：与 _1.in 内容相同\n"
              "  CR LF 换行（Windows 换行）：_1.in、_2.in（第4行）、_3.in、_4.in、_5.in … 共 7 个文件\n"
              "  _1.out 第1行：开头有 BOM\n"
              "  行末有空格或制表符：_1.out（第2行）、_2.out（第2行）、_3.out（第2行），共 3 个文件\n"
              "  _2.out 第1行：开头有 BOM\n");
    // The JSON keeps one entry per file, and names the earlier input.
    CheckResult r;
    r.problems = problems;
    const std::string json = check_json(r);
    EXPECT_NE(json.find("{\"kind\": \"duplicate-input\", \"file\": \"_10.in\", \"same_as\": \"_1.in\"}"),
              std::string::npos) << json;
    EXPECT_NE(json.find("{\"kind\": \"crlf\", \"file\": \"_7.in\", \"line\": 1}"), std::string::npos) << json;
}

TEST(CheckReport, NextStepsOnlyThoseThatApply) {
    JudgeVerdict accepts, packable, hopeless;
    accepts.accepts = true;
    packable.pack_fix = "rename";
    struct Row {
        const char* label;
        std::vector<Problem> problems;
        std::vector<std::pair<std::string, JudgeVerdict>> judges;
        bool named;
        std::string dir;
        bool archive;
        std::string expected;
        bool pack_accepted = true;  // pack --judge would write an archive each judge accepts
    };
    const std::vector<Row> rows = {
        {"nothing to do", {{"gap", "", 0, "3", ""}, {"non-ascii", "_1.in", 2, "", ""}},
         {{"luogu", accepts}, {"uoj", hopeless}}, false, "", false, ""},
        {"only the flags needed; NUL files left out of the count",
         {{"crlf", "_1.in", 1, "", ""}, {"non-ascii", "_1.in", 1, "", ""}, {"no-final-newline", "_1.out", 3, "", ""},
          {"crlf", "_2.in", 1, "", ""}, {"crlf", "_3.in", 1, "", ""}, {"nul", "_3.in", 2, "", ""},
          {"bom", "_3.in", 1, "", ""}},
         {}, false, "", false,
         "下一步：\n  ovelan fix --lf --final-newline 可修正其中 3 处\n"},
        {"every flag, then the judges pack satisfies, with DIR",
         {{"utf16", "_1.in", 1, "", ""}, {"bom", "_2.in", 1, "", ""}, {"trailing-blank", "_2.in", 2, "", ""},
          {"crlf", "_2.in", 2, "", ""}, {"no-final-newline", "_2.in", 2, "", ""}},
         {{"luogu", accepts}, {"qduoj", packable}, {"uoj", hopeless}}, false, "my data", false,
         "下一步：\n  ovelan fix --lf --final-newline --trim --bom --utf8 \"my data\" 可修正其中 5 处\n"
         "  ovelan pack --judge qduoj \"my data\" 可做出 qduoj 接受的压缩包\n"},
        {"a judge named that accepts", {}, {{"luogu", accepts}}, true, "-d", false,
         "下一步：\n  ovelan pack --judge luogu -- -d 可做出 luogu 接受的压缩包\n"},
        {"an archive cannot be fixed or packed", {{"crlf", "_1.in", 1, "", ""}}, {{"qduoj", packable}}, true, "",
         true, ""},
        {"no pack step where pack would not be accepted", {}, {{"luogu", accepts}, {"qduoj", packable}}, true, "", false,
         "", false},
    };
    for (const Row& row : rows) {
        CheckResult r;
        r.problems = row.problems;
        r.judges = row.judges;
        for (const auto& [name, v] : row.judges) {
            if (row.pack_accepted) r.packs_accepted.insert(name);
        }
        r.judges_named = row.named;
        r.dir_argument = row.dir;
        r.from_archive = row.archive;
        EXPECT_EQ(next_steps_text(r), row.expected) << row.label;
        if (!row.expected.empty()) {  // the report's last section
            const std::string all = check_text(r);
            EXPECT_EQ(all.substr(all.size() - row.expected.size()), row.expected) << row.label;
        }
    }
    const std::pair<const char*, const char*> words[] = {
        {"data", "data"}, {"../a-1/测试", "../a-1/测试"}, {"my data", "\"my data\""}, {"a;b", "\"a;b\""},
        {"", "\"\""}, {"it's $x", "'it'\\''s $x'"}, {"C:\\d", "'C:\\d'"},
    };
    for (const auto& [word, quoted] : words) EXPECT_EQ(shell_word(word), quoted) << word;
}
