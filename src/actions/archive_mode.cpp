#include <ostream>

#include "actions/archive.h"
#include "actions/outside_modes.h"
#include "console/console.h"
#include "prompts/navigation.h"
#include "prompts/reports.h"
#include "prompts/screens.h"
#include "text/texts.h"

namespace ovelan {

void archive_mode() {
    cls();
    ll starttime = elapsed_ms();
    title_set(text::title_archive);
    console_out() << text::archive_working << '\n';
    int nn = run_archive_command();
    if (nn == 0) {
        console_out() << text::archive_done << '\n';
        couttime(starttime);
    }
    console_out() << text::archive_failed << '\n' << text::archive_error_code << nn << '\n';
    pause();
    to_start(false);
}

}  // namespace ovelan
