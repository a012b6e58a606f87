// Checks, in the Windows build under Wine, the conversions between the program's GBK and the
// console's UTF-16, and, on a console, that the console screen buffer never splits a double-byte
// character across two writes (it writes through the stream and reads back what the console
// holds) and that lines typed into the console arrive as GBK. Run by run_wine_tests.sh with a
// pipe and by the Wine console tests on a console; ends with "ALL PASSED" and status 0, or
// "FAILURES" and status 1.
#include <windows.h>

#include <cstdio>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "console/console_text_win32.h"

namespace {

int g_failures = 0;
std::string g_report;  // printed at the end, below whatever the checks drew

void check(bool ok, const char* what, const std::wstring& shown = L"") {
    g_report += std::string(ok ? "ok   " : "FAIL ") + what;
    if (!ok && !shown.empty()) {
        g_report += ": shown";
        char hex[8];
        for (wchar_t c : shown) {
            std::snprintf(hex, sizeof hex, " %04X", static_cast<unsigned>(c));
            g_report += hex;
        }
    }
    g_report += "\n";
    if (!ok) ++g_failures;
}

struct LengthCase {
    const char* name;
    std::string bytes;
    std::size_t complete;
};

const LengthCase kLengthCases[] = {
    {"empty", "", 0},
    {"ASCII", "abc", 3},
    {"whole double-byte characters", "\xD6\xD0\xCE\xC4", 4},
    {"a lead byte at the end waits", "a\xD6\xD0\xCE", 3},
    {"a second byte that is itself a lead value", "\xCE\xC4\xB5", 2},
    {"only a lead byte", "\x81", 0},
};

bool ends_with(const std::wstring& text, const std::wstring& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// What the console shows in the `count` cells just before its cursor (a wide character fills
// two; consoles read it back once or twice, here it is kept once).
std::wstring before_cursor(HANDLE console, int count) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(console, &info)) return L"";
    const int cursor = info.dwCursorPosition.Y * info.dwSize.X + info.dwCursorPosition.X;
    const int first = cursor - count < 0 ? 0 : cursor - count;
    std::wstring cells(static_cast<std::size_t>(cursor - first), L'\0');
    const COORD from{static_cast<SHORT>(first % info.dwSize.X), static_cast<SHORT>(first / info.dwSize.X)};
    DWORD read = 0;
    if (!ReadConsoleOutputCharacterW(console, cells.data(), static_cast<DWORD>(cells.size()), from, &read)) return L"";
    cells.resize(read);
    std::wstring shown;  // the second cell of a wide character, where the console repeats it, goes
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0 && cells[i] == cells[i - 1] && cells[i] > 0x7F) continue;
        shown += cells[i];
    }
    return shown;
}

// On a console only: what the console shows after writing through the screen buffer.
void check_screen_buffer(HANDLE console) {
    ovelan::ConsoleScreenBuffer buffer(console);
    std::ostream out(&buffer);
    // 中 cut in two by a flush.
    out << "\n<\xD6" << std::flush;
    out << "\xD0>" << std::flush;
    const std::wstring split_by_flush = before_cursor(console, 6);
    check(ends_with(split_by_flush, L"<\u4E2D>"), "a character cut by a flush is drawn whole", split_by_flush);
    // 文 straddling the end of the buffer when it fills up (16 KiB, less the line end).
    out << "\n" << std::string(16 * 1024 - 2, 'x') << "\xCE\xC4" << "b" << std::flush;
    const std::wstring split_by_end = before_cursor(console, 6);
    check(ends_with(split_by_end, L"x\u6587b"), "a character cut by the buffer's end is drawn whole", split_by_end);
    check(out.good(), "the stream stays good");
}

// Puts `keys` into the console's input buffer as if typed: a press and a release each.
bool type_keys(HANDLE in, const std::wstring& keys) {
    std::vector<INPUT_RECORD> records;
    for (wchar_t c : keys) {
        INPUT_RECORD record{};
        record.EventType = KEY_EVENT;
        record.Event.KeyEvent.wRepeatCount = 1;
        record.Event.KeyEvent.wVirtualKeyCode = c == L'\r' ? VK_RETURN : 0;
        record.Event.KeyEvent.uChar.UnicodeChar = c;
        record.Event.KeyEvent.bKeyDown = TRUE;
        records.push_back(record);
        record.Event.KeyEvent.bKeyDown = FALSE;
        records.push_back(record);
    }
    DWORD written = 0;
    return WriteConsoleInputW(in, records.data(), static_cast<DWORD>(records.size()), &written) &&
           written == records.size();
}

// On a console only: lines typed in the console arrive as GBK, and a waiting line is seen.
void check_keyboard(HANDLE in) {
    check(!ovelan::console_line_waiting(in), "no line waits before one is typed");
    check(type_keys(in, L"\u4E2D\uD55C ok\r"), "keys put into the console");
    check(ovelan::console_line_waiting(in), "a typed line is seen waiting");
    ovelan::ConsoleKeyboard keyboard(in);
    std::istream stream(&keyboard);
    std::string line;
    check(std::getline(stream, line) && line == "\xD6\xD0? ok", "a typed line arrives as GBK, ? for what GBK lacks");
    check(!ovelan::console_line_waiting(in), "no line waits once it is read");
    check(type_keys(in, L"a\U0001F600b\r"), "keys put into the console");
    check(std::getline(stream, line) && line == "a?b", "a character outside the basic plane arrives as one ?");
    check(type_keys(in, L"ab\x1A\r"), "keys put into the console");
    check(std::getline(stream, line) && line == "ab", "the text before a Ctrl-Z is read");
    check(!std::getline(stream, line), "a Ctrl-Z ends the input");
}

}  // namespace

int main() {
    for (const LengthCase& c : kLengthCases) {
        check(ovelan::complete_gbk_length(c.bytes) == c.complete, c.name);
    }
    check(ovelan::gbk_to_utf16("\xCA\xC7 ok") == L"\u662F ok", "GBK to UTF-16");
    check(ovelan::utf16_to_gbk(L"\u662F ok") == "\xCA\xC7 ok", "UTF-16 to GBK");
    check(ovelan::utf16_to_gbk(L"\uD55C") == "?", "a character GBK lacks becomes ?");
    check(ovelan::utf16_to_gbk(L"a\U0001F600b") == "a?b", "a character outside the basic plane becomes one ?");
    const wchar_t half_pair[] = {L'a', static_cast<wchar_t>(0xD83D)};
    check(ovelan::utf16_to_gbk(std::wstring_view(half_pair, 2)) == "a?", "half a surrogate pair becomes ?");
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    if (GetConsoleMode(out, &mode) && GetConsoleMode(in, &mode)) {
        check_screen_buffer(out);
        check_keyboard(in);
    } else {
        g_report += "(no console: the screen buffer and the keyboard are checked in the Wine console tests)\n";
    }
    std::printf("\n%s%s\n", g_report.c_str(), g_failures == 0 ? "ALL PASSED" : "FAILURES");
    return g_failures == 0 ? 0 : 1;
}
