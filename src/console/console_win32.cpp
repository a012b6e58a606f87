// Console primitives for the Windows console.
//
// Screen effects go through the console API on the standard output handle, only when it is a
// console: cls fills the screen buffer with blanks in the current attribute and homes the
// cursor, titles go to SetConsoleTitleW, colours to SetConsoleTextAttribute. The attribute the
// console had when the program started is put back at exit and on Ctrl-C, Ctrl-Break and close.
// Texts are GBK bytes (the build compiles them so). On a console they are written and read as
// UTF-16 (console_text_win32.cpp), so that they are right on any code page; to a pipe or a file
// std::cout writes the GBK bytes in text mode, a line end as CR LF, and piped input is read as
// bytes.
#include "console/console.h"
#include "console/console_state.h"
#include "console/console_text_win32.h"

#include "text/texts.h"

#include <windows.h>
#include <shellapi.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

namespace ovelan {
namespace {

// The console output handle and the attribute to give back; g_coloured says whether we changed
// it (read by the control handler, which Windows runs on a thread of its own).
HANDLE g_console_out = INVALID_HANDLE_VALUE;
WORD g_original_attribute = FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE;
std::atomic<bool> g_coloured{false};

// Status of a process ended by Ctrl-C, as Windows reports it.
constexpr UINT kControlCExit = 0xC000013A;

bool is_console(HANDLE handle) {
    DWORD mode = 0;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

void restore_attribute() {
    if (g_coloured.exchange(false)) {
        // Nothing sensible to do if the console is already gone.
        (void)SetConsoleTextAttribute(g_console_out, g_original_attribute);
    }
}

// The file an interrupted run deletes; the control handler runs on a thread of its own. (A
// Windows lock: the MinGW build's threads are Windows threads, without std::mutex.)
SRWLOCK g_interrupt_lock = SRWLOCK_INIT;
std::string g_interrupt_path;

void remove_interrupted_file() {
    AcquireSRWLockExclusive(&g_interrupt_lock);
    if (!g_interrupt_path.empty()) DeleteFileA(g_interrupt_path.c_str());
    ReleaseSRWLockExclusive(&g_interrupt_lock);
}

std::atomic<bool> g_ending{false};

// Ends the program as Ctrl-C does: colour given back, the interrupted file removed, Windows'
// status for Ctrl-C (Wine's default handler would exit with 0). Ctrl-C may reach both the main
// thread (as a key) and the control handler's thread: the first caller ends the process, a
// second one waits to be ended with it.
[[noreturn]] void end_interrupted() {
    if (g_ending.exchange(true)) {
        for (;;) Sleep(INFINITE);
    }
    restore_attribute();
    remove_interrupted_file();
    ExitProcess(kControlCExit);
}

BOOL WINAPI on_control_event(DWORD event) {
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) end_interrupted();
    // Closing the console, logging off, shutting down: tidy up and let the system end us.
    restore_attribute();
    remove_interrupted_file();
    return FALSE;
}

void at_exit_restore() {
    if (&console_out() == &std::cout) std::cout.flush();
    restore_attribute();
}

void flush_output() { console_out().flush(); }

void report_error(const char* what) {
    std::fprintf(stderr, "%s: error %lu\n", what, static_cast<unsigned long>(GetLastError()));
}

// Keys that only change what another key means: pressed alone they are no keystroke.
bool is_modifier_key(WORD virtual_key) {
    switch (virtual_key) {
        case VK_SHIFT: case VK_CONTROL: case VK_MENU: case VK_CAPITAL: case VK_NUMLOCK: case VK_SCROLL:
        case VK_LWIN: case VK_RWIN: case VK_LSHIFT: case VK_RSHIFT: case VK_LCONTROL: case VK_RCONTROL:
        case VK_LMENU: case VK_RMENU: return true;
        default: return false;
    }
}

// Reads console input records until one key is pressed and returns it; false when the console
// cannot be read. Key releases, modifiers alone, mouse, focus and size events are passed over.
bool read_key_press(HANDLE in, KEY_EVENT_RECORD& key) {
    for (;;) {
        INPUT_RECORD record;
        DWORD got = 0;
        if (!ReadConsoleInputW(in, &record, 1, &got)) return false;
        if (got == 0 || record.EventType != KEY_EVENT) continue;
        key = record.Event.KeyEvent;
        if (key.bKeyDown && !is_modifier_key(key.wVirtualKeyCode)) return true;
    }
}

// Piped or redirected standard input as it comes, through the keyboard buffer, which also turns
// CR LF into LF.
class PipedInput : public InputBuffer {
protected:
    std::size_t read_source(char* buffer, std::size_t size) override {
        flush_output();  // a pipe cannot tell whether the read will wait: every prompt goes first
        HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
        DWORD got = 0;
        const DWORD want = size > 0x10000000 ? 0x10000000 : static_cast<DWORD>(size);
        // A broken pipe or a closed handle is the end of input.
        if (!ReadFile(in, buffer, want, &got, nullptr)) return 0;
        return got;
    }
};

// Blanks the rest of the cursor's line, after what `screen` holds has reached the console; the
// cursor stays where it is.
void erase_rest_of_line(std::streambuf& screen) {
    if (screen.pubsync() != 0) return;
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(g_console_out, &info)) return;
    const DWORD cells = static_cast<DWORD>(info.dwSize.X - info.dwCursorPosition.X);
    DWORD written = 0;
    // A failure leaves the old text standing, nothing worse.
    if (FillConsoleOutputCharacterW(g_console_out, L' ', cells, info.dwCursorPosition, &written)) {
        (void)FillConsoleOutputAttribute(g_console_out, info.wAttributes, cells, info.dwCursorPosition, &written);
    }
}

}  // namespace

void console_init(ConsoleUse use) {
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    TerminalCaps caps;
    // A command reads no keyboard; the Windows console has no settings it would change.
    caps.in_tty = use == ConsoleUse::menu && is_console(in);
    caps.out_tty = is_console(out);
    const char* no_colour = std::getenv("NO_COLOR");
    caps.no_colour = no_colour != nullptr && no_colour[0] != '\0';
    set_terminal_caps(caps);
    std::ios::sync_with_stdio(false);
    if (terminal().in_tty) {
        static ConsoleKeyboard console_keyboard(in);
        set_keyboard(console_keyboard);
    } else {
        static PipedInput piped_input;
        set_keyboard(piped_input);
    }
    std::atexit(at_exit_restore);
    // Also with only the keyboard on a console: Ctrl-C then ends us with Windows' status for it
    // and removes the interrupted file.
    if (!SetConsoleCtrlHandler(on_control_event, TRUE)) report_error("SetConsoleCtrlHandler");
    if (!terminal().out_tty) return;
    g_console_out = out;
    // Never destroyed: std::cout is flushed once more after static objects are gone.
    static ConsoleScreenBuffer* const screen = new ConsoleScreenBuffer(out);
    std::cout.rdbuf(screen);
    erase_ahead_on_screen(erase_rest_of_line);
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (GetConsoleScreenBufferInfo(out, &info)) g_original_attribute = info.wAttributes;
    else report_error("GetConsoleScreenBufferInfo");
}

void cls() {
    if (!terminal().out_tty) return;
    flush_output();
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(g_console_out, &info)) return;
    const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
    const COORD home{0, 0};
    DWORD written = 0;
    if (!FillConsoleOutputCharacterW(g_console_out, L' ', cells, home, &written)) return;
    if (!FillConsoleOutputAttribute(g_console_out, info.wAttributes, cells, home, &written)) return;
    (void)SetConsoleCursorPosition(g_console_out, home);  // a failure leaves the cursor where it was
}

void wait_key() {
    flush_output();
    // Without a console there is no key to wait for.
    if (!terminal().in_tty) return;
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    // Lines typed or pasted ahead belong to the reads after the wait: it takes none of them.
    if (console_line_waiting(in)) return;
    KEY_EVENT_RECORD key;
    if (!read_key_press(in, key)) return;
    // Ctrl-C reaches us as a key when the console does not process it itself.
    if (key.uChar.UnicodeChar == 3) end_interrupted();
    // A character outside the basic plane comes as two presses, one per surrogate.
    if (IS_HIGH_SURROGATE(key.uChar.UnicodeChar)) (void)read_key_press(in, key);
}

void discard_typed_ahead() {
    flush_output();
    if (terminal().in_tty) keyboard().discard();
}

TerminalLineMode::TerminalLineMode() : previous_(false) {}
TerminalLineMode::~TerminalLineMode() = default;

void pause() {
    console_out() << text::press_any_key << std::flush;
    wait_key();
    console_out() << '\n' << std::flush;
}

void set_window_title(const std::string& title) {
    if (!terminal().out_tty) return;
    flush_output();
    // A refused title leaves the old one, nothing else.
    (void)SetConsoleTitleW(gbk_to_utf16(title).c_str());
}

void set_text_attribute(int attribute) {
    if (!terminal().out_tty || terminal().no_colour) return;
    // Text already written must take the colour in force when it was written.
    flush_output();
    if (SetConsoleTextAttribute(g_console_out, static_cast<WORD>(attribute))) g_coloured = true;
}

int run_command(const std::string& command_line) {
    flush_output();
    std::fflush(nullptr);
    return std::system(command_line.c_str());  // cmd's exit status, or -1 if cmd did not start
}

void open_web_address(const std::string& link) {
    // start hands the address to the default browser and returns without waiting for it; the
    // address holds no blank or character that cmd treats specially, so it goes unquoted.
    (void)run_command("start " + link);
}

void open_working_folder() {
    flush_output();
    HINSTANCE result = ShellExecuteA(nullptr, "open", ".", nullptr, nullptr, SW_SHOWNORMAL);
    // Values up to 32 are error codes.
    if (reinterpret_cast<INT_PTR>(result) <= 32) {
        std::fprintf(stderr, "ShellExecute: error %ld\n", static_cast<long>(reinterpret_cast<INT_PTR>(result)));
    }
}

void remove_if_interrupted(const std::string& path) {
    AcquireSRWLockExclusive(&g_interrupt_lock);
    g_interrupt_path = path;
    ReleaseSRWLockExclusive(&g_interrupt_lock);
}

void sleep_ms(int milliseconds) {
    flush_output();
    Sleep(static_cast<DWORD>(milliseconds));
}

}  // namespace ovelan
