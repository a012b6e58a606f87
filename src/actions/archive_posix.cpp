// On Linux and macOS there is no PowerShell: the built-in archiver keeps its contract.
#include "actions/archive.h"

#include "console/console.h"

namespace ovelan {

int run_archive_command() { return pack_zip(".", "data.zip", console_out(), screen_pack_options(console_out())); }

}  // namespace ovelan
