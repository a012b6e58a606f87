// The pack mode (9).
#pragma once

namespace ovelan {

// Packs every .in, .out and .ans file of the working folder into data.zip and shows the
// completion report, or the archiver's failure with its status and a key wait; then the menu.
// Never returns.
[[noreturn]] void archive_mode();

}  // namespace ovelan
