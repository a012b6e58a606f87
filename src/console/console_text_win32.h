// Text between the program's GBK bytes and the Windows console's UTF-16, so that the screen and
// the keyboard are right whatever code page the console uses (936, 65001, 437...). Only for the
// Windows console layer.
#pragma once

#include <windows.h>

#include <cstddef>
#include <memory>
#include <streambuf>
#include <string>
#include <string_view>

#include "console/input_buffer.h"

namespace ovelan {

// GBK (code page 936) bytes as UTF-16. A byte sequence that is not GBK becomes U+FFFD or the
// system's stand-in character; an empty result is returned if the system cannot convert at all.
std::wstring gbk_to_utf16(std::string_view gbk);

// UTF-16 as GBK bytes; a character with no GBK form (or half a surrogate pair) becomes '?'.
// Returns an empty string if the system cannot convert at all.
std::string utf16_to_gbk(std::wstring_view text);

// The length of the longest start of `gbk` that ends between two characters: a lead byte at the
// very end waits for its second byte. `gbk` must begin at a character boundary.
std::size_t complete_gbk_length(std::string_view gbk);

// True when a complete line (an Enter key pressed) is waiting, unread, in the console input
// buffer `in`. False when none is, and when the buffer cannot be inspected.
bool console_line_waiting(HANDLE in);

// The screen behind std::cout when standard output is a console: collects GBK bytes and, at
// every flush or when full, writes the complete characters to the console with WriteConsoleW.
// A double-byte character cut by the end of a flush waits for its second byte. A failed write
// makes sync() return -1 (and overflow() eof), the stream's badbit then says so.
class ConsoleScreenBuffer : public std::streambuf {
public:
    explicit ConsoleScreenBuffer(HANDLE console);

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    bool write_complete_characters();

    static constexpr std::size_t kSize = 16 * 1024;
    HANDLE console_;
    std::unique_ptr<char[]> buffer_;
};

// The keyboard when standard input is a console: lines read with ReadConsoleW in line mode (the
// console echoes and edits them) and handed on as GBK; console_out() is flushed first when the
// read will wait. Ctrl-Z typed in a line ends the input there, as the C runtime's text mode does.
// A failed read is the end of input.
class ConsoleKeyboard : public InputBuffer {
public:
    explicit ConsoleKeyboard(HANDLE console);

protected:
    std::size_t read_source(char* buffer, std::size_t size) override;
    // A complete line already in the console's input buffer: reading it does not wait.
    std::size_t source_ready() override;
    // Drops the converted text not yet handed on and the console's unread input.
    void drop_source() override;

private:
    // Fills converted_ from the console; false at the end of input.
    bool read_console();

    // Characters of one console read: the longest line a user can type on Windows is two less.
    static constexpr DWORD kWideChars = 2 * 1024 * 1024;
    static constexpr DWORD kSmallestRead = 16 * 1024;
    DWORD read_chars_ = kWideChars;
    HANDLE console_;
    std::unique_ptr<wchar_t[]> wide_;
    wchar_t held_high_surrogate_ = 0;  // first half of a pair whose second half is not read yet
    std::string converted_;            // GBK bytes read and not yet handed on
    std::size_t converted_taken_ = 0;
    bool ended_ = false;
};

}  // namespace ovelan
