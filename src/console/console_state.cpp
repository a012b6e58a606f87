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

std::int64_t elapsed_ms() {
    auto since = std::chrono::steady_clock::now() - g_started;
    return std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
}

}  // namespace ovelan
