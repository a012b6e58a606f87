#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "console/input_buffer.h"

namespace ovelan {
namespace {

std::string read_all(const std::string& text, std::size_t piece) {
    StringInput input(text, piece);
    return std::string(std::istreambuf_iterator<char>(&input), {});
}

TEST(InputBuffer, CrBeforeLfIsPartOfTheLineEndWhereverTheReadsSplit) {
    const struct {
        const char* sent;
        const char* read;
    } cases[] = {
        {"a\r\nb\r\n", "a\nb\n"},
        {"\r\n\r\n", "\n\n"},
        {"a\rb\n", "a\rb\n"},      // a CR elsewhere is data
        {"a\r\r\n", "a\r\n"},
        {"end\r", "end\r"},        // a CR at the very end stays
        {"\r", "\r"},
        {"no line end", "no line end"},
    };
    for (std::size_t piece : {1, 2, 3, 1000}) {
        for (const auto& c : cases) EXPECT_EQ(read_all(c.sent, piece), c.read) << c.sent << " piece " << piece;
    }
}

}  // namespace
}  // namespace ovelan
