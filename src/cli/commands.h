// The commands of the command line, one file each. Each takes the parsed arguments, writes its
// report to `out` and messages about failures to `err`, and returns its exit status.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "cli/cli_support.h"

namespace ovelan::cli {

// Writes the help of `command` (its usage, each option with its meaning and default, and the
// judges when it takes them) to `out`. Returns false, writing nothing, for an unknown command.
bool print_command_help(const std::string& command, std::ostream& out);

// Reads the folder (never writes) and reports cases, faults and each judge's verdict.
// 0: nothing found; 1: problems, every judge accepts; 2: a judge refuses or a read failed.
int run_check(const Arguments& a, std::ostream& out, std::ostream& err);

// Packs the folder's test data into an archive, verifies it and gives the judge's verdict.
// 0: done; 1: files left out; 2: a failure, a CRC mismatch or a judge refusing the archive.
int run_pack(const Arguments& a, std::ostream& out, std::ostream& err);

// Rewrites test files in place (line ends, final newline, trailing blanks).
// 0: done; 1: a file was passed over; 2: a file could not be rewritten.
int run_fix(const Arguments& a, std::ostream& out, std::ostream& err);

// ovelan build (args: the command first): makes the problem's data from its ovelan.toml.
// 0: as expected; 1: the validator refused an input; 2: a fault of the file or a program that
// cannot be built or run; 130: interrupted; 64: usage.
int run_build_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// ovelan init [DIR]: writes a commented ovelan.toml and a generator, validator and solution,
// never over an existing file. 0: all written; 1: some existed; 2: a write failed; 64: usage.
int run_init_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace ovelan::cli
