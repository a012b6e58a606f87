#include <gtest/gtest.h>

#include <string>
#include <utility>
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
        {"a\x02\x7f\n", {"a\n"}, "a^B\b \b\b \b\n", false},  // a control byte shows as ^B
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

// What a terminal shows of a line after `echo`: text, backspaces, tabs, a wide character over
// two cells, a combining mark on the cell before it. Stops at the line end.
std::string screen_after(const std::string& echo) {
    std::vector<std::string> cells;
    const std::string second_half = "\x01";
    std::size_t column = 0;
    auto cell = [&](std::size_t at) -> std::string& {
        if (cells.size() <= at) cells.resize(at + 1, " ");
        return cells[at];
    };
    for (std::size_t i = 0; i < echo.size();) {
        const auto lead = static_cast<unsigned char>(echo[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
        const std::string character = echo.substr(i, length);
        i += length;
        char32_t code = lead;
        if (length > 1) {
            code = lead & (0xff >> (length + 1));
            for (std::size_t k = 1; k < length; ++k) code = code << 6 | (static_cast<unsigned char>(character[k]) & 0x3f);
        }
        if (code == '\n') break;
        if (code == '\b') {
            if (column > 0) --column;
            continue;
        }
        if (code == '\t') {
            column = (column / 8 + 1) * 8;
            continue;
        }
        const int width = code == 0x301 ? 0 : (code >= 0x4e00 && code <= 0x9fff) || code == 0x1f680 ? 2 : 1;
        if (width == 0) {
            if (column > 0) cell(column - 1) += character;
            continue;
        }
        if (cell(column) == second_half && column > 0) cell(column - 1) = " ";
        if (cells.size() > column + 1 && cells[column + 1] == second_half) cells[column + 1] = " ";
        cell(column) = character;
        if (width == 2) cell(column + 1) = second_half;
        column += static_cast<std::size_t>(width);
    }
    std::string shown;
    for (const std::string& c : cells) {
        if (c != second_half) shown += c;
    }
    return shown.substr(0, shown.find_last_not_of(' ') + 1);
}

TEST(LineEditor, EditingKeysWorkAtTheCursorAndOtherSequencesAreDropped) {
    const struct {
        const char* typed;
        const char* line;  // without its line end
        const char* shown;
    } cases[] = {
        {"1 3\x1b[D\x1b[D\x7f" "2\n", "2 3", "2 3"},                      // ← ←, Backspace, typing
        {"ac\x1bODb\n", "abc", "abc"},                                     // ← in its SS3 form
        {"ab\x1b[D\x1b[D\x1b[C\x1bOCc\n", "abc", "abc"},                  // → in both forms
        {"bc\x1b[Ha\x1b[Fd\n", "abcd", "abcd"},                             // Home, End
        {"bc\x1b[1~a\x1b[4~d\x1bOH\x1bOF\n", "abcd", "abcd"},
        {"bc\x01" "a\x05" "d\n", "abcd", "abcd"},                            // Ctrl-A, Ctrl-E
        {"abxc\x1b[D\x1b[D\x1b[3~\x1b[3~\n", "ab", "ab"},                  // Delete
        {"ab\x1b[3~\x1b[C\n", "ab", "ab"},                                 // nothing to delete or pass
        {"a\x1b[Ab\x1b[Bc\x1b[15~\x1bOP\x1b[1;5A\x1b[M !!\x1b[<0;3;4M\x1bxd\n", "abcd", "abcd"},  // dropped
        {"a\x1b[1;5Db\n", "ba", "ba"},                                      // ← with a modifier
        {"中文\x1b[D\x1b[Dx\n", "x中文", "x中文"},                           // wide characters whole
        {"中x文\x1b[D\x7f\n", "中文", "中文"},
        {"ae\xcc\x81\x1b[D\x7f\n", "e\xcc\x81", "e\xcc\x81"},               // a combining mark stays on its letter
        {"e\xcc\x81\x7fz\n", "z", "z"},
        {"🚀\x7fz\n", "z", "z"},                                           // wide, and new to old tables
        {"ab\t\x7f" "c\n", "abc", "abc"},                                   // a tab erased over its width
        {"a\tb\x1b[D\x1b[D\x7f\n", "\tb", "        b"},
        {"a\x16\x7f" "b\x16\x1b[A\n", "a\x7f" "b\x1b[A", "a^?b^[[A"},       // Ctrl-V: the next key as it is
        {"one two\x1b[D\x1b[D\x17\n", "one wo", "one wo"},                  // Ctrl-W before the cursor
        {"abc\x1b[D\x15x\n", "x", "x"},                                     // Ctrl-U, the whole line
        {"abc\x1b[D\x1b[D\n", "abc", "abc"},                                // Enter mid-line ends it whole
        {"a\x1b[\nb\n", "a", "a"},                                          // a cut sequence never eats Enter
    };
    for (std::size_t piece : {1, 2, 3, 100}) {
        for (const auto& c : cases) {
            Edited result = edit(c.typed, piece);
            ASSERT_FALSE(result.lines.empty()) << c.typed;
            EXPECT_EQ(result.lines[0], std::string(c.line) + "\n") << c.typed << " piece " << piece;
            EXPECT_EQ(screen_after(result.echo), c.shown) << c.typed << " piece " << piece;
        }
    }
}

TEST(LineEditor, ALoneEscIsDroppedWhenNothingFollowsIt) {
    LineEditor editor;
    std::string echo;
    std::size_t used = 0;
    EXPECT_EQ(editor.feed("a\x1b", used, echo), LineEditor::Outcome::need_more);
    EXPECT_TRUE(editor.in_escape());
    editor.end_escape();  // no byte came soon after it
    used = 0;
    ASSERT_EQ(editor.feed("[b\n", used, echo), LineEditor::Outcome::line_done);
    EXPECT_EQ(editor.take_line(), "a[b\n");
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

TEST(TextCells, WideCharactersTakeTwoCellsAndMarksNone) {
    const std::pair<std::string, std::size_t> cases[] = {
        {"", 0},          {"AC 12ms", 7}, {"样例", 4},   {"子任务 a", 8},
        {"e\xcc\x81", 1}, {"\x01", 2},    {"\xff", 1},   {"a\tb", 9},
    };
    for (const auto& [text, cells] : cases) EXPECT_EQ(text_cells(text), cells) << text;
}

}  // namespace
}  // namespace ovelan
