// On Linux and macOS there is no PowerShell: the built-in archiver keeps its contract.
#include "actions/archive.h"

#include "actions/zip_pack.h"
#include "console/console.h"

namespace ovelan {

int run_archive_command() { return pack_data_zip(console_out(), terminal().out_tty); }

}  // namespace ovelan
