// On Windows the archive is made by PowerShell's Compress-Archive, judged by its exit status.
#include "actions/archive.h"

#include "console/console.h"
#include "text/texts.h"

namespace ovelan {

int run_archive_command() { return run_command(text::archive_command_line); }

}  // namespace ovelan
