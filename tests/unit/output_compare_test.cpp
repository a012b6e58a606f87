// Comparing outputs: tokens and bytes, the first difference's place and text, pieces of any
// size, long tokens and failed reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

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
