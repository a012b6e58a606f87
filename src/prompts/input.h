// Reads from the keyboard stream. A token read skips blanks and line ends and leaves the byte
// that ends the token pending; a line read consumes its line end. When standard input has ended,
// every read ends the program (Next::exit) with the status given, after the screens in
// progress have unwound and closed their files.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>

namespace ovelan {

// Exit status when input ends where a whole session may end (verification question, menu).
inline constexpr int kEndAtRest = 0;
// Exit status when input ends in the middle of something: a script that ran short.
inline constexpr int kEndCutShort = 1;

// The longest token kept: longer than any valid answer, count or word.
inline constexpr std::size_t kLongestToken = 4096;

// One whitespace-delimited token. Never returns an empty text. Of a longer token only the
// first kLongestToken bytes are returned (and so it is never a valid answer), at once; the next
// token read drops the rest of it first.
std::string read_token(int status_at_end = kEndCutShort);

// One line without its line end; it may be empty. A last line without a line end is returned
// as a line; only a read that finds nothing at all ends the program.
std::string read_line(int status_at_end = kEndCutShort);

// Discards exactly one byte, normally the line end left behind by a token read.
void discard_char(int status_at_end = kEndCutShort);

// Copies `count` lines of the keyboard stream into `out`, each followed by "\n"; a last line that
// input ends without a line end gets one. Lines already buffered pass in large blocks, without
// a copy per line; before any read that may wait for the user, our screen output and `out` are
// flushed, so every line entered is in place while the program waits. Returns 0, or the error
// number of the first write or flush of `out` that failed (EIO when the system gave none); the
// lines after a failure are still read, and dropped, so that the input stays in step. When input
// ends first, the program ends with status_at_end.
int copy_lines(std::streambuf& out, int count, int status_at_end = kEndCutShort);

}  // namespace ovelan
