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

}  // namespace

std::string printable_name(const std::string& name) {
    std::string shown;
    shown.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto byte = static_cast<unsigned char>(name[i]);
        if (byte < 0x20 || byte == 0x7f) {
            append_escaped(shown, byte);
        } else if (byte == '\\') {
            shown += "\\\\";
        } else if (kTextsAreUtf8 && byte == 0xc2 && i + 1 < name.size() &&
                   static_cast<unsigned char>(name[i + 1]) >= 0x80 && static_cast<unsigned char>(name[i + 1]) <= 0x9f) {
            // U+0080 to U+009F, the C1 controls, are C2 80 to C2 9F in UTF-8.
            append_escaped(shown, byte);
            append_escaped(shown, static_cast<unsigned char>(name[++i]));
        } else {
            shown += static_cast<char>(byte);
        }
    }
    return shown;
}

}  // namespace ovelan
