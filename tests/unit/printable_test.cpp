#include <gtest/gtest.h>

#include "text/printable.h"

namespace ovelan {
namespace {

TEST(PrintableName, ControlCharactersAndBrokenUtf8AreShownEscaped) {
    const struct {
        const char* name;
        const char* shown;
    } cases[] = {
        {"_1.in", "_1.in"},
        {"中文.in", "中文.in"},
        {"\x1b]0;owned\x07.in", "\\x1b]0;owned\\x07.in"},
        {"a\nb\rc\td.out", "a\\x0ab\\x0dc\\x09d.out"},
        {"del\x7f.ans", "del\\x7f.ans"},
        {"c1\xc2\x9b" "2J.in", "c1\\xc2\\x9b2J.in"},  // U+009B, the one-character CSI
        {"\xc2\xa0nbsp.in", "\xc2\xa0nbsp.in"},        // U+00A0 is no control
        {"back\\slash.in", "back\\\\slash.in"},
        // Bytes that are not well-formed UTF-8 are escaped one by one; whole characters stay.
        {"csi\x9b" "2J.in", "csi\\x9b2J.in"},
        {"cut\xe4\xb8.in", "cut\\xe4\\xb8.in"},
        {"over\xc0\xaf.in", "over\\xc0\\xaf.in"},
        {"sur\xed\xa0\x80.in", "sur\\xed\\xa0\\x80.in"},
        {"big\xf4\x90\x80\x80.in", "big\\xf4\\x90\\x80\\x80.in"},
        {"gbk\xb2\xe2.in", "gbk\\xb2\\xe2.in"},
        {"emoji\xf0\x9f\x98\x80.in", "emoji\xf0\x9f\x98\x80.in"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(printable_name(c.name), c.shown) << c.shown;
}

}  // namespace
}  // namespace ovelan
