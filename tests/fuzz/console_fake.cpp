// A console without a platform, linked in place of the real one by the fuzz target: it reads and
// writes the streams it is given, never runs a command, opens nothing, sleeps not at all and has
// no keyboard, so any input can be run fast and without side effects outside the working folder.
#include <ostream>

#include "console/console.h"
#include "fake_console.h"

namespace ovelan {

FakeEffects fake_effects;

void console_init(ConsoleUse) {}
void discard_typed_ahead() {}
void cls() {}
void pause() { console_out() << "[pause]\n"; }
void wait_key() {}
TerminalLineMode::TerminalLineMode() : previous_(false) {}
TerminalLineMode::~TerminalLineMode() = default;
void set_window_title(const std::string&) {}
void set_text_attribute(int) {}

int run_command(const std::string&) {
    ++fake_effects.commands;
    return 0;
}

void open_web_address(const std::string&) { ++fake_effects.opened; }
void open_working_folder() { ++fake_effects.opened; }
void remove_if_interrupted(const std::string&) {}
void sleep_ms(int) {}

}  // namespace ovelan
