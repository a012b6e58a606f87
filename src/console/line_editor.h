// Line editing for keyboard input read from a terminal in non-canonical mode, where the
// terminal driver neither edits nor echoes and so puts no limit on a line's length. It does what
// the driver's line mode does: echoes what is typed, erases the last character (a multi-byte
// UTF-8 character whole, a wide one over two cells), the last word or the whole line, and takes
// the end-of-file key as the end of input at the start of a line or as the end of a line
// without a line end elsewhere. Pure: bytes in, a line and its echo out.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ovelan {

// The editing keys, as the terminal's settings name them; 0 turns a key off.
struct EditingKeys {
    unsigned char erase = 0x7f;        // erases the last character (Backspace; Ctrl-H too)
    unsigned char kill = 0x15;         // Ctrl-U: erases the line
    unsigned char word_erase = 0x17;   // Ctrl-W: erases the last word
    unsigned char end_of_file = 0x04;  // Ctrl-D
};

class LineEditor {
public:
    enum class Outcome {
        need_more,     // every byte given was used; the line goes on
        line_done,     // a line is complete: take_line() has it
        end_of_input,  // the end-of-file key at the start of a line
    };

    explicit LineEditor(EditingKeys keys = {}) : keys_(keys) {}

    // Edits the line with the bytes of `input` from `used` on, advancing `used` past each byte it
    // takes, and appends what the screen must show to `echo`. Stops right after the byte that
    // completes a line or ends the input, leaving the rest of `input` for later.
    Outcome feed(std::string_view input, std::size_t& used, std::string& echo);

    // The line completed by the last feed(), which returned line_done: its bytes with its "\n"
    // (none when the end-of-file key ended it). The editor then starts a new line.
    std::string take_line();

private:
    void erase_last_character(std::string& echo);

    EditingKeys keys_;
    std::string line_;
};

}  // namespace ovelan
