// The keyboard stream's buffer: a stream buffer of ours, so that the block copy of fill mode can
// hand on what is already buffered without a copy per line, and so that every platform reads
// line ends the same way.
#pragma once

#include <cstddef>
#include <memory>
#include <streambuf>
#include <string>
#include <string_view>

namespace ovelan {

class InputBuffer : public std::streambuf {
public:
    InputBuffer();
    ~InputBuffer() override;
    InputBuffer(const InputBuffer&) = delete;
    InputBuffer& operator=(const InputBuffer&) = delete;

    // The bytes already read and not yet taken: reading them never waits. Empty when the next
    // read must go to the source.
    std::string_view pending() const { return {gptr(), static_cast<std::size_t>(egptr() - gptr())}; }

    // Takes the first n bytes of pending() (n at most pending().size()).
    void consume(std::size_t n) { gbump(static_cast<int>(n)); }

    // True when a read would have to wait: nothing is pending and the source has nothing ready.
    bool would_wait() { return in_avail() <= 0; }

    // Drops every byte read and not yet taken, and what the source holds for later reads
    // (drop_source()), so that the next read waits for new input.
    void discard();

protected:
    // Drops what the source has read or can give without waiting; by default nothing.
    virtual void drop_source() {}

    // Reads at most `size` bytes of the source into `buffer`, waiting for at least one. Returns
    // how many were read, 0 at the end of input. A failure that is not the end of input (after
    // retrying what can be retried) is reported as the end of input.
    virtual std::size_t read_source(char* buffer, std::size_t size) = 0;

    // Bytes the source can give without waiting; 0 when none or when it cannot tell.
    virtual std::size_t source_ready() { return 0; }

    // Fills the buffer from the source. A CR right before an LF is part of the line end and is
    // dropped, also when the two arrive in different reads; any other CR is data.
    int_type underflow() override;
    std::streamsize showmanyc() override;

private:
    static constexpr std::size_t kSize = 256 * 1024;
    std::unique_ptr<char[]> buffer_;
    bool held_cr_ = false;  // the last byte of the previous read was a CR, not yet handed on
    bool ended_ = false;
};

// A keyboard that reads a text in pieces of `piece` bytes, as a pipe or a terminal hands them
// out, so that lines straddle the ends of reads. For tests and the fuzz target.
class StringInput : public InputBuffer {
public:
    explicit StringInput(std::string text, std::size_t piece = 1 << 20)
        : text_(std::move(text)), piece_(piece == 0 ? 1 : piece) {}

protected:
    std::size_t read_source(char* buffer, std::size_t size) override;
    std::size_t source_ready() override { return text_.size() - position_; }

private:
    std::string text_;
    std::size_t piece_;
    std::size_t position_ = 0;
};

}  // namespace ovelan
