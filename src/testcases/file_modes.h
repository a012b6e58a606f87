// The modes that write test-case files. Each ends in a transition and never returns.
#pragma once

namespace ovelan {

[[noreturn]] void fill_mode();          // 1: fill cases 1..n from the keyboard
[[noreturn]] void clear_mode();         // 2: leave cases 1..n as empty files
[[noreturn]] void uniform_fill_mode();  // 3: one typed input and one typed output for cases 1..n
[[noreturn]] void delete_mode();        // 4: delete the files of cases 1..n

}  // namespace ovelan
