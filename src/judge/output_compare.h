// Comparing a program's output with the expected one, as a judge without a checker does:
// token by token (blanks and line ends do not matter), or byte by byte. Pure: the bytes come
// from readers the caller gives, in pieces of any size, and memory stays bounded whatever the
// size of the outputs or of a single token.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace ovelan::judge {

// How two outputs are compared.
enum class CompareMode {
    tokens,  // the sequences of tokens must be equal, as testlib's wcmp has it: blanks are space,
             // tab, CR and LF only, and a UTF-8 byte order mark opening the output is skipped
    exact,   // the bytes must be equal
};

// At most this many characters of each side are shown at a difference.
inline constexpr std::size_t kShownCharacters = 80;

// One side at the first difference.
struct DifferenceSide {
    std::uint64_t line = 1;    // 1-based; lines end at LF
    std::uint64_t column = 1;  // 1-based, in bytes: of the differing token's start (tokens) or
                               // of the first differing byte (exact)
    std::string text;          // the differing token, or the rest of the line from the difference
                               // with its line end (exact); at most kShownCharacters UTF-8
                               // characters, the part around where the two sides part
    bool cut_before = false;   // text starts after the token's or line's start
    bool cut_after = false;    // the token or line goes on after text
    bool end_of_file = false;  // nothing left here: no token (tokens), the end (exact)
};

// The outcome of a comparison.
struct Comparison {
    bool same = true;
    DifferenceSide expected, got;  // meaningful when !same
};

// Pulls the next bytes of an output into `buffer` (at most `size`). Returns the count, 0 at the
// end, or -1 when the read failed.
using ByteReader = std::function<long long(char* buffer, std::size_t size)>;

// Compares the output `got` with `expected`. Reads each at most once, in pieces, and stops
// after the first difference has been described. Returns false when a reader failed (the
// result is then unspecified); the caller's reader knows why.
bool compare_outputs(const ByteReader& expected, const ByteReader& got, CompareMode mode,
                     Comparison& result);

}  // namespace ovelan::judge
