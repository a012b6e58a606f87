// Faults of a test file's text, each with the first line where it occurs: CR LF line ends, a
// missing final line end, trailing blanks, a byte-order mark, UTF-16 text, NUL bytes and bytes
// outside printable ASCII. The scanner takes the file in pieces, so files of any size pass
// through in bounded memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ovelan::judge {

// One fault: its kind (crlf, no-final-newline, trailing-blank, bom, utf16, nul, non-ascii) and
// the 1-based line where it first occurs.
struct TextFault {
    std::string kind;
    std::uint64_t line = 0;
};

class TextScanner {
public:
    // Takes the next piece of the file.
    void feed(const char* data, std::size_t n);
    // Ends the file and returns its faults in the order of the kinds above. UTF-16 text is
    // reported as that alone (its other "faults" are artefacts of reading it as bytes).
    std::vector<TextFault> finish();

private:
    void scan_slow(const unsigned char* p, std::size_t n);
    void note(int kind);
    void settle_head();

    std::uint64_t line_ = 1;       // the line the next byte belongs to
    std::uint64_t offset_ = 0;     // bytes taken so far
    int previous_ = -1;            // the last byte taken, -1 before the first
    int before_previous_ = -1;     // the byte before that
    unsigned char head_[4] = {};   // the first bytes, for the byte-order marks
    std::uint64_t first_line_[7] = {};  // per kind, 0 when not seen
    std::uint64_t nul_even_ = 0, nul_odd_ = 0;  // NUL bytes at even and odd offsets of the head
    std::uint64_t head_foreign_line_ = 0;  // line of a foreign byte in the first three, or 0
    bool head_settled_ = false;            // the first three bytes are judged
};

// The faults of a whole text (a TextScanner fed once).
std::vector<TextFault> scan_text(const std::string& text);

}  // namespace ovelan::judge
