#include "console/line_editor.h"

#include <algorithm>
#include <utility>

namespace ovelan {
namespace {

struct Range {
    char32_t first, last;
};

// Characters a terminal draws in no cell of their own: combining and enclosing marks, format
// characters, Hangul vowels and finals that join the syllable before them. From Unicode 14.0
// (general categories Mn, Me and Cf but U+00AD; U+1160-U+11FF, U+D7B0-U+D7FF, U+200B); a run
// of unassigned code points inside a range joins it.
constexpr Range kZeroWidth[] = {
    {0x300, 0x36f}, {0x483, 0x489}, {0x591, 0x5bd}, {0x5bf, 0x5bf}, {0x5c1, 0x5c2}, {0x5c4, 0x5c5},
    {0x5c7, 0x5c7}, {0x600, 0x605}, {0x610, 0x61a}, {0x61c, 0x61c}, {0x64b, 0x65f}, {0x670, 0x670},
    {0x6d6, 0x6dd}, {0x6df, 0x6e4}, {0x6e7, 0x6e8}, {0x6ea, 0x6ed}, {0x70f, 0x70f}, {0x711, 0x711},
    {0x730, 0x74a}, {0x7a6, 0x7b0}, {0x7eb, 0x7f3}, {0x7fd, 0x7fd}, {0x816, 0x819}, {0x81b, 0x823},
    {0x825, 0x827}, {0x829, 0x82d}, {0x859, 0x85b}, {0x890, 0x89f}, {0x8ca, 0x902}, {0x93a, 0x93a},
    {0x93c, 0x93c}, {0x941, 0x948}, {0x94d, 0x94d}, {0x951, 0x957}, {0x962, 0x963}, {0x981, 0x981},
    {0x9bc, 0x9bc}, {0x9c1, 0x9c4}, {0x9cd, 0x9cd}, {0x9e2, 0x9e3}, {0x9fe, 0xa02}, {0xa3c, 0xa3c},
    {0xa41, 0xa51}, {0xa70, 0xa71}, {0xa75, 0xa75}, {0xa81, 0xa82}, {0xabc, 0xabc}, {0xac1, 0xac8},
    {0xacd, 0xacd}, {0xae2, 0xae3}, {0xafa, 0xb01}, {0xb3c, 0xb3c}, {0xb3f, 0xb3f}, {0xb41, 0xb44},
    {0xb4d, 0xb56}, {0xb62, 0xb63}, {0xb82, 0xb82}, {0xbc0, 0xbc0}, {0xbcd, 0xbcd}, {0xc00, 0xc00},
    {0xc04, 0xc04}, {0xc3c, 0xc3c}, {0xc3e, 0xc40}, {0xc46, 0xc56}, {0xc62, 0xc63}, {0xc81, 0xc81},
    {0xcbc, 0xcbc}, {0xcbf, 0xcbf}, {0xcc6, 0xcc6}, {0xccc, 0xccd}, {0xce2, 0xce3}, {0xd00, 0xd01},
    {0xd3b, 0xd3c}, {0xd41, 0xd44}, {0xd4d, 0xd4d}, {0xd62, 0xd63}, {0xd81, 0xd81}, {0xdca, 0xdca},
    {0xdd2, 0xdd6}, {0xe31, 0xe31}, {0xe34, 0xe3a}, {0xe47, 0xe4e}, {0xeb1, 0xeb1}, {0xeb4, 0xebc},
    {0xec8, 0xecd}, {0xf18, 0xf19}, {0xf35, 0xf35}, {0xf37, 0xf37}, {0xf39, 0xf39}, {0xf71, 0xf7e},
    {0xf80, 0xf84}, {0xf86, 0xf87}, {0xf8d, 0xfbc}, {0xfc6, 0xfc6}, {0x102d, 0x1030},
    {0x1032, 0x1037}, {0x1039, 0x103a}, {0x103d, 0x103e}, {0x1058, 0x1059}, {0x105e, 0x1060},
    {0x1071, 0x1074}, {0x1082, 0x1082}, {0x1085, 0x1086}, {0x108d, 0x108d}, {0x109d, 0x109d},
    {0x1160, 0x11ff}, {0x135d, 0x135f}, {0x1712, 0x1714}, {0x1732, 0x1733}, {0x1752, 0x1753},
    {0x1772, 0x1773}, {0x17b4, 0x17b5}, {0x17b7, 0x17bd}, {0x17c6, 0x17c6}, {0x17c9, 0x17d3},
    {0x17dd, 0x17dd}, {0x180b, 0x180f}, {0x1885, 0x1886}, {0x18a9, 0x18a9}, {0x1920, 0x1922},
    {0x1927, 0x1928}, {0x1932, 0x1932}, {0x1939, 0x193b}, {0x1a17, 0x1a18}, {0x1a1b, 0x1a1b},
    {0x1a56, 0x1a56}, {0x1a58, 0x1a60}, {0x1a62, 0x1a62}, {0x1a65, 0x1a6c}, {0x1a73, 0x1a7f},
    {0x1ab0, 0x1b03}, {0x1b34, 0x1b34}, {0x1b36, 0x1b3a}, {0x1b3c, 0x1b3c}, {0x1b42, 0x1b42},
    {0x1b6b, 0x1b73}, {0x1b80, 0x1b81}, {0x1ba2, 0x1ba5}, {0x1ba8, 0x1ba9}, {0x1bab, 0x1bad},
    {0x1be6, 0x1be6}, {0x1be8, 0x1be9}, {0x1bed, 0x1bed}, {0x1bef, 0x1bf1}, {0x1c2c, 0x1c33},
    {0x1c36, 0x1c37}, {0x1cd0, 0x1cd2}, {0x1cd4, 0x1ce0}, {0x1ce2, 0x1ce8}, {0x1ced, 0x1ced},
    {0x1cf4, 0x1cf4}, {0x1cf8, 0x1cf9}, {0x1dc0, 0x1dff}, {0x200b, 0x200f}, {0x202a, 0x202e},
    {0x2060, 0x206f}, {0x20d0, 0x20f0}, {0x2cef, 0x2cf1}, {0x2d7f, 0x2d7f}, {0x2de0, 0x2dff},
    {0x302a, 0x302d}, {0x3099, 0x309a}, {0xa66f, 0xa672}, {0xa674, 0xa67d}, {0xa69e, 0xa69f},
    {0xa6f0, 0xa6f1}, {0xa802, 0xa802}, {0xa806, 0xa806}, {0xa80b, 0xa80b}, {0xa825, 0xa826},
    {0xa82c, 0xa82c}, {0xa8c4, 0xa8c5}, {0xa8e0, 0xa8f1}, {0xa8ff, 0xa8ff}, {0xa926, 0xa92d},
    {0xa947, 0xa951}, {0xa980, 0xa982}, {0xa9b3, 0xa9b3}, {0xa9b6, 0xa9b9}, {0xa9bc, 0xa9bd},
    {0xa9e5, 0xa9e5}, {0xaa29, 0xaa2e}, {0xaa31, 0xaa32}, {0xaa35, 0xaa36}, {0xaa43, 0xaa43},
    {0xaa4c, 0xaa4c}, {0xaa7c, 0xaa7c}, {0xaab0, 0xaab0}, {0xaab2, 0xaab4}, {0xaab7, 0xaab8},
    {0xaabe, 0xaabf}, {0xaac1, 0xaac1}, {0xaaec, 0xaaed}, {0xaaf6, 0xaaf6}, {0xabe5, 0xabe5},
    {0xabe8, 0xabe8}, {0xabed, 0xabed}, {0xd7b0, 0xd7ff}, {0xfb1e, 0xfb1e}, {0xfe00, 0xfe0f},
    {0xfe20, 0xfe2f}, {0xfeff, 0xfeff}, {0xfff9, 0xfffb}, {0x101fd, 0x101fd}, {0x102e0, 0x102e0},
    {0x10376, 0x1037a}, {0x10a01, 0x10a0f}, {0x10a38, 0x10a3f}, {0x10ae5, 0x10ae6},
    {0x10d24, 0x10d27}, {0x10eab, 0x10eac}, {0x10f46, 0x10f50}, {0x10f82, 0x10f85},
    {0x11001, 0x11001}, {0x11038, 0x11046}, {0x11070, 0x11070}, {0x11073, 0x11074},
    {0x1107f, 0x11081}, {0x110b3, 0x110b6}, {0x110b9, 0x110ba}, {0x110bd, 0x110bd},
    {0x110c2, 0x110cd}, {0x11100, 0x11102}, {0x11127, 0x1112b}, {0x1112d, 0x11134},
    {0x11173, 0x11173}, {0x11180, 0x11181}, {0x111b6, 0x111be}, {0x111c9, 0x111cc},
    {0x111cf, 0x111cf}, {0x1122f, 0x11231}, {0x11234, 0x11234}, {0x11236, 0x11237},
    {0x1123e, 0x1123e}, {0x112df, 0x112df}, {0x112e3, 0x112ea}, {0x11300, 0x11301},
    {0x1133b, 0x1133c}, {0x11340, 0x11340}, {0x11366, 0x11374}, {0x11438, 0x1143f},
    {0x11442, 0x11444}, {0x11446, 0x11446}, {0x1145e, 0x1145e}, {0x114b3, 0x114b8},
    {0x114ba, 0x114ba}, {0x114bf, 0x114c0}, {0x114c2, 0x114c3}, {0x115b2, 0x115b5},
    {0x115bc, 0x115bd}, {0x115bf, 0x115c0}, {0x115dc, 0x115dd}, {0x11633, 0x1163a},
    {0x1163d, 0x1163d}, {0x1163f, 0x11640}, {0x116ab, 0x116ab}, {0x116ad, 0x116ad},
    {0x116b0, 0x116b5}, {0x116b7, 0x116b7}, {0x1171d, 0x1171f}, {0x11722, 0x11725},
    {0x11727, 0x1172b}, {0x1182f, 0x11837}, {0x11839, 0x1183a}, {0x1193b, 0x1193c},
    {0x1193e, 0x1193e}, {0x11943, 0x11943}, {0x119d4, 0x119db}, {0x119e0, 0x119e0},
    {0x11a01, 0x11a0a}, {0x11a33, 0x11a38}, {0x11a3b, 0x11a3e}, {0x11a47, 0x11a47},
    {0x11a51, 0x11a56}, {0x11a59, 0x11a5b}, {0x11a8a, 0x11a96}, {0x11a98, 0x11a99},
    {0x11c30, 0x11c3d}, {0x11c3f, 0x11c3f}, {0x11c92, 0x11ca7}, {0x11caa, 0x11cb0},
    {0x11cb2, 0x11cb3}, {0x11cb5, 0x11cb6}, {0x11d31, 0x11d45}, {0x11d47, 0x11d47},
    {0x11d90, 0x11d91}, {0x11d95, 0x11d95}, {0x11d97, 0x11d97}, {0x11ef3, 0x11ef4},
    {0x13430, 0x13438}, {0x16af0, 0x16af4}, {0x16b30, 0x16b36}, {0x16f4f, 0x16f4f},
    {0x16f8f, 0x16f92}, {0x16fe4, 0x16fe4}, {0x1bc9d, 0x1bc9e}, {0x1bca0, 0x1cf46},
    {0x1d167, 0x1d169}, {0x1d173, 0x1d182}, {0x1d185, 0x1d18b}, {0x1d1aa, 0x1d1ad},
    {0x1d242, 0x1d244}, {0x1da00, 0x1da36}, {0x1da3b, 0x1da6c}, {0x1da75, 0x1da75},
    {0x1da84, 0x1da84}, {0x1da9b, 0x1daaf}, {0x1e000, 0x1e02a}, {0x1e130, 0x1e136},
    {0x1e2ae, 0x1e2ae}, {0x1e2ec, 0x1e2ef}, {0x1e8d0, 0x1e8d6}, {0x1e944, 0x1e94a},
    {0xe0001, 0xe01ef}
};

// East Asian Wide and Fullwidth characters, which take two cells, from Unicode 14.0, with the
// unassigned code points of the CJK ideograph blocks, which default to wide.
constexpr Range kWide[] = {
    {0x1100, 0x115f}, {0x231a, 0x231b}, {0x2329, 0x232a}, {0x23e9, 0x23ec}, {0x23f0, 0x23f0},
    {0x23f3, 0x23f3}, {0x25fd, 0x25fe}, {0x2614, 0x2615}, {0x2648, 0x2653}, {0x267f, 0x267f},
    {0x2693, 0x2693}, {0x26a1, 0x26a1}, {0x26aa, 0x26ab}, {0x26bd, 0x26be}, {0x26c4, 0x26c5},
    {0x26ce, 0x26ce}, {0x26d4, 0x26d4}, {0x26ea, 0x26ea}, {0x26f2, 0x26f3}, {0x26f5, 0x26f5},
    {0x26fa, 0x26fa}, {0x26fd, 0x26fd}, {0x2705, 0x2705}, {0x270a, 0x270b}, {0x2728, 0x2728},
    {0x274c, 0x274c}, {0x274e, 0x274e}, {0x2753, 0x2755}, {0x2757, 0x2757}, {0x2795, 0x2797},
    {0x27b0, 0x27b0}, {0x27bf, 0x27bf}, {0x2b1b, 0x2b1c}, {0x2b50, 0x2b50}, {0x2b55, 0x2b55},
    {0x2e80, 0x3029}, {0x302e, 0x303e}, {0x3041, 0x3096}, {0x309b, 0x3247}, {0x3250, 0x4dbf},
    {0x4e00, 0xa4c6}, {0xa960, 0xa97c}, {0xac00, 0xd7a3}, {0xf900, 0xfaff}, {0xfe10, 0xfe19},
    {0xfe30, 0xfe6b}, {0xff01, 0xff60}, {0xffe0, 0xffe6}, {0x16fe0, 0x16fe3}, {0x16ff0, 0x1b2fb},
    {0x1f004, 0x1f004}, {0x1f0cf, 0x1f0cf}, {0x1f18e, 0x1f18e}, {0x1f191, 0x1f19a},
    {0x1f200, 0x1f320}, {0x1f32d, 0x1f335}, {0x1f337, 0x1f37c}, {0x1f37e, 0x1f393},
    {0x1f3a0, 0x1f3ca}, {0x1f3cf, 0x1f3d3}, {0x1f3e0, 0x1f3f0}, {0x1f3f4, 0x1f3f4},
    {0x1f3f8, 0x1f43e}, {0x1f440, 0x1f440}, {0x1f442, 0x1f4fc}, {0x1f4ff, 0x1f53d},
    {0x1f54b, 0x1f54e}, {0x1f550, 0x1f567}, {0x1f57a, 0x1f57a}, {0x1f595, 0x1f596},
    {0x1f5a4, 0x1f5a4}, {0x1f5fb, 0x1f64f}, {0x1f680, 0x1f6c5}, {0x1f6cc, 0x1f6cc},
    {0x1f6d0, 0x1f6d2}, {0x1f6d5, 0x1f6df}, {0x1f6eb, 0x1f6ec}, {0x1f6f4, 0x1f6fc},
    {0x1f7e0, 0x1f7f0}, {0x1f90c, 0x1f93a}, {0x1f93c, 0x1f945}, {0x1f947, 0x1f9ff},
    {0x1fa70, 0x1faf6}, {0x20000, 0x3fffd}
};

template <std::size_t N>
bool in_table(const Range (&table)[N], char32_t code) {
    const Range* end = table + N;
    const Range* found = std::upper_bound(table, end, code, [](char32_t c, const Range& r) { return c < r.first; });
    return found != table && code <= (found - 1)->last;
}

bool is_continuation_byte(unsigned char byte) { return (byte & 0xc0) == 0x80; }

// Bytes below 0x20 and DEL are shown as ^X, as the driver does; tab and line end are not.
bool shown_as_caret(unsigned char byte) { return (byte < 0x20 && byte != '\t' && byte != '\n') || byte == 0x7f; }

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The length a UTF-8 character with this first byte has; 1 for any byte that starts none.
std::size_t expected_length(unsigned char lead) {
    if ((lead & 0xe0) == 0xc0) return 2;
    if ((lead & 0xf0) == 0xe0) return 3;
    if ((lead & 0xf8) == 0xf0) return 4;
    return 1;
}

// The length of the UTF-8 character that starts at `at`: its lead byte's length when the
// continuation bytes are all there, otherwise 1 (a malformed byte stands alone).
std::size_t character_length(std::string_view text, std::size_t at) {
    const std::size_t need = expected_length(static_cast<unsigned char>(text[at]));
    if (at + need > text.size()) return 1;
    for (std::size_t i = 1; i < need; ++i) {
        if (!is_continuation_byte(static_cast<unsigned char>(text[at + i]))) return 1;
    }
    return need;
}

char32_t decode(std::string_view text, std::size_t at, std::size_t length) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data() + at);
    switch (length) {
        case 2: return static_cast<char32_t>((bytes[0] & 0x1fu) << 6 | (bytes[1] & 0x3fu));
        case 3: return static_cast<char32_t>((bytes[0] & 0x0fu) << 12 | (bytes[1] & 0x3fu) << 6 | (bytes[2] & 0x3fu));
        case 4:
            return static_cast<char32_t>((bytes[0] & 0x07u) << 18 | (bytes[1] & 0x3fu) << 12 | (bytes[2] & 0x3fu) << 6 |
                                         (bytes[3] & 0x3fu));
        default: return bytes[0];
    }
}

// The cells the character at `at` takes when drawn at `column`.
int width_at(std::string_view text, std::size_t at, std::size_t length, std::size_t column) {
    const auto first = static_cast<unsigned char>(text[at]);
    if (first == '\t') return static_cast<int>(8 - column % 8);
    if (shown_as_caret(first)) return 2;
    if (length == 1) return 1;  // ASCII, or a malformed byte the terminal shows as one mark
    const char32_t code = decode(text, at, length);
    if (in_table(kZeroWidth, code)) return 0;
    return in_table(kWide, code) ? 2 : 1;
}

bool is_zero_width(std::string_view text, std::size_t at) {
    const std::size_t length = character_length(text, at);
    return length > 1 && width_at(text, at, length, 0) == 0;
}

// The end of the character at `at` with the zero-width characters that follow it: what the
// cursor moves over and Delete erases in one go.
std::size_t next_cluster(std::string_view text, std::size_t at) {
    std::size_t end = at + character_length(text, at);
    while (end < text.size() && is_zero_width(text, end)) end += character_length(text, end);
    return end;
}

// The start of the character before `at` (which must be a character boundary), with it the
// character carrying it when it is a zero-width one.
std::size_t previous_cluster(std::string_view text, std::size_t at) {
    std::size_t start = at;
    while (start > 0) {
        std::size_t back = start - 1;
        while (back > 0 && start - back < 4 && is_continuation_byte(static_cast<unsigned char>(text[back]))) --back;
        if (character_length(text, back) != start - back) back = start - 1;  // a stray continuation byte
        start = back;
        if (!is_zero_width(text, start)) break;
    }
    return start;
}

// The column at which byte `to` of the line is drawn, counting from `column` at byte `from`.
std::size_t column_after(std::string_view text, std::size_t from, std::size_t to, std::size_t column) {
    while (from < to) {
        const std::size_t length = character_length(text, from);
        column += static_cast<std::size_t>(width_at(text, from, length, column));
        from += length;
    }
    return column;
}

// Draws bytes `from` to `to` of the line starting at `column`: tabs as spaces (which also blank
// what stood there before), control bytes as ^X. Returns the column reached.
std::size_t draw(std::string_view text, std::size_t from, std::size_t to, std::size_t column, std::string& echo) {
    while (from < to) {
        const std::size_t length = character_length(text, from);
        const auto first = static_cast<unsigned char>(text[from]);
        const int width = width_at(text, from, length, column);
        if (first == '\t') {
            echo.append(static_cast<std::size_t>(width), ' ');
        } else if (shown_as_caret(first)) {
            echo += '^';
            echo += static_cast<char>(first ^ 0x40);
        } else {
            echo.append(text.substr(from, length));
        }
        column += static_cast<std::size_t>(width);
        from += length;
    }
    return column;
}

void move_back(std::size_t columns, std::string& echo) { echo.append(columns, '\b'); }

constexpr unsigned char kEscape = 0x1b;
constexpr unsigned char kHomeKey = 0x01;  // Ctrl-A
constexpr unsigned char kEndKey = 0x05;   // Ctrl-E

}  // namespace

std::size_t text_cells(std::string_view text) {
    std::size_t cells = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = character_length(text, at);
        cells += static_cast<std::size_t>(width_at(text, at, length, cells));
        at += length;
    }
    return cells;
}

LineEditor::LineEditor(EditingKeys keys) : keys_(keys) {
    for (int byte = 0; byte < 0x20; ++byte) special_[static_cast<std::size_t>(byte)] = true;
    special_[0x7f] = true;
    for (unsigned char key : {keys.erase, keys.kill, keys.word_erase, keys.end_of_file, keys.literal_next}) {
        if (key != 0) special_[key] = true;
    }
}

LineEditor::Outcome LineEditor::feed(std::string_view input, std::size_t& used, std::string& echo) {
    while (used < input.size()) {
        // Text typed or pasted at the end of the line goes in as a whole run: no key among it.
        if (escape_ == Escape::none && !literal_next_ && partial_.empty() && cursor_ == line_.size()) {
            const std::size_t start = used;
            while (used < input.size() && !special_[static_cast<unsigned char>(input[used])]) ++used;
            if (used > start) {
                line_.append(input.substr(start, used - start));
                echo.append(input.substr(start, used - start));
                cursor_ = line_.size();
                continue;
            }
        }
        const auto byte = static_cast<unsigned char>(input[used++]);
        if (escape_ != Escape::none) {
            escape_byte(byte, used, echo);
            continue;
        }
        if (!partial_.empty()) {
            if (is_continuation_byte(byte)) {
                partial_ += static_cast<char>(byte);
                if (partial_.size() == expected_length(static_cast<unsigned char>(partial_[0]))) insert_partial(echo);
                continue;
            }
            insert_partial(echo);  // a character cut short stands as it is
        }
        if (literal_next_ && byte != '\n') {
            literal_next_ = false;
            insert_byte(byte, echo);
            continue;
        }
        literal_next_ = false;
        if (byte == '\n') {
            if (cursor_ < line_.size()) draw(line_, cursor_, line_.size(), column_after(line_, 0, cursor_, 0), echo);
            line_ += '\n';
            echo += '\n';
            return Outcome::line_done;
        }
        if (byte != 0 && byte == keys_.end_of_file) {
            if (line_.empty()) return Outcome::end_of_input;
            return Outcome::line_done;  // the line so far, without a line end
        }
        key_byte(byte, echo);
    }
    return Outcome::need_more;
}

void LineEditor::key_byte(unsigned char byte, std::string& echo) {
    if ((byte != 0 && byte == keys_.erase) || byte == 0x08 || byte == 0x7f) {
        erase_before_cursor(echo);
    } else if (byte != 0 && byte == keys_.kill) {
        if (cursor_ == line_.size()) {
            while (!line_.empty()) erase_last_at_end(echo);
        } else {
            replace(0, line_.size(), {}, 0, echo);
        }
    } else if (byte != 0 && byte == keys_.word_erase) {
        erase_word(echo);
    } else if (byte != 0 && byte == keys_.literal_next) {
        literal_next_ = true;
    } else if (byte == kEscape) {
        escape_ = Escape::escape;
    } else if (byte == kHomeKey) {
        move_home(echo);
    } else if (byte == kEndKey) {
        move_end(echo);
    } else {
        insert_byte(byte, echo);
    }
}

// One byte of an escape sequence. A byte that cannot belong to one ends it unused, and is taken
// again as a key of its own: Enter always ends the line.
void LineEditor::escape_byte(unsigned char byte, std::size_t& used, std::string& echo) {
    const bool parameter = byte >= 0x20 && byte <= 0x3f;  // parameter and intermediate bytes
    const bool final_byte = byte >= 0x40 && byte <= 0x7e;
    switch (escape_) {
        case Escape::escape:
            if (byte == '[') {
                escape_ = Escape::csi;
                escape_parameters_.clear();
            } else if (byte == 'O') {
                escape_ = Escape::ss3;
            } else if (byte == kEscape) {
                // Esc again: the first one was pressed by itself (or as Alt with an arrow).
            } else if (byte >= 0x20 && byte < 0x7f) {
                escape_ = Escape::none;  // Alt with a key: dropped with it
            } else {
                escape_ = Escape::none;
                --used;
            }
            return;
        case Escape::csi:
            if (parameter) {
                if (escape_parameters_.size() < 16) escape_parameters_ += static_cast<char>(byte);
            } else if (final_byte) {
                escape_ = Escape::none;
                if (byte == 'M' && escape_parameters_.empty()) {
                    escape_ = Escape::mouse;  // a mouse report: three bytes of button and place follow
                    mouse_bytes_left_ = 3;
                } else {
                    csi_key(byte, echo);
                }
            } else {
                escape_ = Escape::none;
                --used;
            }
            return;
        case Escape::ss3:
            if (parameter) return;  // a modifier some terminals put in
            escape_ = Escape::none;
            if (!final_byte) {
                --used;
            } else if (byte == 'D') {
                move_left(echo);
            } else if (byte == 'C') {
                move_right(echo);
            } else if (byte == 'H') {
                move_home(echo);
            } else if (byte == 'F') {
                move_end(echo);
            }
            return;
        case Escape::mouse:
            if (byte < 0x20) {  // no part of a report, which is cut short
                escape_ = Escape::none;
                --used;
            } else if (--mouse_bytes_left_ == 0) {
                escape_ = Escape::none;
            }
            return;
        case Escape::none:
            return;
    }
}

// The editing keys among CSI sequences, modifiers ignored; every other one is dropped.
void LineEditor::csi_key(unsigned char final_byte, std::string& echo) {
    const std::string& p = escape_parameters_;
    if (!p.empty() && (p[0] < '0' || p[0] > ';')) return;  // a private form (<, =, >, ?): no key here
    switch (final_byte) {
        case 'D': move_left(echo); return;
        case 'C': move_right(echo); return;
        case 'H': move_home(echo); return;
        case 'F': move_end(echo); return;
        case '~': {
            const std::string number = p.substr(0, p.find(';'));
            if (number == "1" || number == "7") move_home(echo);
            else if (number == "4" || number == "8") move_end(echo);
            else if (number == "3") delete_at_cursor(echo);
            return;
        }
        default: return;
    }
}

void LineEditor::end_escape() {
    escape_ = Escape::none;
    escape_parameters_.clear();
    mouse_bytes_left_ = 0;
}

void LineEditor::insert_byte(unsigned char byte, std::string& echo) {
    if (cursor_ == line_.size()) {
        line_ += static_cast<char>(byte);
        cursor_ = line_.size();
        if (byte == '\t') {
            echo += '\t';  // the terminal's tab stops are every eight columns, as ours are
        } else if (shown_as_caret(byte)) {
            echo += '^';
            echo += static_cast<char>(byte ^ 0x40);
        } else {
            echo += static_cast<char>(byte);
        }
        return;
    }
    // In mid-line a character goes in whole, so that the rest of the line is drawn again after it.
    partial_ += static_cast<char>(byte);
    if (expected_length(byte) == 1) insert_partial(echo);
}

void LineEditor::insert_partial(std::string& echo) {
    std::string text = std::move(partial_);
    partial_.clear();
    replace(cursor_, cursor_, text, cursor_ + text.size(), echo);
}

// Puts `text` in place of bytes `from` to `to` and redraws the line from the character before
// the change (a combining mark put in changes how that one looks), blanking cells the line no
// longer covers, then moves the screen's cursor to byte `cursor_after`.
void LineEditor::replace(std::size_t from, std::size_t to, std::string_view text, std::size_t cursor_after,
                         std::string& echo) {
    const std::size_t start = from > 0 ? previous_cluster(line_, from) : 0;
    const std::size_t start_column = column_after(line_, 0, start, 0);
    const std::size_t cursor_column = column_after(line_, start, cursor_, start_column);
    const std::size_t old_end_column = column_after(line_, cursor_, line_.size(), cursor_column);
    line_.replace(from, to - from, text);
    cursor_ = cursor_after;
    move_back(cursor_column - start_column, echo);
    std::size_t end_column = draw(line_, start, line_.size(), start_column, echo);
    if (end_column < old_end_column) {
        echo.append(old_end_column - end_column, ' ');
        end_column = old_end_column;
    }
    move_back(end_column - column_after(line_, start, cursor_, start_column), echo);
}

void LineEditor::erase_last_at_end(std::string& echo) {
    const std::size_t start = previous_cluster(line_, line_.size());
    std::size_t width = 0;
    if (line_[start] == '\t') {
        width = column_after(line_, 0, line_.size(), 0) - column_after(line_, 0, start, 0);
    } else {
        width = column_after(line_, start, line_.size(), 0);  // no tab in it: no column needed
    }
    line_.erase(start);
    cursor_ = line_.size();
    for (std::size_t i = 0; i < width; ++i) echo += "\b \b";
}

void LineEditor::erase_before_cursor(std::string& echo) {
    if (cursor_ == 0) return;
    if (cursor_ == line_.size()) {
        erase_last_at_end(echo);
        return;
    }
    const std::size_t start = previous_cluster(line_, cursor_);
    replace(start, cursor_, {}, start, echo);
}

void LineEditor::erase_word(std::string& echo) {
    std::size_t start = cursor_;
    while (start > 0 && is_blank(line_[start - 1])) --start;
    while (start > 0 && !is_blank(line_[start - 1])) --start;
    if (cursor_ == line_.size()) {
        while (line_.size() > start) erase_last_at_end(echo);
    } else if (start < cursor_) {
        replace(start, cursor_, {}, start, echo);
    }
}

void LineEditor::move_left(std::string& echo) {
    if (cursor_ == 0) return;
    const std::size_t start = previous_cluster(line_, cursor_);
    const std::size_t start_column = column_after(line_, 0, start, 0);
    move_back(column_after(line_, start, cursor_, start_column) - start_column, echo);
    cursor_ = start;
}

void LineEditor::move_right(std::string& echo) {
    if (cursor_ == line_.size()) return;
    const std::size_t end = next_cluster(line_, cursor_);
    draw(line_, cursor_, end, column_after(line_, 0, cursor_, 0), echo);
    cursor_ = end;
}

void LineEditor::move_home(std::string& echo) {
    move_back(column_after(line_, 0, cursor_, 0), echo);
    cursor_ = 0;
}

void LineEditor::move_end(std::string& echo) {
    draw(line_, cursor_, line_.size(), column_after(line_, 0, cursor_, 0), echo);
    cursor_ = line_.size();
}

void LineEditor::delete_at_cursor(std::string& echo) {
    if (cursor_ == line_.size()) return;
    replace(cursor_, next_cluster(line_, cursor_), {}, cursor_, echo);
}

std::string LineEditor::take_line() {
    std::string line = std::move(line_);
    line_.clear();  // a moved-from string is valid but not necessarily empty
    cursor_ = 0;
    return line;
}

void LineEditor::clear() {
    line_.clear();
    cursor_ = 0;
    partial_.clear();
    end_escape();
    literal_next_ = false;
}

}  // namespace ovelan
