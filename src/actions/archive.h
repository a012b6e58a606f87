// The archive command of the pack mode: what stands in for the shell's archiver on each platform.
#pragma once

#include <ostream>

#include "zip/zip_pack.h"

namespace ovelan {

// Packs every .in, .out and .ans file of the working directory into data.zip, letting the
// archiver print its own messages on the console. Returns 0 when data.zip was written, 1 when
// no file matched (after printing "未找到可压缩的文件"), another nonzero status on any other
// failure; an existing data.zip then stays as it was.
int run_archive_command();

// The built-in archiver's options as this program shows its work: the progress line on
// `screen` when standard output is a terminal (none otherwise), the program's texts, names
// shown with control characters escaped, and the temporary archive removed on an interrupt.
PackOptions screen_pack_options(std::ostream& screen);

}  // namespace ovelan
