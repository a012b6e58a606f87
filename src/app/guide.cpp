#include <ostream>

#include "app/guide.h"
#include "prompts/navigation.h"
#include "console/console.h"
#include "prompts/screens.h"
#include "text/texts.h"

namespace ovelan {

namespace {

// Writes a text and then a red "（慎用）" at the end of the same line.
void careful_line(std::ostream& out, const char* mode_text) {
    out << mode_text;
    print_warning_line(text::guide_careful);
}

}  // namespace

void show_usage_guide() {
    std::ostream& out = console_out();
    cls();
    out << text::guide_intro;
    print_warning_line(text::guide_intro_warning);
    out << text::guide_modes_heading << text::guide_mode1 << '\n';
    careful_line(out, text::guide_mode2);
    out << text::guide_mode3 << '\n';
    careful_line(out, text::guide_mode4);
    out << text::guide_mode7 << '\n' << text::guide_mode8 << '\n' << text::guide_mode9 << '\n' << "\n\n";
    print_warning_line(text::guide_popups);
    out << "\n\n";
    out << '\n' << text::guide_more << "\n\n" << text::guide_press_key;
    wait_key();
    go_to(Next::menu());
}

}  // namespace ovelan
