#include "actions/outside_modes.h"

#include <ostream>

#include "console/console.h"
#include "prompts/input.h"
#include "prompts/navigation.h"
#include "prompts/screens.h"
#include "text/texts.h"

namespace ovelan {

namespace {

// Modes 5 and 6: a message, three seconds to read it, then the page in the browser.
[[noreturn]] void open_page_after_notice(const char* title, const char* message, const char* link) {
    cls();
    title_set(title);
    console_out() << message << '\n';
    sleep_ms(3000);
    open_web(link);
    to_start(false);
}

}  // namespace

void questionnaire_mode() {
    open_page_after_notice(text::title_questionnaire, text::questionnaire_message, questionnaire_address);
}

void website_mode() { open_page_after_notice(text::title_website, text::website_message, website_address); }

void folder_mode() {
    title_set(text::title_folder);
    cls();
    console_out() << text::folder_message;
    sleep_ms(1000);
    open_working_folder();
    to_start(false);
}

void terminal_mode() {
    cls();
    title_set(text::title_terminal);
    console_out() << text::terminal_message << '\n';
    for (;;) {
        // Each line gets an interpreter of its own, started in the working folder, so a cd
        // or a variable does not outlive its line.
        std::string mingling = read_line();
        if (mingling == text::terminal_exit) to_start(false);
        run_command(mingling);
    }
}

}  // namespace ovelan
