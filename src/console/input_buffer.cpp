#include "console/input_buffer.h"

#include <algorithm>
#include <cstring>

namespace ovelan {

InputBuffer::InputBuffer() : buffer_(new char[kSize]) { setg(buffer_.get(), buffer_.get(), buffer_.get()); }

InputBuffer::~InputBuffer() = default;

InputBuffer::int_type InputBuffer::underflow() {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    char* const start = buffer_.get();
    std::size_t size = 0;
    while (size == 0 && !ended_) {
        // A CR held back from the last read goes first, unless this read starts with its LF.
        std::size_t offset = held_cr_ ? 1 : 0;
        std::size_t got = read_source(start + offset, kSize - offset);
        if (got == 0) {
            ended_ = true;
            if (held_cr_) start[0] = '\r';
            size = offset;
            held_cr_ = false;
            break;
        }
        if (held_cr_) {
            start[0] = '\r';
            held_cr_ = false;
        }
        // Drop every CR that stands right before an LF, in place.
        char* out = start;
        const char* in = start;
        const char* const end = start + offset + got;
        while (in < end) {
            const char* cr = static_cast<const char*>(std::memchr(in, '\r', static_cast<std::size_t>(end - in)));
            const char* stop = cr == nullptr ? end : cr;
            if (out != in) std::memmove(out, in, static_cast<std::size_t>(stop - in));
            out += stop - in;
            if (cr == nullptr) break;
            if (cr + 1 == end) {
                held_cr_ = true;  // its LF may be the first byte of the next read
            } else if (cr[1] != '\n') {
                *out++ = '\r';
            }
            in = cr + 1;
        }
        size = static_cast<std::size_t>(out - start);
    }
    setg(start, start, start + size);
    if (size == 0) return traits_type::eof();
    return traits_type::to_int_type(*start);
}

void InputBuffer::discard() {
    setg(buffer_.get(), buffer_.get(), buffer_.get());
    held_cr_ = false;
    drop_source();
}

std::streamsize InputBuffer::showmanyc() {
    if (ended_) return -1;
    return static_cast<std::streamsize>(source_ready());
}

std::size_t StringInput::read_source(char* buffer, std::size_t size) {
    std::size_t n = std::min({size, piece_, text_.size() - position_});
    std::memcpy(buffer, text_.data() + position_, n);
    position_ += n;
    return n;
}

}  // namespace ovelan
