// What is the same on every platform: which streams and capabilities are in use, and the clock.
#include "console/console_state.h"

#include <chrono>
#include <iostream>

namespace ovelan {
namespace {

TerminalCaps g_caps;
std::istream* g_in = &std::cin;
std::ostream* g_out = &std::cout;
const auto g_started = std::chrono::steady_clock::now();

}  // namespace

void set_terminal_caps(TerminalCaps caps) { g_caps = caps; }
const TerminalCaps& terminal() { return g_caps; }
std::istream& console_in() { return *g_in; }
std::ostream& console_out() { return *g_out; }

void set_console_for_test(std::istream& in, std::ostream& out, TerminalCaps caps) {
    g_in = &in;
    g_out = &out;
    g_caps = caps;
}

ll elapsed_ms() {
    auto since = std::chrono::steady_clock::now() - g_started;
    return std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
}

}  // namespace ovelan
