#include <gtest/gtest.h>

#include "text/printable.h"

namespace ovelan {
namespace {

TEST(PrintableName, ControlCharactersAreShownEscaped) {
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
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(printable_name(c.name), c.shown) << c.shown;
}

}  // namespace
}  // namespace ovelan
