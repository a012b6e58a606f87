// The spine of the program: the passes of the menu routine and the loop that carries out the
// transitions between them.
#pragma once

#include "prompts/navigation.h"

namespace ovelan {

// Runs passes from `first` until a transition ends the program; returns its exit status.
int run_program(Transition first = Transition{true, 0, -1});

// One pass in state (shifoyaoyanzhen, morenn): banner, verification question, menu and the
// chosen mode. Always ends in a transition.
[[noreturn]] void run_pass(bool shifoyaoyanzhen, int morenn);

// The welcome banner: seven white lines, one red line and an empty line.
void start_out();

// The usage guide (mode 0): one coloured screen, a keystroke, then the menu.
[[noreturn]] void hou_to_use();

}  // namespace ovelan
