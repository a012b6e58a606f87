// The navigation model: every screen ends by naming the next state, never by returning to the
// screen before it. The transition is thrown as a Transition and caught only by the loop in
// run_program(), so a transition closes everything the abandoned screens held and thousands of
// them leave the stack flat.
#pragma once

namespace ovelan {

struct Transition {
    bool shifoyaoyanzhen = false;  // the next pass begins with the verification question
    int morenn = 0;                // 0: show the menu; 1 to 4: run that mode at once
    int exit_status = -1;          // 0 or more: the program ends with this status instead

    bool ends_program() const { return exit_status >= 0; }
};

// Ends the current pass; the next one starts in state (shifoyaoyanzhen, morenn).
[[noreturn]] inline void start(bool shifoyaoyanzhen, int morenn) {
    throw Transition{shifoyaoyanzhen, morenn, -1};
}

// The same as start(yanzheng, 0): the menu, after the verification question when yanzheng.
[[noreturn]] inline void to_start(bool yanzheng) { start(yanzheng, 0); }

// Ends the program with the given exit status once the screens in progress have unwound.
[[noreturn]] inline void end_program(int status) { throw Transition{false, 0, status}; }

}  // namespace ovelan
