// Message screens, the number reader, the developer-error screen and the screen-level console
// operations built on the primitives (window titles from a mode name, colours by name).
#pragma once

#include <string>

namespace ovelan {

// True when every byte of s is an ASCII digit (so the empty text is true).
bool check_string_is_num(const std::string& s);

// The value of a token as the number reader takes it: 0 to 2147483647 for a run of ASCII
// digits (leading zeros allowed), -1 for anything else, a value too large for an int included.
int parse_number(const std::string& token);

// Reads one token and returns its value, 0 to 2147483647. A rejected token shows the error
// screen 输入错误:输入不合法 and goes to the menu (to_start(false)) without returning. When
// input has ended the program ends with status_at_end.
int cin_n_check_n(int status_at_end = 1);

// Failure screen: clears, writes "biaoti:zhengwen" on one line, waits for a key, clears.
void not_ok(std::string zhengwen, std::string biaoti);
// Success screen: the same as not_ok; the name tells the reader which kind of report it is.
void ok(std::string zhengwen, std::string biaoti);

// Developer-error screen, in red: offers the feedback questionnaire (1) or a fresh start (2),
// repeats on any other number. Always ends in a transition; never returns.
[[noreturn]] void kaifa_error(std::string errorthing);

// The console attribute of a colour name ("white", "red", "green", "blue"), -1 for any other.
int colour_attribute(const std::string& color);

// Sets the text colour by name; an unknown name shows the developer-error screen.
void change_color(std::string color);

// The window title for a screen: last_text, "-" when it is not empty, the product, the version.
std::string window_title(const std::string& last_text);

// Sets the window title from a screen's name (see window_title).
void title_set(std::string last_text);

// Hands an address to the default browser without waiting for it.
void open_web(std::string link);

}  // namespace ovelan
