#include "judge/text_faults.h"

#include <cstring>

namespace ovelan::judge {

namespace {

// The kinds, in the order they are reported, and their names.
enum Kind { kCrlf, kNoFinalNewline, kTrailingBlank, kBom, kUtf16, kNul, kNonAscii };
const char* const kKindNames[] = {"crlf", "no-final-newline", "trailing-blank", "bom",
                                  "utf16", "nul", "non-ascii"};

// The UTF-16 guess looks at this many first bytes for NULs at every other offset.
constexpr std::uint64_t kHeadSize = 512;

constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHighs = 0x8080808080808080ull;

constexpr std::uint64_t kLows = 0x7F7F7F7F7F7F7F7Full;

// The high bit of each byte of `x` that is below 0x20 or above 0x7E: the bytes that need a
// closer look (line ends, tabs, CRs and everything outside printable ASCII). Exact per byte:
// no sum carries into the next byte.
std::uint64_t special_bytes(std::uint64_t x) {
    const std::uint64_t low7 = x & kLows;
    const std::uint64_t at_least_space = low7 + kOnes * (0x80 - 0x20);
    const std::uint64_t at_least_del = low7 + kOnes;
    return ~(at_least_space & ~at_least_del & ~x) & kHighs;
}

// The high bit of each byte of `x` equal to `c`, exactly.
std::uint64_t bytes_equal(std::uint64_t x, unsigned char c) {
    const std::uint64_t y = x ^ (kOnes * c);
    return ~(((y & kLows) + kLows) | y) & kHighs;
}

}  // namespace

void TextScanner::note(int kind) {
    if (first_line_[kind] == 0) first_line_[kind] = line_;
}

void TextScanner::feed(const char* data, std::size_t n) {
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    // The head: byte-order marks and NULs for the UTF-16 guess, byte by byte.
    while (n > 0 && offset_ < kHeadSize) {
        if (offset_ < 4) head_[offset_] = *p;
        if (*p == 0) (offset_ % 2 == 0 ? nul_even_ : nul_odd_) += 1;
        scan_slow(p, 1);
        ++p;
        --n;
    }
    // The rest eight bytes at a time (as a little-endian word: byte k in bits 8k to 8k+7).
    // Words of printable ASCII and line ends are counted here; others are looked at byte by byte.
    std::size_t i = 0;
    while (i + 8 <= n) {
        std::uint64_t word;
        std::memcpy(&word, p + i, 8);
        const std::uint64_t special = special_bytes(word);
        bool simple = special == 0;
        if (!simple && previous_ != '\r') {
            const std::uint64_t newlines = bytes_equal(word, '\n');
            if (special == newlines) {
                // A blank right before a line end, in this word or at the end of the last one.
                // A tab in this word makes it special, so only a space can be inside it; the
                // last word may have ended with either blank.
                const bool blank_end = ((bytes_equal(word, ' ') << 8) & newlines) != 0 ||
                                       ((previous_ == ' ' || previous_ == '\t') && (newlines & 0x80) != 0);
                simple = !blank_end || first_line_[kTrailingBlank] != 0;
                if (simple) line_ += static_cast<std::uint64_t>(__builtin_popcountll(newlines));
            }
        }
        if (simple) {
            offset_ += 8;
            before_previous_ = p[i + 6];
            previous_ = p[i + 7];
        } else {
            scan_slow(p + i, 8);
        }
        i += 8;
    }
    scan_slow(p + i, n - i);
}

void TextScanner::scan_slow(const unsigned char* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned c = p[i];
        if (c == '\n') {
            if (previous_ == '\r') {
                note(kCrlf);
                if (before_previous_ == ' ' || before_previous_ == '\t') note(kTrailingBlank);
            } else if (previous_ == ' ' || previous_ == '\t') {
                note(kTrailingBlank);
            }
            ++line_;
        } else if (previous_ == '\r') {
            note(kNonAscii);  // a CR that ends no line
        }
        if (c == 0) {
            note(kNul);
        } else if ((c < 0x20 && c != '\n' && c != '\t' && c != '\r') || c >= 0x7F) {
            // In the first three bytes it may belong to a byte-order mark: decided after them.
            if (offset_ < 3) {
                if (head_foreign_line_ == 0) head_foreign_line_ = line_;
            } else {
                note(kNonAscii);
            }
        }
        before_previous_ = previous_;
        previous_ = static_cast<int>(c);
        ++offset_;
        if (offset_ == 3) settle_head();
    }
}

void TextScanner::settle_head() {
    if (head_settled_) return;
    head_settled_ = true;
    if (offset_ >= 3 && head_[0] == 0xEF && head_[1] == 0xBB && head_[2] == 0xBF) {
        first_line_[kBom] = 1;
    } else if (head_foreign_line_ != 0 && first_line_[kNonAscii] == 0) {
        first_line_[kNonAscii] = head_foreign_line_;
    }
}

std::vector<TextFault> TextScanner::finish() {
    settle_head();
    if (previous_ == '\r') note(kNonAscii);
    if (offset_ > 0 && previous_ != '\n') {
        if (previous_ == ' ' || previous_ == '\t') note(kTrailingBlank);
        note(kNoFinalNewline);
    }
    // UTF-16: a byte-order mark, or NULs at all of one parity of the head and none at the other.
    const bool bom16 = offset_ >= 2 && ((head_[0] == 0xFF && head_[1] == 0xFE) ||
                                        (head_[0] == 0xFE && head_[1] == 0xFF));
    const std::uint64_t head = offset_ < kHeadSize ? offset_ : kHeadSize;
    const bool nul_pattern = head >= 4 && ((nul_odd_ == head / 2 && nul_even_ == 0) ||
                                           (nul_even_ == (head + 1) / 2 && nul_odd_ == 0));
    if (bom16 || nul_pattern) return {TextFault{"utf16", 1}};
    std::vector<TextFault> faults;
    for (int k = kCrlf; k <= kNonAscii; ++k) {
        if (first_line_[k] != 0) faults.push_back(TextFault{kKindNames[k], first_line_[k]});
    }
    return faults;
}

std::vector<TextFault> scan_text(const std::string& text) {
    TextScanner s;
    s.feed(text.data(), text.size());
    return s.finish();
}

}  // namespace ovelan::judge
