#include "text/printable.h"

namespace ovelan {
namespace {

// The build's text encoding: UTF-8 (3 bytes for 是), or GBK on Windows (2 bytes), where bytes
// 0x80 to 0x9F start double-byte characters and are no control characters.
constexpr bool kTextsAreUtf8 = sizeof("是") == 4;

void append_escaped(std::string& out, unsigned char byte) {
    static const char digits[] = "0123456789abcdef";
    out += "\\x";
    out += digits[byte >> 4];
    out += digits[byte & 0x0f];
}

// The length of the well-formed UTF-8 sequence at `p` (at most `n` bytes), or 0 when the
// bytes there are no such sequence: overlong forms, surrogates and code points past U+10FFFF
// are not well formed.
std::size_t utf8_sequence_length(const unsigned char* p, std::size_t n) {
    const unsigned char c = p[0];
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        if (c == 0xE0) low = 0xA0;
        if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        if (c == 0xF0) low = 0x90;
        if (c == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (n < length || p[1] < low || p[1] > high) return 0;
    for (std::size_t k = 2; k < length; ++k) {
        if (p[k] < 0x80 || p[k] > 0xBF) return 0;
    }
    return length;
}

}  // namespace

std::string printable_name(const std::string& name) {
    std::string shown;
    shown.reserve(name.size());
    const auto* bytes = reinterpret_cast<const unsigned char*>(name.data());
    for (std::size_t i = 0; i < name.size(); ++i) {
        const unsigned char byte = bytes[i];
        if (byte < 0x20 || byte == 0x7f) {
            append_escaped(shown, byte);
        } else if (byte == '\\') {
            shown += "\\\\";
        } else if (byte < 0x80 || !kTextsAreUtf8) {
            shown += static_cast<char>(byte);
        } else if (const std::size_t length = utf8_sequence_length(bytes + i, name.size() - i); length == 0) {
            // Not UTF-8: a terminal could take a lone byte such as 0x9B for a control.
            append_escaped(shown, byte);
        } else if (byte == 0xc2 && bytes[i + 1] <= 0x9f) {
            // U+0080 to U+009F, the C1 controls, are C2 80 to C2 9F in UTF-8.
            append_escaped(shown, byte);
            append_escaped(shown, bytes[++i]);
        } else {
            shown.append(name, i, length);
            i += length - 1;
        }
    }
    return shown;
}

}  // namespace ovelan
