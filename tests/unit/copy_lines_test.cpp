#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>
#include <string>

#include "console/console.h"
#include "prompts/input.h"
#include "prompts/navigation.h"

namespace ovelan {
namespace {

// The console reading `text` in pieces of `chunk` bytes, with the screen discarded.
struct ChunkedKeyboard {
    ChunkedKeyboard(const std::string& text, std::size_t chunk) : in(text, chunk) {
        set_console_for_test(in, screen, TerminalCaps{});
    }
    StringInput in;
    std::ostringstream screen;
};

TEST(CopyLines, CopiesExactlyTheLinesAskedForWhateverTheReadSizes) {
    struct Case {
        const char* input;
        int count;
        const char* copied;
        const char* left;  // what the next line read gets, "<end>" when input has ended
    } cases[] = {
        {"a\nbb\nccc\nrest\n", 3, "a\nbb\nccc\n", "rest"},
        {"\n\n x \n", 2, "\n\n", " x "},
        {"one\n", 0, "", "one"},
        {"last line without end", 1, "last line without end\n", "<end>"},
        // A CR before an LF is part of the line end; any other CR is data.
        {"a\r\nb\r\n", 1, "a\n", "b"},
        {"a\rb\r\r\nc\r", 1, "a\rb\r\n", "c\r"},
        {"中文\n是\n", 1, "中文\n", "是"},
    };
    for (std::size_t chunk : {1, 2, 3, 7, 1000}) {
        for (const auto& c : cases) {
            ChunkedKeyboard keyboard(c.input, chunk);
            std::stringbuf file;
            ASSERT_EQ(copy_lines(file, c.count), 0) << c.input;
            EXPECT_EQ(file.str(), c.copied) << "chunk " << chunk << ": " << c.input;
            std::string left = "<end>";
            try {
                left = read_line();
            } catch (const Next&) {
            }
            EXPECT_EQ(left, c.left) << "chunk " << chunk << ": " << c.input;
        }
    }
}

TEST(CopyLines, InputEndingBeforeTheLastLineEndsTheProgramWithWhatCameSoFar) {
    struct Case {
        const char* input;
        const char* copied;
    } cases[] = {{"a\nb", "a\nb\n"}, {"a\nb\n", "a\nb\n"}, {"", ""}, {"\n", "\n"}};
    for (std::size_t chunk : {1, 2, 1000}) {
        for (const auto& c : cases) {
            ChunkedKeyboard keyboard(c.input, chunk);
            std::stringbuf file;
            try {
                copy_lines(file, 5);
                ADD_FAILURE() << "copy_lines returned although input ended: " << c.input;
            } catch (const Next& t) {
                EXPECT_EQ(t.exit_status(), kEndCutShort);
            }
            EXPECT_EQ(file.str(), c.copied) << "chunk " << chunk << ": " << c.input;
        }
    }
}

// A sink whose every write fails, like a full disk.
class FullDisk : public std::streambuf {
protected:
    int_type overflow(int_type) override { return traits_type::eof(); }
    std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

TEST(CopyLines, AFailedWriteIsReportedAndTheLinesAreStillReadToKeepTheInputInStep) {
    for (std::size_t chunk : {1, 3, 100}) {
        ChunkedKeyboard keyboard("a\nb\nnext\n", chunk);
        FullDisk disk;
        EXPECT_NE(copy_lines(disk, 2), 0) << "chunk " << chunk;
        EXPECT_EQ(read_line(), "next") << "chunk " << chunk;
    }
}

}  // namespace
}  // namespace ovelan
