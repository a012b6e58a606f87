// The usage guide (mode 0).
#pragma once

namespace ovelan {

// One coloured screen that explains the modes, a keystroke (none without a keyboard), then the
// menu. Never returns.
[[noreturn]] void show_usage_guide();

}  // namespace ovelan
