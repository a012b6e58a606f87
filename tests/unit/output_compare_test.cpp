// Comparing outputs: tokens and bytes, the first difference's place and text, pieces of any
// size, long tokens and failed reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "judge/output_compare.h"

using namespace ovelan::judge;

namespace {

// A reader over `text` that hands out at most `piece` bytes a call.
ByteReader reader_of(const std::string& text, std::size_t piece) {
    auto offset = std::make_shared<std::size_t>(0);
    return [text, piece, offset](char* buffer, std::size_t size) -> long long {
        const std::size_t n = std::min({size, piece, text.size() - *offset});
        std::memcpy(buffer, text.data() + *offset, n);
        *offset += n;
        return static_cast<long long>(n);
    };
}

// "same", or "L:C 'text' | L:C 'text'" with … for a cut and $ for the end of the file.
std::string outcome(const std::string& expected, const std::string& got, CompareMode mode,
                    std::size_t piece = 1 << 20) {
    Comparison c;
    EXPECT_TRUE(compare_outputs(reader_of(expected, piece), reader_of(got, piece), mode, c));
    if (c.same) return "same";
    auto side = [](const DifferenceSide& s) {
        return std::to_string(s.line) + ":" + std::to_string(s.column) + " '" + (s.cut_before ? "…" : "") +
               s.text + (s.cut_after ? "…" : "") + "'" + (s.end_of_file ? "$" : "");
    };
    return side(c.expected) + " | " + side(c.got);
}

}  // namespace

TEST(OutputCompare, TokensAndBytes) {
    const struct {
        const char* expected;
        const char* got;
        CompareMode mode;
        const char* outcome;
    } rows[] = {
        {"3\n", "3\n", CompareMode::tokens, "same"},
        {"1 2\n3\n", "1\t2  3", CompareMode::tokens, "same"},
        {"1 2\r\n3\r\n", "1 2\n3\n", CompareMode::tokens, "same"},
        {"", "\n \n", CompareMode::tokens, "same"},
        {"1 2\n3\n", "1 2\n4\n", CompareMode::tokens, "2:1 '3' | 2:1 '4'"},
        {"1 22\n", "1 2\n", CompareMode::tokens, "1:3 '22' | 1:3 '2'"},
        {"10\n", "\n\n   1\n", CompareMode::tokens, "1:1 '10' | 3:4 '1'"},
        {"1 2\n", "1\n", CompareMode::tokens, "1:3 '2' | 2:1 ''$"},
        {"1\n", "1 2\n", CompareMode::tokens, "2:1 ''$ | 1:3 '2'"},
        {"答案 5\n", "答案 6\n", CompareMode::tokens, "1:8 '5' | 1:8 '6'"},
        {"3\n", "3\n", CompareMode::exact, "same"},
        {"3\n", "3\r\n", CompareMode::exact, "1:2 '3\n' | 1:2 '3\r\n'"},
        {"1\n2 3\n", "1\n2  3\n", CompareMode::exact, "2:3 '2 3\n' | 2:3 '2  3\n'"},
        {"3\n", "3", CompareMode::exact, "1:2 '3\n' | 1:2 '3'$"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.expected) + " / " + row.got);
        // Pieces of one byte cross every boundary; large ones none.
        for (std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{1} << 20}) {
            EXPECT_EQ(outcome(row.expected, row.got, row.mode, piece), row.outcome);
        }
    }
}

TEST(OutputCompare, LongTokensShowWhereTheyPartCutToEightyCharacters) {
    const std::string head(1000, '7');
    const std::string tail(1000, '0');
    // Parting after 1,000 shared digits: 40 before the point, 40 after, both cut.
    EXPECT_EQ(outcome(head + "1" + tail + "\n", head + "2" + tail + "\n", CompareMode::tokens, 4096),
              "1:1 '…" + std::string(40, '7') + "1" + std::string(39, '0') + "…' | 1:1 '…" +
                  std::string(40, '7') + "2" + std::string(39, '0') + "…'");
    // Parting at once: the first 80 characters, Chinese ones whole (3 bytes each).
    std::string wide;
    for (int i = 0; i < 100; ++i) wide += "汉";
    std::string shown;
    for (int i = 0; i < 79; ++i) shown += "汉";
    EXPECT_EQ(outcome("字" + wide, "文" + wide, CompareMode::tokens, 5),
              "1:1 '字" + shown + "…' | 1:1 '文" + shown + "…'");
    // Bytes: the shared beginning of the line counts toward what is shown, not earlier lines.
    EXPECT_EQ(outcome("x\n" + head + "a\n", "x\n" + head + "b\n", CompareMode::exact),
              "2:1001 '…" + std::string(40, '7') + "a\n' | 2:1001 '…" + std::string(40, '7') + "b\n'");
}

TEST(OutputCompare, LargeEqualOutputsInSmallPieces) {
    std::string a, b;
    for (int i = 0; i < 200000; ++i) {
        a += std::to_string(i) + (i % 10 == 9 ? "\r\n" : " ");
        b += std::to_string(i) + (i % 10 == 9 ? "\n" : "  ");
    }
    EXPECT_EQ(outcome(a, b, CompareMode::tokens, 4093), "same");
    b.back() = '\t';
    b += "0";
    EXPECT_EQ(outcome(a, b, CompareMode::tokens, 4093), "20001:1 ''$ | 20000:80 '0'");
}

TEST(OutputCompare, AFailedReadIsNoVerdict) {
    const ByteReader failing = [](char*, std::size_t) -> long long { return -1; };
    Comparison c;
    EXPECT_FALSE(compare_outputs(reader_of("1\n", 8), failing, CompareMode::tokens, c));
    EXPECT_FALSE(compare_outputs(failing, reader_of("1\n", 8), CompareMode::exact, c));
}

TEST(OutputCompare, BlanksAndTheByteOrderMarkAreTestlibs) {
    const std::string bom = "\xEF\xBB\xBF";
    const struct {
        std::string expected, got;
        CompareMode mode;
        std::string outcome;
    } rows[] = {
        {"1 2\n", "1\v2\n", CompareMode::tokens, "1:1 '1' | 1:1 '1\v2'"},
        {"1\f\n", "1\n", CompareMode::tokens, "1:1 '1\f' | 1:1 '1'"},
        {"a\fb\n", "a\fb", CompareMode::tokens, "same"},
        {"5\n", bom + "5\n", CompareMode::tokens, "same"},
        {"", bom, CompareMode::tokens, "same"},
        {"5", bom + " \r\n5", CompareMode::tokens, "same"},
        {"5 6\n", bom + "5 7\n", CompareMode::tokens, "1:3 '6' | 1:6 '7'"},  // columns count the mark's bytes
        {bom + "5\n", "5\n", CompareMode::tokens, "1:1 '" + bom + "5' | 1:1 '5'"},  // the answer's mark stays
        {"5", "\xEF\xBB" "5", CompareMode::tokens, "1:1 '5' | 1:1 '\xEF\xBB" "5'"},
        {"1 2", "1 " + bom + "2", CompareMode::tokens, "1:3 '2' | 1:3 '" + bom + "2'"},
        {"5\n", bom + "5\n", CompareMode::exact, "1:1 '5\n' | 1:1 '" + bom + "5\n'"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.expected + " / " + row.got);
        for (std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{1} << 20}) {
            EXPECT_EQ(outcome(row.expected, row.got, row.mode, piece), row.outcome);
        }
    }
}

// testlib's wcmp as the few lines that define it: drop a byte order mark opening the output,
// split at space, tab, CR and LF, compare the lists.
std::vector<std::string> reference_tokens(std::string text, bool output) {
    if (output && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    std::vector<std::string> tokens;
    std::string token;
    for (char c : text + " ") {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            if (!token.empty()) tokens.push_back(token);
            token.clear();
        } else {
            token += c;
        }
    }
    return tokens;
}

TEST(OutputCompare, AgreesWithAReferenceTokenizerOnRandomPairs) {
    // Both sides are the same words with random separators, some of them blank-like characters
    // that are not blanks, and now and then a byte order mark: each pair is a close call.
    static const char* const words[] = {"1", "22", "a", "\xEF\xBB\xBF", "\xEF\xBB"};
    static const char* const separators[] = {" ", "\t", "\r\n", "\n", "\v", "\f", "", "  "};
    std::mt19937 random(20261213);
    auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    for (int pair = 0; pair < 500; ++pair) {
        std::vector<std::string> chosen(pick(5));
        for (std::string& w : chosen) w = words[pick(3)];
        std::string sides[2];
        for (std::string& side : sides) {
            if (pick(4) == 0) side += words[3 + pick(2)];
            for (const std::string& w : chosen) side += separators[pick(8)] + w;
            side += separators[pick(8)];
        }
        SCOPED_TRACE(sides[0] + " / " + sides[1]);
        Comparison c;
        ASSERT_TRUE(compare_outputs(reader_of(sides[0], 1 + pick(4)), reader_of(sides[1], 1 + pick(4)),
                                    CompareMode::tokens, c));
        EXPECT_EQ(c.same, reference_tokens(sides[0], false) == reference_tokens(sides[1], true));
    }
}
