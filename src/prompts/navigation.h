// The navigation model: every screen ends by naming the next screen, never by returning to the
// screen before it. The next screen is thrown as a Next value and caught only by the loop in
// run_program(), so going on closes everything the abandoned screens held and thousands of
// passes leave the stack flat.
#pragma once

namespace ovelan {

// The modes of the menu, by the number the user types.
enum class Mode : int {
    guide = 0,
    fill = 1,
    clear = 2,
    uniform_fill = 3,
    delete_files = 4,
    questionnaire = 5,
    website = 6,
    folder = 7,
    terminal = 8,
    archive = 9,
    quit = 10,
};

// Where the program goes next.
class Next {
public:
    // The menu, without the verification question.
    static Next menu() { return Next(false, 0, -1); }
    // The verification question, then the menu.
    static Next verification() { return Next(true, 0, -1); }
    // A mode again from its first prompt, without the menu.
    static Next restart(Mode mode) { return Next(false, static_cast<int>(mode), -1); }
    // The end of the program with this exit status.
    static Next exit(int status) { return Next(false, 0, status); }

    bool asks_verification() const { return ask_verification_; }
    // 0: show the menu and read a mode; any other: run that mode at once.
    int preset_mode() const { return preset_mode_; }
    bool ends_program() const { return exit_status_ >= 0; }
    int exit_status() const { return exit_status_; }

private:
    Next(bool ask_verification, int preset_mode, int exit_status)
        : ask_verification_(ask_verification), preset_mode_(preset_mode), exit_status_(exit_status) {}

    bool ask_verification_;
    int preset_mode_;
    int exit_status_;
};

// Abandons the current screen and every screen that called it; the program goes on at `next`.
[[noreturn]] inline void go_to(Next next) { throw next; }

}  // namespace ovelan
