// Token and byte comparison of two outputs, streamed through fixed buffers.
#include "judge/output_compare.h"

#include <cstring>
#include <vector>

namespace ovelan::judge {

namespace {

constexpr std::size_t kReadBytes = 64 * 1024;
// Characters shown before the point where two tokens or lines part, when they share a long
// beginning: the rest of what is shown comes after it.
constexpr std::size_t kCharactersBefore = 40;
// The shared beginning is kept up to this many bytes, then trimmed to its last kKeptBytes.
constexpr std::size_t kKeptBytes = 4 * kCharactersBefore;
constexpr std::size_t kTrimAtBytes = 4096;

// The blanks between tokens are testlib's: space, tab, CR and LF; \v and \f are part of a token
// (isBlanks in MikeMirzayanov/testlib testlib.h, commit 1e4e8a24c79c6bad3becbdb5a332ffc352b7d5dd).
bool is_blank(int byte) { return byte == ' ' || byte == '\n' || byte == '\r' || byte == '\t'; }

// A byte that starts a UTF-8 character (anything but a continuation byte).
bool starts_character(unsigned char byte) { return (byte & 0xC0) != 0x80; }

// One output read through a buffer, with the line and column of the next byte.
class Cursor {
public:
    explicit Cursor(const ByteReader& read) : read_(read), buffer_(kReadBytes) {}

    // The next byte, or -1 at the end or after a failed read.
    int peek() {
        if (position_ == end_ && !fill()) return -1;
        return static_cast<unsigned char>(buffer_[position_]);
    }
    void advance() {
        if (buffer_[position_++] == '\n') {
            ++line_;
            column_ = 1;
        } else {
            ++column_;
        }
    }
    // Whether the output goes on with these `n` bytes (at most kReadBytes); before the first
    // advance only.
    bool starts_with(const unsigned char* bytes, std::size_t n) {
        while (end_ < n && !finished_) {
            const long long got = read_(buffer_.data() + end_, buffer_.size() - end_);
            if (got <= 0) {
                finished_ = true;
                failed_ = got < 0;
            } else {
                end_ += static_cast<std::size_t>(got);
            }
        }
        return end_ >= n && std::memcmp(buffer_.data(), bytes, n) == 0;
    }
    bool failed() const { return failed_; }
    std::uint64_t line() const { return line_; }
    std::uint64_t column() const { return column_; }

private:
    bool fill() {
        if (finished_) return false;
        const long long got = read_(buffer_.data(), buffer_.size());
        if (got <= 0) {
            finished_ = true;
            failed_ = got < 0;
            return false;
        }
        position_ = 0;
        end_ = static_cast<std::size_t>(got);
        return true;
    }

    const ByteReader& read_;
    std::vector<char> buffer_;
    std::size_t position_ = 0, end_ = 0;
    bool finished_ = false, failed_ = false;
    std::uint64_t line_ = 1, column_ = 1;
};

// The beginning both sides share of the current token or line, of which only the end is kept.
class SharedPart {
public:
    void add(char byte) {
        kept_ += byte;
        if (kept_.size() >= kTrimAtBytes) {
            kept_.erase(0, kept_.size() - kKeptBytes);
            trimmed_ = true;
        }
    }
    void clear() {
        kept_.clear();
        trimmed_ = false;
    }
    // Its last kCharactersBefore characters (never starting inside one); `cut` tells whether
    // anything came before them.
    std::string tail(bool& cut) const {
        std::size_t begin = kept_.size(), characters = 0;
        while (begin > 0) {
            const bool starts = starts_character(static_cast<unsigned char>(kept_[begin - 1]));
            if (starts && characters == kCharactersBefore) break;
            --begin;
            if (starts) ++characters;
        }
        // A trimmed beginning may start inside a character: drop its continuation bytes.
        while (begin < kept_.size() && !starts_character(static_cast<unsigned char>(kept_[begin]))) ++begin;
        cut = trimmed_ || begin > 0;
        return kept_.substr(begin);
    }

private:
    std::string kept_;
    bool trimmed_ = false;
};

// Describes one side at the difference: the shared part and what follows on this side, up to
// the token's end (tokens) or the line's end (exact), at most kShownCharacters characters.
void describe(Cursor& cursor, const SharedPart& shared, CompareMode mode, DifferenceSide& side) {
    side.text = shared.tail(side.cut_before);
    std::size_t characters = 0;
    for (char c : side.text) characters += starts_character(static_cast<unsigned char>(c)) ? 1 : 0;
    side.end_of_file = cursor.peek() < 0 && (mode == CompareMode::exact || side.text.empty());
    for (int byte = cursor.peek(); byte >= 0; byte = cursor.peek()) {
        if (mode == CompareMode::tokens && is_blank(byte)) break;
        const bool starts = starts_character(static_cast<unsigned char>(byte));
        if (starts && characters == kShownCharacters) {
            side.cut_after = true;
            break;
        }
        side.text += static_cast<char>(byte);
        characters += starts ? 1 : 0;
        cursor.advance();
        if (byte == '\n') break;
    }
}

// Skips a UTF-8 byte order mark at the start of an output, as testlib's checkers do with the
// contestant's output (InStream::skipBom, called on ouf only, same commit). Only a whole mark is
// skipped: a lone EF stays a token's first byte.
void skip_byte_order_mark(Cursor& c) {
    static const unsigned char mark[] = {0xEF, 0xBB, 0xBF};
    if (c.starts_with(mark, sizeof mark)) {
        for (std::size_t i = 0; i < sizeof mark; ++i) c.advance();
    }
}

void skip_blanks(Cursor& c) {
    while (is_blank(c.peek())) c.advance();
}

// Both cursors at their next token: compares the two tokens. False at the first difference,
// with both sides described.
bool same_token(Cursor& a, Cursor& b, SharedPart& shared, Comparison& result) {
    shared.clear();
    result.expected.line = a.line();
    result.expected.column = a.column();
    result.got.line = b.line();
    result.got.column = b.column();
    for (;;) {
        const int x = a.peek(), y = b.peek();
        const bool a_ended = x < 0 || is_blank(x), b_ended = y < 0 || is_blank(y);
        if (a_ended && b_ended) return true;
        if (a_ended || b_ended || x != y) break;
        shared.add(static_cast<char>(x));
        a.advance();
        b.advance();
    }
    describe(a, shared, CompareMode::tokens, result.expected);
    describe(b, shared, CompareMode::tokens, result.got);
    return false;
}

}  // namespace

bool compare_outputs(const ByteReader& expected, const ByteReader& got, CompareMode mode,
                     Comparison& result) {
    result = Comparison{};
    Cursor a(expected), b(got);
    SharedPart shared;
    if (mode == CompareMode::tokens) {
        skip_byte_order_mark(b);
        for (;;) {
            skip_blanks(a);
            skip_blanks(b);
            if (a.peek() < 0 && b.peek() < 0) break;
            if (!same_token(a, b, shared, result)) {
                result.same = false;
                break;
            }
        }
    } else {
        for (;;) {
            const int x = a.peek(), y = b.peek();
            if (x != y) {
                result.same = false;
                result.expected.line = result.got.line = a.line();
                result.expected.column = result.got.column = a.column();
                describe(a, shared, mode, result.expected);
                describe(b, shared, mode, result.got);
                break;
            }
            if (x < 0) break;
            if (x == '\n') {
                shared.clear();
            } else {
                shared.add(static_cast<char>(x));
            }
            a.advance();
            b.advance();
        }
    }
    return !a.failed() && !b.failed();
}

}  // namespace ovelan::judge
