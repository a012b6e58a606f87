// Drives screens in memory: the console reads `input` and writes into `output`.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "console/console.h"
#include "prompts/navigation.h"

namespace ovelan::testing {

class ConsoleTest : public ::testing::Test {
protected:
    void feed(const std::string& text, TerminalCaps caps = {}) {
        input.str(text);
        input.clear();
        output.str("");
        set_console_for_test(input, output, caps);
    }

    // Runs a screen that must end in a transition and returns that transition.
    template <typename Screen>
    Transition transition_of(Screen screen) {
        try {
            screen();
        } catch (const Transition& t) {
            return t;
        }
        ADD_FAILURE() << "the screen returned instead of making a transition";
        return {};
    }

    std::istringstream input;
    std::ostringstream output;
};

}  // namespace ovelan::testing
