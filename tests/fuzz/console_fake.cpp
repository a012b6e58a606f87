// A console without a platform, linked in place of the real one by the fuzz target: it reads and
// writes the streams it is given, never runs a command, opens nothing, sleeps not at all and has
// no keyboard, so any input can be run fast and without side effects outside the working folder.
#include <chrono>
#include <iostream>

#include "console/console.h"
#include "fake_console.h"

namespace ovelan {
namespace {

TerminalCaps g_caps;
std::istream* g_in = &std::cin;
std::ostream* g_out = &std::cout;
const auto g_started = std::chrono::steady_clock::now();

}  // namespace

FakeEffects fake_effects;

void console_init() {}
const TerminalCaps& terminal() { return g_caps; }
std::istream& console_in() { return *g_in; }
std::ostream& console_out() { return *g_out; }

void set_console_for_test(std::istream& in, std::ostream& out, TerminalCaps caps) {
    g_in = &in;
    g_out = &out;
    g_caps = caps;
}

void cls() {}
void pause() { *g_out << "[pause]\n"; }
void wait_key() {}
void set_window_title(const std::string&) {}
void set_text_attribute(int) {}

int run_command(const std::string&) {
    ++fake_effects.commands;
    return 0;
}

void open_web_address(const std::string&) { ++fake_effects.opened; }
void open_working_folder() { ++fake_effects.opened; }
void sleep_ms(int) {}

ll elapsed_ms() {
    auto since = std::chrono::steady_clock::now() - g_started;
    return std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
}

}  // namespace ovelan
