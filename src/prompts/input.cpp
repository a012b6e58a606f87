#include "prompts/input.h"

#include <cerrno>
#include <cstring>
#include <istream>
#include <ostream>
#include <streambuf>

#include "console/console.h"
#include "prompts/navigation.h"

namespace ovelan {

namespace {

// Blanks and line ends, as a token read knows them.
bool separates_tokens(int c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

std::string read_token(int status_at_end) {
    std::istream& in = console_in();
    std::streambuf& buffer = *in.rdbuf();
    // The rest of an over-long token goes first: it is no token of its own. The prompt shows
    // meanwhile.
    static bool dropping_rest = false;
    if (dropping_rest) {
        console_out().flush();
        for (int c = buffer.sgetc(); c != std::char_traits<char>::eof() && !separates_tokens(c); c = buffer.snextc()) {
        }
    }
    dropping_rest = false;
    // Shows the prompt (the screen is tied to the keyboard) and skips blanks and line ends.
    std::istream::sentry started(in);
    if (!started) go_to(Next::exit(status_at_end));
    std::string token;
    int c = buffer.sgetc();
    for (; c != std::char_traits<char>::eof() && !separates_tokens(c) && token.size() < kLongestToken;
         c = buffer.snextc()) {
        token += static_cast<char>(c);
    }
    // An over-long token is returned at once, so that its screen shows even when input without
    // a blank never ends; the rest of it is read and dropped by the next token read.
    dropping_rest = c != std::char_traits<char>::eof() && !separates_tokens(c);
    return token;
}

std::string read_line(int status_at_end) {
    std::string line;
    if (!std::getline(console_in(), line)) go_to(Next::exit(status_at_end));
    return line;
}

void discard_char(int status_at_end) {
    if (console_in().get() == std::char_traits<char>::eof()) go_to(Next::exit(status_at_end));
}

namespace {

// The error number of a write that just failed; EIO when the system gave none.
int write_error() { return errno != 0 ? errno : EIO; }

// Where copy_lines writes: `out` until a write fails, nothing after that.
class LineSink {
public:
    explicit LineSink(std::streambuf& out) : out_(out) {}

    void write(const char* data, std::streamsize size) {
        if (error_ != 0) return;
        errno = 0;
        if (out_.sputn(data, size) != size) error_ = write_error();
    }

    // Before a read that may wait for the user: the screen and the file are flushed, so that
    // every prompt is shown and every line entered is in place while the program waits.
    void flush_before_wait(InputBuffer& in) {
        if (!in.would_wait()) return;
        console_out().flush();
        if (error_ != 0) return;
        errno = 0;
        if (out_.pubsync() != 0) error_ = write_error();
    }

    int error() const { return error_; }

private:
    std::streambuf& out_;
    int error_ = 0;
};

}  // namespace

int copy_lines(std::streambuf& out, int count, int status_at_end) {
    InputBuffer& in = keyboard();
    LineSink sink(out);
    bool mid_line = false;  // part of the current line is already written
    while (count > 0) {
        const std::string_view pending = in.pending();
        const char* first = pending.data();
        const char* last = first + pending.size();
        if (first == last) {
            sink.flush_before_wait(in);
            if (in.sgetc() != std::char_traits<char>::eof()) continue;
            if (!mid_line) go_to(Next::exit(status_at_end));
            // A last line without a line end is a line.
            sink.write("\n", 1);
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
        sink.write(first, stop - first);
        in.consume(static_cast<std::size_t>(stop - first));
    }
    sink.flush_before_wait(in);
    return sink.error();
}

}  // namespace ovelan
