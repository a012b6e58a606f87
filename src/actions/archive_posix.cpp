// On Linux and macOS there is no PowerShell: the built-in archiver keeps its contract.
#include "actions/archive.h"

#include "console/console.h"
#include "text/printable.h"
#include "text/texts.h"
#include "zip/zip_pack.h"

namespace ovelan {

int run_archive_command() {
    PackOptions options;
    if (terminal().out_tty) options.progress_sink = &console_out();
    options.progress_label = text::archive_progress;
    options.nothing_to_pack_text = text::archive_nothing;
    options.on_temporary_file = remove_if_interrupted;
    options.shown_name = printable_name;
    return pack_zip(".", "data.zip", console_out(), options);
}

}  // namespace ovelan
