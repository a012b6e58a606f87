#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/line_editor.h"

namespace ovelan {
namespace {

// Feeds `typed` in pieces of `piece` bytes and collects the lines, the echo and how input ended.
struct Edited {
    std::vector<std::string> lines;
    std::string echo;
    bool ended = false;
};

Edited edit(const std::string& typed, std::size_t piece) {
    LineEditor editor;
    Edited result;
    for (std::size_t start = 0; start < typed.size() && !result.ended; start += piece) {
        const std::string chunk = typed.substr(start, piece);
        std::size_t used = 0;
        while (used < chunk.size()) {
            LineEditor::Outcome outcome = editor.feed(chunk, used, result.echo);
            if (outcome == LineEditor::Outcome::line_done) result.lines.push_back(editor.take_line());
            if (outcome == LineEditor::Outcome::end_of_input) {
                result.ended = true;
                break;
            }
        }
    }
    return result;
}

TEST(LineEditor, EditsAndEchoesAsTheTerminalLineModeDoes) {
    const struct {
        const char* typed;
        std::vector<std::string> lines;
        const char* echo;
        bool ended;
    } cases[] = {
        {"ab\n\n", {"ab\n", "\n"}, "ab\n\n", false},
        {"abc\x7f" "d\n", {"abd\n"}, "abc\b \bd\n", false},
        {"ab\x08\x08\x08x\n", {"x\n"}, "ab\b \b\b \bx\n", false},
        {"中文\x7f\n", {"中\n"}, "中文\b \b\b \b\n", false},  // a wide character takes two cells
        {"é\x7f\n", {"\n"}, "é\b \b\n", false},
        {"xyz\x15ok\n", {"ok\n"}, "xyz\b \b\b \b\b \bok\n", false},
        {"one two  \x17" "3\n", {"one 3\n"}, "one two  \b \b\b \b\b \b\b \b\b \b3\n", false},
        {"a\x01\x7f\n", {"a\n"}, "a^A\b \b\b \b\n", false},  // a control byte shows as ^A
        {"\x04", {}, "", true},                                 // Ctrl-D at the start: the end
        {"abc\x04" "def\n", {"abc", "def\n"}, "abcdef\n", false},  // elsewhere: a line without its end
        {"tail\n\x04more", {"tail\n"}, "tail\n", true},
    };
    for (std::size_t piece : {1, 2, 100}) {
        for (const auto& c : cases) {
            Edited result = edit(c.typed, piece);
            EXPECT_EQ(result.lines, c.lines) << c.typed << " piece " << piece;
            EXPECT_EQ(result.echo, c.echo) << c.typed << " piece " << piece;
            EXPECT_EQ(result.ended, c.ended) << c.typed << " piece " << piece;
        }
    }
}

TEST(LineEditor, KeysComeFromTheTerminalSettings) {
    EditingKeys keys;
    keys.erase = '#';
    keys.kill = '@';
    keys.word_erase = 0;  // turned off: Ctrl-W is data
    keys.end_of_file = 0;
    LineEditor editor(keys);
    std::string typed = "ab#c@xy\x17\x04\n";
    std::size_t used = 0;
    std::string echo;
    ASSERT_EQ(editor.feed(typed, used, echo), LineEditor::Outcome::line_done);
    EXPECT_EQ(editor.take_line(), "xy\x17\x04\n");
}

TEST(LineEditor, ALineOfAnyLengthStaysWhole) {
    const std::string line(1 << 20, '7');
    Edited result = edit(line + "\n", 4096);
    ASSERT_EQ(result.lines.size(), 1u);
    EXPECT_EQ(result.lines[0], line + "\n");
}

}  // namespace
}  // namespace ovelan
