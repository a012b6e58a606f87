// The command line beside the menu: `ovelan --help`, `--version`, `check`, `pack` and `fix`.
// main() hands over here only when the program was given arguments.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace ovelan {

// Runs the command line `args` (without the program's name), writing results to `out` and
// messages about wrong usage to `err`. Returns the exit status: 64 for an unknown option or
// command (after one line on `err`), otherwise the command's own (see the usage text); 2 when
// memory ran out or `out` failed (a full disk, a closed descriptor), after a line on `err`.
int run_command_line(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace ovelan
