// The text repairs of `ovelan fix`: a streaming fixer that takes a file in pieces and gives the
// repaired text in pieces, in bounded memory, and the same over a whole text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace ovelan::judge {

// Which repairs to make.
struct FixRequest {
    bool lf = false;             // CR LF line ends become LF (CRs right before a line end go)
    bool final_newline = false;  // a non-empty text gets a line end at its end
    bool trim = false;           // blanks (spaces, tabs) before each line end go
    bool bom = false;            // a UTF-8 byte-order mark at the start goes
    bool utf8 = false;           // UTF-16 text with a byte-order mark becomes UTF-8
};

// What the repairs changed.
struct FixDone {
    bool lf = false, final_newline = false, trim = false, bom = false, utf8 = false;
    bool any() const { return lf || final_newline || trim || bom || utf8; }
};

// Repairs one text given in pieces. The repaired bytes go to the sink in pieces of at most
// about 1 MiB as they are settled. Memory stays bounded whatever the text's size, except for a
// run of CRs and blanks that alternate (held as runs of one byte until the run ends).
//
// The rules: with lf, the CRs right before an LF go, however many, and with trim the blanks
// and CRs mixed before it too, so no CR LF is left. Without lf, the last CR before an LF
// belongs to the line end, the others are data, and trim removes the blanks right before the
// line end (before its CR). A CR before anything else is data. Trim also removes blanks at the
// end of the text. With final_newline, a text that does not end with a line end gets one, as
// if an LF followed it (with lf, CRs at its very end become that line end). Repairing a
// repaired text changes nothing.
class TextFixer {
public:
    using Sink = std::function<void(const char* data, std::size_t size)>;
    TextFixer(const FixRequest& request, Sink sink);

    // Takes the next piece of the text. Does nothing once binary() is true.
    void feed(const char* data, std::size_t n);
    // Ends the text and hands the rest to the sink (nothing when binary()).
    void finish();
    // True as soon as the text is found to be no text to repair: a NUL byte, UTF-16 (a
    // byte-order mark) without utf8, or UTF-16 that is not well formed. The caller may stop
    // feeding at once.
    bool binary() const { return binary_; }
    const FixDone& done() const { return done_; }

private:
    enum class Encoding { undecided, bytes, utf16le, utf16be };

    void decide_head(bool at_end);
    void feed_utf16(const unsigned char* p, std::size_t n);
    void feed_text(const unsigned char* p, std::size_t n);
    void text_byte(unsigned char c);
    void hold(char c);
    void line_end(bool closing);
    void drop_held_blanks();
    void flush_pending();
    void emit(char c);
    void emit_run(char c, std::uint64_t count);
    void drain();

    FixRequest request_;
    Sink sink_;
    FixDone done_;
    bool binary_ = false;
    Encoding encoding_ = Encoding::undecided;
    std::string head_;                // the first bytes until the encoding is decided
    int odd_byte_ = -1;               // a UTF-16 byte waiting for its pair
    std::uint32_t high_surrogate_ = 0;  // a UTF-16 high surrogate waiting for its low one
    // CRs and (with trim) blanks held until what follows them is known, as runs of one byte.
    std::vector<std::pair<char, std::uint64_t>> held_;
    std::uint64_t emitted_ = 0;       // bytes given out so far
    int last_ = -1;                   // the last byte given out
    std::string out_;                 // given out, not yet handed to the sink
};

// `text` with the requested repairs made; `done` says which of them changed something. A text
// that binary() refuses comes back as it was, with nothing done.
std::string fix_text(const std::string& text, const FixRequest& request, FixDone& done);

}  // namespace ovelan::judge
