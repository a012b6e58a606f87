// What the commands of the command line share: the parsed arguments, reading the test-data
// files of a folder, and the messages for usage errors and failed system calls.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <type_traits>
#include <vector>

#include "zip/zip_files.h"

namespace ovelan::cli {

// The status of a usage error: an unknown option or command, a missing or extra argument.
constexpr int kUsageError = 64;

// The command line after parsing: the command, its folder and its options.
struct Arguments {
    std::string command;
    std::string dir = ".";
    bool dir_given = false;
    std::vector<std::string> judges;
    bool json = false, lf = false, final_newline = false, trim = false;
    bool dry_run = false, bom = false, utf8 = false;  // fix only
    std::string output;
    std::string checker;  // pack's --checker: the checker's source file; empty when not given
    std::uint64_t time_limit_ms = 0, memory_limit_mb = 0;  // check's and pack's --time-limit, --memory-limit; 0: not given
};

// Parses `args` (the command first) into `parsed`: options anywhere, "--name=value" as well as
// "--name value", "--" ending the options, --judge with names separated by commas in any letter
// case. Returns -1 when the command should run, otherwise the status to end with: 0 after
// printing the help or the version to `out`, kUsageError after one line on `err` (an unknown
// option or judge, a missing or empty value, a second folder or -o, an empty folder name).
int parse_arguments(const std::vector<std::string>& args, Arguments& parsed, std::ostream& out, std::ostream& err);

// An option word as every command reads it: "--name=value" carries its value, and so does a
// short option that takes one written together with it ("-j4", "-t1.5": its letter is in
// `short_valued`). Any other word is its own name, with no value.
struct OptionWord {
    std::string name;
    bool has_value = false;
    std::string value;
};
OptionWord split_option(const std::string& word, const char* short_valued);

// Sets `into` to the value of option `w` read at args[i]: its own, or else the next word (then
// `i` moves on to it). Returns false when there is none.
bool option_value(const std::vector<std::string>& args, std::size_t& i, const OptionWord& w, std::string& into);

// Writes "ovelan VERSION" and a line end to `out`.
void print_version(std::ostream& out);

// Writes one usage-error line naming `arg` to `err` and returns kUsageError.
int usage_error(std::ostream& err, const char* what, const std::string& arg);

// The test-data files of `dir` (names as mode 9 picks them), or the errno with `failed` set to
// the path that could not be read.
int list_test_data(const std::string& dir, std::vector<FolderFile>& files, std::string& failed);

// Reads the file at `path` into `piece` (kept between files so that its pages are touched
// once) and hands each piece read to take(data, size); a `take` that returns false stops the
// reading there. Returns 0 or the errno value.
template <typename Take>
int read_in_pieces(const std::string& path, std::vector<std::uint8_t>& piece, Take take) {
    constexpr std::size_t kReadPiece = 1u << 20;
    InputFile file;
    if (const int e = file.open(path)) return e;
    piece.resize(kReadPiece);
    for (;;) {
        int error_number = 0;
        const long long got = file.read_up_to(piece.data(), piece.size(), error_number);
        if (got < 0) return error_number;
        const char* data = reinterpret_cast<const char*>(piece.data());
        if constexpr (std::is_same_v<decltype(take(data, std::size_t{0})), bool>) {
            if (!take(data, static_cast<std::size_t>(got))) return 0;
        } else {
            take(data, static_cast<std::size_t>(got));
        }
        if (static_cast<std::size_t>(got) < piece.size()) return 0;
    }
}

// Compares the files at `a` and `b` piece by piece, stopping at the first difference. Sets
// `same`; returns 0 or the errno value, with the path that could not be read in `failed`.
int same_content(const std::string& a, const std::string& b, bool& same, std::string& failed);

// Writes "`what``name`：`reason`" for a failed system call, the name escaped for the terminal.
void print_system_failure(std::ostream& err, const char* what, const std::string& name, int e);

// Natural name order (numbers by value), as judges sort their cases.
bool by_natural_name(const FolderFile& a, const FolderFile& b);

}  // namespace ovelan::cli
