// The console and shell primitives: the only code that knows the platform.
// console_posix.cpp serves Linux and macOS terminals, console_win32.cpp the Windows console.
// Everything above this layer reads and writes through console_in()/console_out() and the
// functions below, so that tests can drive whole screens over string streams.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "console/input_buffer.h"

namespace ovelan {

// What the program is attached to, decided once at start-up by console_init().
struct TerminalCaps {
    bool in_tty = false;     // standard input is a keyboard (a terminal or a Windows console)
    bool out_tty = false;    // standard output is a screen that is drawn on: clears, colours, titles
    bool no_colour = false;  // colours are left out even on a screen (NO_COLOR set, not empty)
};

// What the program was started as: the menu program, which reads the keyboard, or a command of
// the command line, which never changes the terminal's settings.
enum class ConsoleUse { menu, command_line };

// Detects the terminal capabilities, prepares the standard streams (unsynchronised, input tied
// to output so prompts appear before every read) and installs the handlers that give the
// terminal back its settings and colour on exit and on SIGINT/SIGTERM/SIGHUP/SIGQUIT/SIGPIPE and
// remove the file named by remove_if_interrupted(). Output is no screen with TERM=dumb (no escape
// sequence at all, key waits still wait); NO_COLOR set and not empty leaves colours out. For a
// command, standard input is read as bytes and the terminal's settings are never touched, so
// the command runs in the background and in pipelines without stopping or leaving the terminal
// changed. Call once, first.
void console_init(ConsoleUse use = ConsoleUse::menu);

// The capabilities decided by console_init() (or set by set_console_for_test()).
const TerminalCaps& terminal();

// The streams every screen reads and writes: the keyboard (standard input through keyboard())
// and std::cout, unless a test replaced them. Reading console_in() flushes console_out() first.
std::istream& console_in();
std::ostream& console_out();

// The buffer behind console_in(), for reads that take what is already buffered in blocks.
InputBuffer& keyboard();

// Replaces the keyboard, the screen and the capabilities, for tests that drive screens in
// memory. With caps.in_tty false key waits return at once; with caps.out_tty false no escape
// sequence is written.
void set_console_for_test(InputBuffer& in, std::ostream& out, TerminalCaps caps);

// Clears the whole screen and scroll-back and puts the cursor top left. Writes nothing when
// standard output is not a screen.
void cls();

// Writes the press-any-key prompt, waits for one keystroke from the keyboard (never from the
// buffered input stream, which it leaves untouched), then ends the prompt's line. Without a
// keyboard it writes the prompt and the line end and does not wait.
void pause();

// Waits for one keystroke and consumes all of it (an arrow or a Chinese character is one
// keystroke), without echo and without touching the buffered input stream. When complete lines
// typed or pasted ahead are already waiting, returns at once and takes nothing: they belong to
// the reads after it. Returns at once without a keyboard. Ctrl-C still interrupts the program.
void wait_key();

// On a keyboard, drops everything typed or pasted and not yet read by a screen: what the program
// has buffered and what the terminal or console still holds. Output is flushed first, so what
// was written before the call was on the screen before anything is dropped. Does nothing without
// a keyboard: piped input is a script's and is kept.
void discard_typed_ahead();

// While one lives, lines are read from a terminal in the terminal's own line mode (its echo and
// editing, its line length limit) rather than edited by the program, so that lines typed ahead
// stay in the terminal for the commands the program runs. For the terminal mode, whose lines are
// short commands. Changes nothing without a terminal, or on Windows, whose console keeps typed
// lines for the next reader either way.
class TerminalLineMode {
public:
    TerminalLineMode();
    ~TerminalLineMode();
    TerminalLineMode(const TerminalLineMode&) = delete;
    TerminalLineMode& operator=(const TerminalLineMode&) = delete;

private:
    bool previous_;
};

// Writes `line`, which ends in a carriage return, so that the next output is written over it from
// its first column (a progress line). On a screen the next output first erases what is left of
// that line, so a shorter text leaves no debris; elsewhere exactly the bytes of `line` are written.
void write_over_line(const std::string& line);

// Sets the window title to exactly `title`. Does nothing when standard output is not a screen.
void set_window_title(const std::string& title);

// Sets the console character attribute for all later output: low four bits foreground
// (1 blue, 2 green, 4 red, 8 bright), background black. Does nothing when output is not a screen
// or colours are left out (NO_COLOR).
void set_text_attribute(int attribute);

// Runs a command line in the platform's command interpreter (/bin/sh -c, or cmd) on the same
// console, after flushing our output, and waits for it. Returns its exit status, or -1 when it
// could not be started.
int run_command(const std::string& command_line);

// Hands a web address to the default browser without waiting for it. A missing opener is
// reported by the system's own message at most; nothing is returned.
void open_web_address(const std::string& link);

// Opens the working directory in the file manager without waiting for it.
void open_working_folder();

// Names a file that an interrupted run (Ctrl-C, SIGQUIT, SIGTERM, SIGHUP, closing the console)
// deletes on its way out, such as a half-written temporary file; an empty path forgets it. One
// at a time.
void remove_if_interrupted(const std::string& path);

// Blocks for the given number of milliseconds (output is flushed first).
void sleep_ms(int milliseconds);

// Milliseconds of a steady clock since console_init(): the elapsed time of the program.
std::int64_t elapsed_ms();

// Console character attributes in use: bright white and bright red on black.
inline constexpr int kWhiteText = 15;
inline constexpr int kRedText = 12;

// The feedback questionnaire and the product's page, handed to the browser as they stand:
// neither holds a blank or a character that a command interpreter treats specially.
inline constexpr const char questionnaire_address[] = "https://survey.example.com/vm/ovelan.aspx#";
inline constexpr const char website_address[] = "http://ovelan.example.org/tools/Ovelan软件";

}  // namespace ovelan
