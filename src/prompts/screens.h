// Message screens, the number reader, the developer-error screen and the screen-level console
// operations built on the primitives (window titles from a screen's name, colours by name).
#pragma once

#include <string>

namespace ovelan {

// True when every byte of s is an ASCII digit (so the empty text is true).
bool is_ascii_digits(const std::string& s);

// The value of a token as the number reader takes it: 0 to 2147483647 for a run of ASCII
// digits (leading zeros allowed), -1 for anything else, a value too large for an int included.
int parse_number(const std::string& token);

// Reads one token and returns its value, 0 to 2147483647. A rejected token shows the error
// screen 输入错误:输入不合法 and goes to the menu without returning. When input has ended the
// program ends with status_at_end.
int read_count_or_menu(int status_at_end = 1);

// Failure screen: clears, writes "title:body" on one line, waits for a key, clears. Without a
// keyboard the key wait does not wait.
void show_failure_screen(const std::string& body, const std::string& title);
// Success screen: drawn as the failure screen is; the name tells the reader which kind it is.
void show_success_screen(const std::string& body, const std::string& title);

// Developer-error screen, in red: offers the feedback questionnaire (1) or a fresh start (2),
// repeats on any other number. Always ends by naming the next screen; never returns.
[[noreturn]] void show_developer_error(std::string problem);

// The console attribute of a colour name ("white", "red", "green", "blue"), -1 for any other.
int colour_attribute(const std::string& color);

// Sets the text colour by name; an unknown name shows the developer-error screen.
void set_colour(const std::string& color);

// Writes `line` in red and a line end, then goes back to white.
void print_warning_line(const std::string& line);

// The window title for a screen: screen_name, "-" when it is not empty, the product, the version.
std::string window_title(const std::string& screen_name);

// Sets the window title from a screen's name (see window_title). Nothing without a screen.
void set_screen_title(const std::string& screen_name);

// Hands an address to the default browser without waiting for it.
void open_web(const std::string& link);

}  // namespace ovelan
