#include "actions/archive.h"
#include "console/console.h"
#include "text/printable.h"
#include "text/texts.h"

namespace ovelan {

PackOptions screen_pack_options(std::ostream& screen) {
    PackOptions options;
    if (terminal().out_tty) options.progress_sink = &screen;
    options.progress_label = text::archive_progress;
    options.nothing_to_pack_text = text::archive_nothing;
    options.on_temporary_file = remove_if_interrupted;
    options.shown_name = printable_name;
    return options;
}

}  // namespace ovelan
