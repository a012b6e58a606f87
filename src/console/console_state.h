// The state every console primitive reads, shared by the platform files: the capabilities
// decided once at start-up and the streams in use. Not for code above the console layer.
#pragma once

#include "console/console.h"

#include <streambuf>

namespace ovelan {

// Records the capabilities console_init() detected; terminal() returns them from then on.
void set_terminal_caps(TerminalCaps caps);

// Makes `input` the keyboard behind console_in(); it must live until the program ends.
void set_keyboard(InputBuffer& input);

// Stands in front of the screen's stream buffer and, when armed by write_over_line(), erases the
// rest of the current line just before the next output reaches the screen. `erase` does it for
// the platform: an escape sequence written to `target`, or a console call after flushing it.
class EraseAheadBuffer : public std::streambuf {
public:
    using Erase = void (*)(std::streambuf& target);
    EraseAheadBuffer(std::streambuf* target, Erase erase) : target_(target), erase_(erase) {}
    void arm() { armed_ = true; }

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize n) override;
    int sync() override { return target_->pubsync(); }

private:
    void erase_if_armed();

    std::streambuf* target_;
    Erase erase_;
    bool armed_ = false;
};

// Puts an EraseAheadBuffer in front of std::cout's buffer, for a screen; write_over_line() arms
// it from then on. Call once, from console_init().
void erase_ahead_on_screen(EraseAheadBuffer::Erase erase);

}  // namespace ovelan
