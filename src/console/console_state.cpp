// What is the same on every platform: which streams and capabilities are in use, and the clock.
#include "console/console_state.h"

#include <chrono>
#include <iostream>

namespace ovelan {
namespace {

TerminalCaps g_caps;
InputBuffer* g_keyboard = nullptr;
std::ostream* g_out = &std::cout;

// The stream over the keyboard; every read flushes the screen first, so prompts show.
std::istream& keyboard_stream() {
    static std::istream stream(nullptr);
    return stream;
}
const auto g_started = std::chrono::steady_clock::now();
EraseAheadBuffer* g_erase_ahead = nullptr;  // in front of std::cout on a screen

}  // namespace

void set_terminal_caps(TerminalCaps caps) { g_caps = caps; }
const TerminalCaps& terminal() { return g_caps; }
std::istream& console_in() { return keyboard_stream(); }
std::ostream& console_out() { return *g_out; }
InputBuffer& keyboard() { return *g_keyboard; }

void set_keyboard(InputBuffer& input) {
    g_keyboard = &input;
    std::istream& stream = keyboard_stream();
    stream.rdbuf(&input);  // also clears the stream's state
    stream.tie(g_out);
}

void set_console_for_test(InputBuffer& in, std::ostream& out, TerminalCaps caps) {
    g_out = &out;
    g_caps = caps;
    set_keyboard(in);
}

void EraseAheadBuffer::erase_if_armed() {
    if (!armed_) return;
    armed_ = false;
    erase_(*target_);
}

EraseAheadBuffer::int_type EraseAheadBuffer::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    erase_if_armed();
    return target_->sputc(traits_type::to_char_type(c));
}

std::streamsize EraseAheadBuffer::xsputn(const char* text, std::streamsize n) {
    if (n > 0) erase_if_armed();
    return target_->sputn(text, n);
}

void erase_ahead_on_screen(EraseAheadBuffer::Erase erase) {
    // Never destroyed: std::cout is flushed once more after static objects are gone.
    g_erase_ahead = new EraseAheadBuffer(std::cout.rdbuf(), erase);
    std::cout.rdbuf(g_erase_ahead);
}

void write_over_line(const std::string& line) {
    console_out() << line << std::flush;
    // Only the program's own screen has the buffer in front; a test's stream gets the bytes alone.
    if (g_erase_ahead != nullptr && &console_out() == &std::cout) g_erase_ahead->arm();
}

std::int64_t elapsed_ms() {
    auto since = std::chrono::steady_clock::now() - g_started;
    return std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
}

}  // namespace ovelan
