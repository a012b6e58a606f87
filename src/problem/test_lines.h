// The lines a setter writes for tests: shell-like splitting into words (shared with
// `gen --script`), a test line's parts (a repeat count, `copy FILE`, a generator's command with
// Polygon's `> $`), and the seed each repeat of a line gets. Pure functions over text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ovelan::problem {

// Why a command line cannot be split into a program's words.
enum class SplitFault {
    none,
    unclosed,        // a quote is not closed, or the line ends in a backslash
    shell_operator,  // an unquoted ; | & < or >, alone or inside a word (2>/dev/null): a shell's
                     // work, which a program started without one would get as an argument
};

// A command line's words, and the case Polygon's final `> $` or `> N` sends its output to.
struct SplitLine {
    std::vector<std::string> words;
    std::string target;  // "$" (the next case), N's digits (case N), or empty when not given
};

// Splits `line` into words the way a shell does, with 'single' and "double" quotes and
// backslash escapes, but nothing else: no globbing, variables or redirection. A word that
// starts with an unquoted `#` begins a comment, dropped with the rest of the line. A final
// `> $` or `> N` (also `>$`, `>N`) is taken out into `target`; any other unquoted ; | & < >
// is refused. Returns SplitFault::none, or the fault (with `out` unspecified).
SplitFault split_words(const std::string& line, SplitLine& out);

// split_words for a line that names no target: returns false on any fault or a `> $`/`> N`.
bool split_command_line(const std::string& line, std::vector<std::string>& words);

// What one test line says.
struct TestLine {
    bool copy = false;               // `copy FILE`: the input is that file's content
    std::vector<std::string> words;  // copy: {FILE}; otherwise the program and its arguments,
                                     // `{seed}` still in them
    std::size_t repeat = 1;          // `repeat N …`: N cases, each with its own seed
};

// Why a test line cannot be read.
enum class LineFault {
    none,
    unsplittable,    // an open quote or a final backslash
    empty,           // no words (after `repeat N`)
    bad_repeat,      // `repeat` without a count from 1 to 100000
    bad_copy,        // `copy` without exactly one file, or with a repeat
    redirection,     // a `>` other than a final `> $`, or another of ; | & < >
};

// Reads `line`: "[repeat N] PROGRAM [ARG…] [> $]" or "copy FILE". The `> $` that Polygon's
// scripts end with is accepted and dropped (the output always goes to the next case). Returns
// LineFault::none and fills `out`, or the fault.
LineFault parse_test_line(const std::string& line, TestLine& out);

// The seed of repeat `repeat` (0-based) of the line whose text is `line`, under `salt`: a
// number from 1 to 2^31 - 1, so that a generator may read it as an int. It depends only on those
// three, so a case changes only when its own line (or the salt) changes.
std::uint64_t case_seed(const std::string& salt, const std::string& line, std::size_t repeat);

// `words` with every `{seed}` replaced by `seed`.
std::vector<std::string> with_seed(std::vector<std::string> words, std::uint64_t seed);

}  // namespace ovelan::problem
