// Line editing for keyboard input read from a terminal in non-canonical mode, where the
// terminal driver neither edits nor echoes and so puts no limit on a line's length. It edits as
// a shell's line does: echoes what is typed; ← → move the cursor over whole characters (a
// multi-byte UTF-8 character, a wide one over two cells, a character with its combining marks),
// Home/End and Ctrl-A/Ctrl-E to either end, and typing, Backspace and Delete work at the cursor;
// it erases the last word or the whole line, inserts the key after Ctrl-V as it is, and takes
// the end-of-file key as the end of input at the start of a line or as the end of a line without
// a line end elsewhere. Every other escape sequence a key sends (↑ ↓, function keys, mouse
// reports; CSI and SS3 forms) is dropped whole, also when it arrives in pieces, and never becomes
// data. The echo uses only text, spaces and backspaces (no escape sequence), with a tab drawn to
// the next multiple of eight columns from the line's start. Pure: bytes in, a line and its echo
// out.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace ovelan {

// The editing keys, as the terminal's settings name them; 0 turns a key off.
struct EditingKeys {
    unsigned char erase = 0x7f;         // erases the character before the cursor (Backspace; Ctrl-H too)
    unsigned char kill = 0x15;          // Ctrl-U: erases the line
    unsigned char word_erase = 0x17;    // Ctrl-W: erases the word before the cursor
    unsigned char end_of_file = 0x04;   // Ctrl-D
    unsigned char literal_next = 0x16;  // Ctrl-V: the next key is data as it is
};

// The terminal cells `text` (UTF-8) takes when drawn from a line's start: two for a wide
// character, none for a combining mark, two for a control byte shown as ^X, a tab to the next
// multiple of eight. A malformed byte counts as one cell.
std::size_t text_cells(std::string_view text);

class LineEditor {
public:
    enum class Outcome {
        need_more,     // every byte given was used; the line goes on
        line_done,     // a line is complete: take_line() has it
        end_of_input,  // the end-of-file key at the start of a line
    };

    explicit LineEditor(EditingKeys keys = {});

    // Edits the line with the bytes of `input` from `used` on, advancing `used` past each byte it
    // takes, and appends what the screen must show to `echo`. Stops right after the byte that
    // completes a line or ends the input, leaving the rest of `input` for later.
    Outcome feed(std::string_view input, std::size_t& used, std::string& echo);

    // True when the bytes fed so far end inside a key's escape sequence. A caller that gets no
    // further byte soon calls end_escape(): the Esc key was pressed by itself.
    bool in_escape() const { return escape_ != Escape::none; }

    // Drops the escape sequence begun, so that the next byte starts a new key.
    void end_escape();

    // The line completed by the last feed(), which returned line_done: its bytes with its "\n"
    // (none when the end-of-file key ended it). The editor then starts a new line.
    std::string take_line();

    // Forgets the line being edited and any key begun.
    void clear();

private:
    enum class Escape { none, escape, csi, ss3, mouse };

    void key_byte(unsigned char byte, std::string& echo);
    void escape_byte(unsigned char byte, std::size_t& used, std::string& echo);
    void insert_byte(unsigned char byte, std::string& echo);
    void insert_partial(std::string& echo);
    void erase_before_cursor(std::string& echo);
    void erase_last_at_end(std::string& echo);
    void erase_word(std::string& echo);
    void move_left(std::string& echo);
    void move_right(std::string& echo);
    void move_home(std::string& echo);
    void move_end(std::string& echo);
    void delete_at_cursor(std::string& echo);
    void replace(std::size_t from, std::size_t to, std::string_view text, std::size_t cursor_after, std::string& echo);
    void csi_key(unsigned char final_byte, std::string& echo);

    EditingKeys keys_;
    std::array<bool, 256> special_{};  // bytes that are keys, not text
    std::string line_;
    std::size_t cursor_ = 0;  // a byte offset into line_, between two characters
    std::string partial_;     // the start of a UTF-8 character typed in mid-line
    Escape escape_ = Escape::none;
    std::string escape_parameters_;  // of a CSI sequence, as far as it has come
    int mouse_bytes_left_ = 0;
    bool literal_next_ = false;
};

}  // namespace ovelan
