#include "console/line_editor.h"

#include <utility>

namespace ovelan {
namespace {

bool is_continuation_byte(unsigned char byte) { return (byte & 0xc0) == 0x80; }

// Bytes below 0x20 other than tab and line end are shown as ^X, as the driver does. DEL never
// joins a line: feed() takes it as an erase whatever the terminal's erase key is.
bool shown_as_caret(unsigned char byte) { return byte < 0x20 && byte != '\t' && byte != '\n'; }

// The code point of a UTF-8 character; a malformed one counts as its first byte.
unsigned decode(std::string_view character) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(character.data());
    const std::size_t n = character.size();
    if (n == 2 && (bytes[0] & 0xe0) == 0xc0) return (bytes[0] & 0x1fu) << 6 | (bytes[1] & 0x3fu);
    if (n == 3 && (bytes[0] & 0xf0) == 0xe0)
        return (bytes[0] & 0x0fu) << 12 | (bytes[1] & 0x3fu) << 6 | (bytes[2] & 0x3fu);
    if (n == 4 && (bytes[0] & 0xf8) == 0xf0) {
        return (bytes[0] & 0x07u) << 18 | (bytes[1] & 0x3fu) << 12 | (bytes[2] & 0x3fu) << 6 | (bytes[3] & 0x3fu);
    }
    return n > 0 ? bytes[0] : 0;
}

// East Asian wide and fullwidth ranges: what terminals draw over two cells.
bool is_wide(unsigned code) {
    static const struct {
        unsigned first, last;
    } ranges[] = {{0x1100, 0x115f}, {0x2e80, 0x303e},   {0x3041, 0x33ff},   {0x3400, 0x4dbf},   {0x4e00, 0x9fff},
                  {0xa000, 0xa4cf}, {0xac00, 0xd7a3},   {0xf900, 0xfaff},   {0xfe30, 0xfe4f},   {0xff00, 0xff60},
                  {0xffe0, 0xffe6}, {0x1f300, 0x1f64f}, {0x1f900, 0x1f9ff}, {0x20000, 0x2fffd}, {0x30000, 0x3fffd}};
    for (const auto& range : ranges) {
        if (code >= range.first && code <= range.last) return true;
    }
    return false;
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The cells the UTF-8 character that starts `character` takes on the screen: 2 for an East
// Asian wide one or a control character shown as ^X, 1 for any other.
int display_width(std::string_view character) {
    if (character.empty()) return 0;
    const auto first = static_cast<unsigned char>(character[0]);
    if (shown_as_caret(first)) return 2;
    return is_wide(decode(character)) ? 2 : 1;
}

}  // namespace

void LineEditor::erase_last_character(std::string& echo) {
    if (line_.empty()) return;
    std::size_t start = line_.size() - 1;
    while (start > 0 && is_continuation_byte(static_cast<unsigned char>(line_[start]))) --start;
    const int width = display_width(std::string_view(line_).substr(start));
    line_.erase(start);
    for (int i = 0; i < width; ++i) echo += "\b \b";
}

LineEditor::Outcome LineEditor::feed(std::string_view input, std::size_t& used, std::string& echo) {
    while (used < input.size()) {
        const auto byte = static_cast<unsigned char>(input[used++]);
        if (byte == '\n') {
            line_ += '\n';
            echo += '\n';
            return Outcome::line_done;
        }
        if (byte != 0 && byte == keys_.end_of_file) {
            if (line_.empty()) return Outcome::end_of_input;
            return Outcome::line_done;  // the line so far, without a line end
        }
        if ((byte != 0 && byte == keys_.erase) || byte == 0x08 || byte == 0x7f) {
            erase_last_character(echo);
        } else if (byte != 0 && byte == keys_.kill) {
            while (!line_.empty()) erase_last_character(echo);
        } else if (byte != 0 && byte == keys_.word_erase) {
            while (!line_.empty() && is_blank(line_.back())) erase_last_character(echo);
            while (!line_.empty() && !is_blank(line_.back())) erase_last_character(echo);
        } else {
            line_ += static_cast<char>(byte);
            if (shown_as_caret(byte)) {
                echo += '^';
                echo += static_cast<char>(byte + 0x40);
            } else {
                echo += static_cast<char>(byte);
            }
        }
    }
    return Outcome::need_more;
}

std::string LineEditor::take_line() {
    std::string line = std::move(line_);
    line_.clear();  // a moved-from string is valid but not necessarily empty
    return line;
}

}  // namespace ovelan
