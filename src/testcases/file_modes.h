// The modes that write test-case files. Each asks its questions, passes the confirmation gate
// and ends by naming the next screen: never returns. A rejected number goes to the menu, a
// refused gate or (mode 1) an invalid answer starts the mode again, and the end of input ends the
// program with status 1 (in modes 1, 2 and 4 every line read so far is in its file; mode 3 keeps
// a shared text in memory until it is complete, so input ending inside one writes nothing). Without a terminal nothing is cleared
// and the key waits do not wait.
#pragma once

namespace ovelan {

// Mode 1: fills _1.in/_1.out to _n.in/_n.out from the keyboard, case by case. A file that cannot
// be written still has its prompts and its lines read (and dropped); the other files are
// written, and after the last case the failure screen names the files not written instead of
// the completion report.
[[noreturn]] void fill_mode();

// Mode 2: leaves the files of cases 1..n empty (created when missing). Files that cannot be
// emptied are named on the failure screen after the run instead of the completion report.
[[noreturn]] void clear_mode();

// Mode 3: writes one typed input text into every _N.in and one typed output text into every
// _N.out of cases 1..n; files that cannot be written are named after the run, as in mode 2.
[[noreturn]] void uniform_fill_mode();

// Mode 4: deletes the files of cases 1..n, passing over missing ones; files that cannot be
// deleted are named after the run, as in mode 2.
[[noreturn]] void delete_mode();

}  // namespace ovelan
