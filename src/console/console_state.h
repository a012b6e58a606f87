// The state every console primitive reads, shared by the platform files: the capabilities
// decided once at start-up and the streams in use. Not for code above the console layer.
#pragma once

#include "console/console.h"

namespace ovelan {

// Records the capabilities console_init() detected; terminal() returns them from then on.
void set_terminal_caps(TerminalCaps caps);

// Makes `input` the keyboard behind console_in(); it must live until the program ends.
void set_keyboard(InputBuffer& input);

}  // namespace ovelan
