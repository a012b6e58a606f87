#include "judge/fix_text.h"

namespace ovelan::judge {

namespace {

// The size at which given-out bytes are handed to the sink.
constexpr std::size_t kDrainSize = 1u << 20;

// Bytes that a repair may have to hold back or look at; all others pass straight through.
bool needs_a_look(unsigned char c) { return c == '\r' || c == '\n' || c == ' ' || c == '\t' || c == 0; }

}  // namespace

TextFixer::TextFixer(const FixRequest& request, Sink sink) : request_(request), sink_(std::move(sink)) {}

void TextFixer::feed(const char* data, std::size_t n) {
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    while (n > 0 && encoding_ == Encoding::undecided) {
        head_ += static_cast<char>(*p++);
        --n;
        decide_head(false);
    }
    if (binary_) return;
    if (encoding_ == Encoding::bytes) {
        feed_text(p, n);
    } else {
        feed_utf16(p, n);
    }
    if (out_.size() >= kDrainSize) drain();
}

void TextFixer::decide_head(bool at_end) {
    // A UTF-16 mark is known after two bytes, a UTF-8 one after three.
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(head_[k]); };
    const bool two = head_.size() >= 2;
    if (two && ((b(0) == 0xFF && b(1) == 0xFE) || (b(0) == 0xFE && b(1) == 0xFF))) {
        if (!request_.utf8) {
            binary_ = true;
            return;
        }
        encoding_ = b(0) == 0xFF ? Encoding::utf16le : Encoding::utf16be;
        done_.utf8 = true;
        const std::string rest = head_.substr(2);
        head_.clear();
        feed_utf16(reinterpret_cast<const unsigned char*>(rest.data()), rest.size());
        return;
    }
    if (head_.size() < 3 && !at_end) return;
    encoding_ = Encoding::bytes;
    std::string text;
    text.swap(head_);
    if (request_.bom && text == "\xEF\xBB\xBF") {
        done_.bom = true;
        return;
    }
    feed_text(reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

void TextFixer::feed_utf16(const unsigned char* p, std::size_t n) {
    for (std::size_t i = 0; i < n && !binary_; ++i) {
        if (odd_byte_ < 0) {
            odd_byte_ = p[i];
            continue;
        }
        const std::uint32_t unit = encoding_ == Encoding::utf16le ? (static_cast<std::uint32_t>(p[i]) << 8) | odd_byte_
                                                                  : (static_cast<std::uint32_t>(odd_byte_) << 8) | p[i];
        odd_byte_ = -1;
        std::uint32_t code = unit;
        if (high_surrogate_ != 0) {
            if (unit < 0xDC00 || unit > 0xDFFF) {
                binary_ = true;  // a high surrogate without its low one
                return;
            }
            code = 0x10000 + ((high_surrogate_ - 0xD800) << 10) + (unit - 0xDC00);
            high_surrogate_ = 0;
        } else if (unit >= 0xD800 && unit <= 0xDBFF) {
            high_surrogate_ = unit;
            continue;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            binary_ = true;  // a low surrogate alone
            return;
        }
        unsigned char utf8[4];
        std::size_t size = 0;
        if (code < 0x80) {
            utf8[size++] = static_cast<unsigned char>(code);
        } else if (code < 0x800) {
            utf8[size++] = static_cast<unsigned char>(0xC0 | (code >> 6));
            utf8[size++] = static_cast<unsigned char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            utf8[size++] = static_cast<unsigned char>(0xE0 | (code >> 12));
            utf8[size++] = static_cast<unsigned char>(0x80 | ((code >> 6) & 0x3F));
            utf8[size++] = static_cast<unsigned char>(0x80 | (code & 0x3F));
        } else {
            utf8[size++] = static_cast<unsigned char>(0xF0 | (code >> 18));
            utf8[size++] = static_cast<unsigned char>(0x80 | ((code >> 12) & 0x3F));
            utf8[size++] = static_cast<unsigned char>(0x80 | ((code >> 6) & 0x3F));
            utf8[size++] = static_cast<unsigned char>(0x80 | (code & 0x3F));
        }
        feed_text(utf8, size);
    }
}

void TextFixer::feed_text(const unsigned char* p, std::size_t n) {
    std::size_t i = 0;
    while (i < n && !binary_) {
        if (held_.empty()) {
            // Nothing held: a run of ordinary bytes goes out as it is.
            std::size_t j = i;
            while (j < n && !needs_a_look(p[j])) ++j;
            if (j > i) {
                out_.append(reinterpret_cast<const char*>(p + i), j - i);
                emitted_ += j - i;
                last_ = p[j - 1];
                if (out_.size() >= kDrainSize) drain();
                i = j;
                continue;
            }
        }
        text_byte(p[i++]);
    }
}

void TextFixer::text_byte(unsigned char c) {
    if (c == 0) {
        binary_ = true;
    } else if (c == '\r' || ((c == ' ' || c == '\t') && request_.trim)) {
        hold(static_cast<char>(c));
    } else if (c == '\n') {
        line_end(false);
    } else {
        flush_pending();
        emit(static_cast<char>(c));
    }
}

void TextFixer::hold(char c) {
    if (!held_.empty() && held_.back().first == c) {
        ++held_.back().second;
    } else {
        held_.emplace_back(c, 1);
    }
}

void TextFixer::line_end(bool closing) {
    if (request_.lf) {
        // Every CR and (with trim) every blank right before the line end goes: what is left
        // can never put a CR right before this LF.
        for (const auto& [c, count] : held_) {
            if (c == '\r' && !closing) done_.lf = true;
            if (c != '\r') done_.trim = true;
        }
        held_.clear();
    } else {
        // The last CR belongs to the line end; CRs before it are data. A CR that trimming
        // brings right before the LF becomes the line end's, so that a second repair finds
        // no blank before it.
        const auto take_cr = [&] {
            if (held_.empty() || held_.back().first != '\r') return false;
            if (--held_.back().second == 0) held_.pop_back();
            return true;
        };
        bool crlf = take_cr();
        if (request_.trim) {
            drop_held_blanks();
            if (!crlf && take_cr()) {
                crlf = true;
                drop_held_blanks();
            }
        }
        flush_pending();
        if (crlf) emit('\r');
    }
    emit('\n');
}

void TextFixer::drop_held_blanks() {
    while (!held_.empty() && held_.back().first != '\r') {
        held_.pop_back();
        done_.trim = true;
    }
}

void TextFixer::flush_pending() {
    for (const auto& [c, count] : held_) emit_run(c, count);
    held_.clear();
}

void TextFixer::emit(char c) {
    out_ += c;
    ++emitted_;
    last_ = static_cast<unsigned char>(c);
    if (out_.size() >= kDrainSize) drain();
}

void TextFixer::emit_run(char c, std::uint64_t count) {
    while (count > 0) {
        const std::size_t piece = static_cast<std::size_t>(count < kDrainSize ? count : kDrainSize);
        out_.append(piece, c);
        emitted_ += piece;
        last_ = static_cast<unsigned char>(c);
        count -= piece;
        if (out_.size() >= kDrainSize) drain();
    }
}

void TextFixer::drain() {
    if (!out_.empty()) sink_(out_.data(), out_.size());
    out_.clear();
}

void TextFixer::finish() {
    if (encoding_ == Encoding::undecided && !binary_) decide_head(true);
    if (odd_byte_ >= 0 || high_surrogate_ != 0) binary_ = true;  // UTF-16 cut short
    if (binary_) return;
    // Blanks at the very end of the text go with trim, as before a line end.
    if (request_.trim) drop_held_blanks();
    const bool empty = emitted_ == 0 && held_.empty();
    const bool ends_a_line = held_.empty() && last_ == '\n';
    if (request_.final_newline && !empty && !ends_a_line) {
        line_end(true);
        done_.final_newline = true;
    } else {
        flush_pending();
    }
    drain();
}

std::string fix_text(const std::string& text, const FixRequest& request, FixDone& done) {
    std::string fixed;
    TextFixer fixer(request, [&](const char* data, std::size_t size) { fixed.append(data, size); });
    fixer.feed(text.data(), text.size());
    fixer.finish();
    if (fixer.binary()) {
        done = FixDone{};
        return text;
    }
    done = fixer.done();
    return fixed;
}

}  // namespace ovelan::judge
