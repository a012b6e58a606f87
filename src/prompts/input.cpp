#include "prompts/input.h"

#include <cstring>
#include <istream>
#include <ostream>
#include <streambuf>

#include "console/console.h"
#include "prompts/navigation.h"

namespace ovelan {

std::string read_token(int status_at_end) {
    std::string token;
    if (!(console_in() >> token)) end_program(status_at_end);
    return token;
}

std::string read_line(int status_at_end) {
    std::string line;
    if (!std::getline(console_in(), line)) end_program(status_at_end);
    return line;
}

void discard_char(int status_at_end) {
    if (console_in().get() == std::char_traits<char>::eof()) end_program(status_at_end);
}

namespace {

// Before a read that may wait for the user: the screen and `out` are flushed, so that every
// prompt is shown and every line entered is in place while the program waits. False when `out`
// could not be flushed.
bool flush_before_wait(InputBuffer& in, std::streambuf& out) {
    if (!in.would_wait()) return true;
    console_out().flush();
    return out.pubsync() == 0;
}

}  // namespace

bool copy_lines(std::streambuf& out, int count, int status_at_end) {
    InputBuffer& in = keyboard();
    bool mid_line = false;  // part of the current line is already written
    while (count > 0) {
        const std::string_view pending = in.pending();
        const char* first = pending.data();
        const char* last = first + pending.size();
        if (first == last) {
            if (!flush_before_wait(in, out)) return false;
            if (in.sgetc() != std::char_traits<char>::eof()) continue;
            if (!mid_line) end_program(status_at_end);
            // A last line without a line end is a line.
            if (out.sputc('\n') == std::char_traits<char>::eof()) return false;
            mid_line = false;
            --count;
            continue;
        }
        const char* stop = first;
        while (count > 0) {
            const void* line_end = std::memchr(stop, '\n', static_cast<std::size_t>(last - stop));
            if (line_end == nullptr) break;
            stop = static_cast<const char*>(line_end) + 1;
            --count;
        }
        if (count > 0) stop = last;  // the rest of the buffer begins the next line
        // Only bytes after the last line end make a line begun: input ending right after a line
        // end owes lines, not a line end.
        mid_line = stop[-1] != '\n';
        const std::streamsize size = stop - first;
        if (out.sputn(first, size) != size) return false;
        in.consume(static_cast<std::size_t>(size));
    }
    return flush_before_wait(in, out);
}

}  // namespace ovelan
