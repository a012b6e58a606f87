#include "console/console_text_win32.h"

#include "console/console.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <ostream>
#include <vector>

namespace ovelan {
namespace {

constexpr UINT kGbk = 936;

// A GBK lead byte: the first of a double-byte character.
bool is_gbk_lead(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }

constexpr wchar_t kEndOfInputKey = 0x1A;  // Ctrl-Z
constexpr int kEmptyReadsTolerated = 1000;

}  // namespace

std::wstring gbk_to_utf16(std::string_view gbk) {
    if (gbk.empty() || gbk.size() > INT_MAX) return {};
    const int length = static_cast<int>(gbk.size());
    const int needed = MultiByteToWideChar(kGbk, 0, gbk.data(), length, nullptr, 0);
    if (needed <= 0) return {};
    std::wstring wide(static_cast<std::size_t>(needed), L'\0');
    const int made = MultiByteToWideChar(kGbk, 0, gbk.data(), length, wide.data(), needed);
    wide.resize(made > 0 ? static_cast<std::size_t>(made) : 0);
    return wide;
}

std::string utf16_to_gbk(std::wstring_view text) {
    if (text.empty() || text.size() > INT_MAX) return {};
    // GBK has no character outside the basic plane; each is one '?', not one per surrogate.
    std::wstring basic;
    basic.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool pair = IS_HIGH_SURROGATE(text[i]) && i + 1 < text.size() && IS_LOW_SURROGATE(text[i + 1]);
        basic += pair ? L'?' : text[i];
        if (pair) ++i;
    }
    const int length = static_cast<int>(basic.size());
    const int needed = WideCharToMultiByte(kGbk, 0, basic.data(), length, nullptr, 0, "?", nullptr);
    if (needed <= 0) return {};
    std::string bytes(static_cast<std::size_t>(needed), '\0');
    const int made = WideCharToMultiByte(kGbk, 0, basic.data(), length, bytes.data(), needed, "?", nullptr);
    bytes.resize(made > 0 ? static_cast<std::size_t>(made) : 0);
    return bytes;
}

std::size_t complete_gbk_length(std::string_view gbk) {
    std::size_t i = 0;
    while (i < gbk.size()) {
        const std::size_t width = is_gbk_lead(static_cast<unsigned char>(gbk[i])) ? 2 : 1;
        if (i + width > gbk.size()) break;
        i += width;
    }
    return i;
}

bool console_line_waiting(HANDLE in) {
    DWORD count = 0;
    if (!GetNumberOfConsoleInputEvents(in, &count) || count == 0) return false;
    std::vector<INPUT_RECORD> records(count);
    DWORD peeked = 0;
    if (!PeekConsoleInputW(in, records.data(), count, &peeked)) return false;
    for (DWORD i = 0; i < peeked; ++i) {
        const INPUT_RECORD& record = records[i];
        if (record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown) continue;
        if (record.Event.KeyEvent.wVirtualKeyCode == VK_RETURN || record.Event.KeyEvent.uChar.UnicodeChar == L'\r') {
            return true;
        }
    }
    return false;
}

ConsoleScreenBuffer::ConsoleScreenBuffer(HANDLE console) : console_(console), buffer_(new char[kSize]) {
    setp(buffer_.get(), buffer_.get() + kSize);
}

bool ConsoleScreenBuffer::write_complete_characters() {
    const std::string_view pending(pbase(), static_cast<std::size_t>(pptr() - pbase()));
    const std::size_t complete = complete_gbk_length(pending);
    const std::wstring wide = gbk_to_utf16(pending.substr(0, complete));
    bool written = complete == 0 || !wide.empty();
    const wchar_t* next = wide.data();
    std::size_t left = wide.size();
    while (written && left > 0) {
        DWORD done = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(left, 8192));
        written = WriteConsoleW(console_, next, chunk, &done, nullptr) != 0 && done > 0;
        next += done;
        left -= done;
    }
    // What is written (or cannot be) leaves the buffer; a lead byte cut off waits at its start.
    const std::size_t rest = pending.size() - complete;
    if (rest > 0) std::memmove(buffer_.get(), pending.data() + complete, rest);
    setp(buffer_.get(), buffer_.get() + kSize);
    pbump(static_cast<int>(rest));
    return written;
}

ConsoleScreenBuffer::int_type ConsoleScreenBuffer::overflow(int_type c) {
    if (!write_complete_characters()) return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
}

int ConsoleScreenBuffer::sync() { return write_complete_characters() ? 0 : -1; }

ConsoleKeyboard::ConsoleKeyboard(HANDLE console) : console_(console), wide_(new wchar_t[kWideChars + 1]) {}

bool ConsoleKeyboard::read_console() {
    std::size_t offset = 0;
    if (held_high_surrogate_ != 0) {
        wide_[0] = held_high_surrogate_;
        held_high_surrogate_ = 0;
        offset = 1;
    }
    // Every prompt is shown before the program waits for the keyboard.
    if (!console_line_waiting(console_)) console_out().flush();
    DWORD got = 0;
    // In line mode this returns one line, up to and with its CR LF, once Enter is pressed; a
    // line longer than the buffer comes in several reads. Ctrl-C cuts a read short with nothing
    // read while the control handler ends the program on a thread of its own: that is no end of
    // input, read again (a bounded number of times, against a console that only ever says so).
    // The buffer's size is also the longest line the console lets the user type or paste: a
    // system that cannot lend a buffer that large (before Windows 8, 64 KiB at most) gets
    // smaller ones.
    for (int attempt = 0; got == 0; ++attempt) {
        if (attempt == kEmptyReadsTolerated) return false;
        if (!ReadConsoleW(console_, wide_.get() + offset, read_chars_, &got, nullptr)) {
            const DWORD error = GetLastError();
            if (error == ERROR_NOT_ENOUGH_MEMORY && read_chars_ > kSmallestRead) {
                read_chars_ /= 2;
            } else if (error != ERROR_OPERATION_ABORTED) {
                return false;
            }
            got = 0;
        }
    }
    std::size_t length = offset + got;
    const wchar_t* end_key = std::find(wide_.get(), wide_.get() + length, kEndOfInputKey);
    if (end_key != wide_.get() + length) {
        ended_ = true;
        length = static_cast<std::size_t>(end_key - wide_.get());
    } else if (IS_HIGH_SURROGATE(wide_[length - 1])) {
        held_high_surrogate_ = wide_[--length];
    }
    converted_ = utf16_to_gbk(std::wstring_view(wide_.get(), length));
    converted_taken_ = 0;
    return true;
}

std::size_t ConsoleKeyboard::read_source(char* buffer, std::size_t size) {
    while (converted_taken_ == converted_.size()) {
        if (ended_ || !read_console()) {
            ended_ = true;
            return 0;
        }
    }
    const std::size_t n = std::min(size, converted_.size() - converted_taken_);
    std::memcpy(buffer, converted_.data() + converted_taken_, n);
    converted_taken_ += n;
    return n;
}

std::size_t ConsoleKeyboard::source_ready() {
    if (converted_taken_ < converted_.size()) return converted_.size() - converted_taken_;
    return console_line_waiting(console_) ? 1 : 0;
}

void ConsoleKeyboard::drop_source() {
    converted_.clear();
    converted_taken_ = 0;
    held_high_surrogate_ = 0;
    if (!FlushConsoleInputBuffer(console_)) {
        std::fprintf(stderr, "FlushConsoleInputBuffer: error %lu\n", static_cast<unsigned long>(GetLastError()));
    }
}

}  // namespace ovelan
