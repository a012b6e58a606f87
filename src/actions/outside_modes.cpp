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
    set_screen_title(title);
    console_out() << message << '\n';
    sleep_ms(3000);
    open_web(link);
    go_to(Next::menu());
}

}  // namespace

void questionnaire_mode() {
    open_page_after_notice(text::title_questionnaire, text::questionnaire_message, questionnaire_address);
}

void website_mode() { open_page_after_notice(text::title_website, text::website_message, website_address); }

void folder_mode() {
    set_screen_title(text::title_folder);
    cls();
    console_out() << text::folder_message;
    sleep_ms(1000);
    open_working_folder();
    go_to(Next::menu());
}

void terminal_mode() {
    // Only lines typed once this screen shows are commands: on a keyboard, lines pasted ahead
    // (surplus data of a fill, say) must never reach a shell. A script's piped lines are kept.
    // Dropped before the screen is drawn, so that nothing typed after it appears is lost.
    discard_typed_ahead();
    cls();
    set_screen_title(text::title_terminal);
    console_out() << text::terminal_message << '\n';
    // Lines typed ahead for a command that reads the keyboard must stay in the terminal for it.
    TerminalLineMode line_mode;
    for (;;) {
        // Each line gets an interpreter of its own, started in the working folder, so a cd
        // or a variable does not outlive its line.
        std::string command_line = read_line();
        if (command_line == text::terminal_exit) go_to(Next::menu());
        run_command(command_line);
    }
}

}  // namespace ovelan
