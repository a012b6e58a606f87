#include <ostream>

#include "actions/archive.h"
#include "actions/archive_mode.h"
#include "console/console.h"
#include "prompts/navigation.h"
#include "prompts/reports.h"
#include "prompts/screens.h"
#include "text/texts.h"

namespace ovelan {

void archive_mode() {
    cls();
    std::int64_t started_ms = elapsed_ms();
    set_screen_title(text::title_archive);
    console_out() << text::archive_working << std::endl;  // seen before the packing starts
    int status = run_archive_command();
    if (status == 0) {
        console_out() << text::archive_done << '\n';
        show_completion_report(started_ms);
    }
    console_out() << text::archive_failed << '\n' << text::archive_error_code << status << '\n';
    // Nothing to pack (1) is no file failing.
    if (status != 1) record_file_failure();
    pause();
    go_to(Next::menu());
}

}  // namespace ovelan
