// The parts of `ovelan check`'s human report that point the way on: the problems found (a
// fault found in many files on one line, a duplicate input naming the input it repeats) and
// the commands that would repair or pack the data.
#pragma once

#include <string>
#include <vector>

#include "judge/check_report.h"

namespace ovelan::judge {

// A kind of fault found in at least this many files is one line listing them.
constexpr std::size_t kGroupFrom = 3;
// At most this many names are shown on such a line.
constexpr std::size_t kGroupNamesShown = 5;

// The lines under the report's problems heading, each indented and ended: runs of missing
// numbers joined (3-9), a duplicate input with the earlier input it repeats, and a groupable
// kind found in kGroupFrom files or more as one line at its first place, its names in order
// (a name's first line added when it is not line 1). Names are escaped for the terminal.
std::string problems_text(const std::vector<Problem>& problems);

// The report's last section, "下一步：" and one command a line: `ovelan fix` with only the flags
// the faults found need and how many of them it repairs (faults in files with NUL bytes, which
// fix leaves alone, not counted), then `ovelan pack --judge NAME` for each judge listed that
// refuses the data but pack can satisfy, and for each judge named that accepts it. DIR is
// added when it was given. A pack step is given only for a judge in `packs_accepted`: one
// that pack would write an accepted archive for. Empty when no step applies, and always for
// an archive.
std::string next_steps_text(const CheckResult& result);

// `word` as one word of a command line: as it is when it holds only letters, digits and
// `._/:@%+=,-` (or bytes above ASCII), else in double quotes, or in single quotes (a quote
// inside written '\'') when it holds a character double quotes do not protect in a POSIX shell.
std::string shell_word(const std::string& word);

}  // namespace ovelan::judge
