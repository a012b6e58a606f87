// The spine of the program: the passes of the menu routine and the loop that carries out the
// moves between them.
#pragma once

#include "prompts/navigation.h"

namespace ovelan {

// Runs passes from `first` until one ends the program; returns its exit status. A status of 0
// becomes 2 when a file could not be written, emptied, deleted or packed during the session.
int run_program(Next first = Next::verification());

// One pass: banner, the verification question when asked for, the menu (or the preset mode)
// and the chosen mode. Always ends by naming the next screen.
[[noreturn]] void run_pass(const Next& state);

// The welcome banner: seven white lines, one red line and an empty line.
void print_banner();

}  // namespace ovelan
