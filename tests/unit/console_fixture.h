// Drives screens in memory: the console reads `input` and writes into `output`.
#pragma once

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <sstream>
#include <string>

#include "console/console.h"
#include "prompts/navigation.h"

namespace ovelan::testing {

class ConsoleTest : public ::testing::Test {
protected:
    void feed(const std::string& text, TerminalCaps caps = {}) {
        keyboard_ = std::make_unique<StringInput>(text);
        output.str("");
        set_console_for_test(*keyboard_, output, caps);
    }

    // What the screens have not read of the input.
    std::string unread() { return std::string(std::istreambuf_iterator<char>(console_in()), {}); }

    // Runs a screen that must end by naming the next screen, and returns what it named.
    template <typename Screen>
    Next next_screen_of(Screen screen) {
        try {
            screen();
        } catch (const Next& t) {
            return t;
        }
        ADD_FAILURE() << "the screen returned instead of naming the next screen";
        return Next::exit(-2);
    }

    std::ostringstream output;

private:
    std::unique_ptr<StringInput> keyboard_;
};

}  // namespace ovelan::testing
