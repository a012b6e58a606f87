// The pure rules behind `ovelan check`, `pack` and `fix`.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "judge/check_report.h"
#include "judge/fix_text.h"
#include "judge/judges.h"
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
        {"no digit run is no case", {{"a.in", 1}, {"a.out", 1}, {"a1b2.in", 1}, {"a1b2.out", 1}}, "", ""},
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

TEST(Judges, EachRuleFromTheJudgesOwnDocumentation) {
    auto entries = [](std::vector<std::string> names) {
        std::vector<ArchiveEntry> e;
        for (const std::string& n : names) e.push_back({n, 10});
        return e;
    };
    const struct {
        const char* judge;
        std::vector<ArchiveEntry> archive;
        bool accepts;
        std::string order_or_reason;  // the order joined by spaces, or a piece of the reason
        bool pack_helps;
        bool needs_config;
    } rows[] = {
        // Luogu: one run of digits per name, one output per input, size limits.
        {"luogu", entries({"_1.in", "_1.out", "_10.in", "_10.out", "_2.in", "_2.ans"}), true, "_1.in _2.in _10.in", false, false},
        {"luogu", entries({"a1b2.in", "a1b2.out"}), false, "a1b2.in", false, false},
        {"luogu", entries({"_1.in", "_1.out", "_2.in"}), false, "_2.in", true, false},
        {"luogu", entries({"_1.in", "_1.out", "_1.ans"}), false, "_1.in", true, false},
        {"luogu", {{"_1.in", 60000000}, {"_1.out", 50000000}}, false, "100 MB", false, false},
        // Hydro: PREFIX N.in with .out, else .ans; S_N.in is subtask S; case-sensitive names.
        {"hydro", entries({"_1.in", "_1.ans", "_2.in", "_2.out"}), true, "_1.in _2.in", false, false},
        {"hydro", entries({"a2_3.in", "a2_3.out", "a1_5.in", "a1_5.out"}), true, "a1_5.in a2_3.in", false, false},
        {"hydro", entries({"_1.IN", "_1.OUT"}), false, "", false, false},
        // LibreOJ: .in (any case) with .out or .ans of the same stem; numbers compared in turn.
        {"loj", entries({"_1.IN", "_1.OUT", "x10.in", "x10.ans", "x9.in", "x9.out"}), true, "_1.IN x9.in x10.in", false, false},
        {"loj", entries({"a.in"}), false, "", false, false},
        // UOJ: input_pre N . input_suf, from 1 without a gap; needs problem.conf.
        {"uoj", entries({"data1.in", "data1.out", "data2.in", "data2.out"}), true, "data1.in data2.in", false, true},
        {"uoj", entries({"_1.in", "_1.out", "_3.in", "_3.out"}), false, "_3.in", false, false},
        {"uoj", entries({"a1.in", "a1.out", "b2.in", "b2.out"}), false, "b2.in", false, false},
        // DMOJ: the default patterns take .out only, paired by batch and case; needs init.yml.
        {"dmoj", entries({"_1.in", "_1.out", "_2.in", "_2.out"}), true, "_1.in _2.in", false, true},
        {"dmoj", entries({"_1.in", "_1.ans"}), false, "", false, true},
        // QDUOJ: 1.in/1.out, 2.in/2.out ... from 1, stopping at the first gap.
        {"qduoj", entries({"1.in", "1.out", "2.in", "2.out"}), true, "1.in 2.in", false, false},
        {"qduoj", entries({"_1.in", "_1.out"}), false, "1.in/1.out", true, false},
        {"qduoj", entries({"1.in", "1.out", "3.in", "3.out"}), false, "3.in", true, false},
        {"qduoj", entries({"1.in", "1.ans"}), false, "1.in/1.out", true, false},
        // DOMjudge: the cases in their order in the archive.
        {"domjudge", entries({"_1.in", "_1.ans", "_10.in", "_10.ans", "_2.in", "_2.ans"}), true, "_1.in _10.in _2.in", false, false},
    };
    for (const auto& r : rows) {
        const JudgeVerdict v = judge_archive(r.judge, r.archive, 0);
        const std::string label = std::string(r.judge) + " " + r.archive.front().name;
        EXPECT_EQ(v.accepts, r.accepts) << label << ": " << v.reason;
        if (r.accepts) {
            std::string order;
            for (const std::string& o : v.order) order += (order.empty() ? "" : " ") + o;
            EXPECT_EQ(order, r.order_or_reason) << label;
            EXPECT_TRUE(v.reason.empty()) << label;
        } else {
            EXPECT_NE(v.reason.find(r.order_or_reason), std::string::npos) << label << ": " << v.reason;
            EXPECT_EQ(!v.pack_fix.empty(), r.pack_helps) << label;
        }
        EXPECT_EQ(!v.config.empty(), r.needs_config) << label;
    }
}

TEST(Judges, ZippedSizeLimit) {
    const std::vector<ArchiveEntry> e = {{"_1.in", 10}, {"_1.out", 10}};
    EXPECT_TRUE(judge_archive("luogu", e, 50000000).accepts);
    const JudgeVerdict v = judge_archive("luogu", e, 50000001);
    EXPECT_FALSE(v.accepts);
    EXPECT_NE(v.reason.find("50 MB"), std::string::npos) << v.reason;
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
    r.judges = {{"loj", yes}};
    EXPECT_EQ(check_status(r), 1);
    r.judges.push_back({"qduoj", no});
    EXPECT_EQ(check_status(r), 2);
    EXPECT_EQ(check_json(r),
              "{\"cases\": [{\"number\": 1, \"input\": \"_1.in\", \"output\": \"_1.out\"}, "
              "{\"number\": 2, \"input\": \"_2.in\", \"output\": null}],\n"
              " \"problems\": [{\"kind\": \"missing-output\", \"file\": \"_2.in\"}, "
              "{\"kind\": \"gap\", \"number\": 3}, {\"kind\": \"crlf\", \"file\": \"a\\\"b.in\", \"line\": 4}],\n"
              " \"judges\": {\"loj\": {\"accepts\": true, \"cases\": 1, \"order\": [\"_1.in\"]}, "
              "\"qduoj\": {\"accepts\": false, \"reason\": \"r\"}}}\n");
    EXPECT_EQ(json_string(std::string("a\x1b]0;t\x07", 7)), "\"a\\u001b]0;t\\u0007\"");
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
              "  _\\x1b]0;t\\x07.out 第1行：开头有 BOM\n");  // a name cannot reach the terminal raw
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
