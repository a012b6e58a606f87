// Test cases as the folder's file names show them: which file is an input or an output, the
// case number a name holds, and how inputs and outputs pair up. Pure functions over names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ovelan::judge {

// What a test-data file is, by its extension in any letter case.
enum class DataKind { input, output_out, output_ans, other };

// `s` with the ASCII capitals made small (other bytes as they are).
std::string lower_ascii(std::string s);

// The kind of `name` from the text after its last dot: in, out, ans (any letter case) or other.
DataKind data_kind(const std::string& name);

// True when `name` is a hidden temporary file of Ovelan's own that an Ovelan killed outright
// (SIGKILL, a power cut) left beside a target: a run's output, `.TARGET.PID.N.tmp` (TARGET
// possibly cut short), or a replaced file's, `.NAME.XXXXXX` (six letters or digits) where NAME
// is a test-data file (.in, .out, .ans) or an archive (.zip).
bool is_leftover_temporary(const std::string& name);

// `name` without its last dot and what follows (the whole name when it has no dot).
std::string stem_of(const std::string& name);

// The runs of ASCII digits in `name`, in order, each as a number (saturating at 10^18).
std::vector<std::uint64_t> digit_runs(const std::string& name);

// The runs of ASCII digits in `name`, in order, each as its number's decimal digits without
// leading zeros ("0" for zero), exact at any length.
std::vector<std::string> digit_strings(const std::string& name);

// Compares two numbers written as decimal digits (leading zeros allowed) by value, at any
// length: negative, zero or positive as `a` is less than, equal to or greater than `b`.
int compare_numbers(const std::string& a, const std::string& b);

// The number after `n` (decimal digits without leading zeros): "9" gives "10".
std::string next_number(std::string n);

// True when `a` comes before `b` in natural order: the digit runs compared as numbers (exact
// at any length), in turn, then the names byte by byte (so _2 comes before _10).
bool natural_less(const std::string& a, const std::string& b);

// A file of the folder, as listed.
struct DataFile {
    std::string name;
    std::uint64_t size = 0;
};

// One test case: an .in file whose name holds exactly one run of digits.
struct TestCase {
    std::string number;         // its decimal digits without leading zeros (digit_strings)
    std::string input;
    std::string output;         // the .out (preferred) or .ans of the same stem; empty when none
    std::uint64_t input_size = 0;
};

// A fault of the folder's cases, of these kinds: missing-output, missing-input, two-outputs,
// gap (with a number instead of a file), empty-input, empty-output (an empty .out or .ans of a
// case), repeated-number (an input whose number an earlier input already has, as 01.in after
// 1.in), duplicate-input, and no-number or several-numbers (an input that is no case for that
// reason, and each output of its stem).
struct CaseProblem {
    std::string kind;
    std::string file;    // empty for a gap
    std::string number;  // the missing number of a gap, the number of a repeated one
};

// The cases among `files` (names of any kind; others are ignored) in natural order of their
// inputs, and the problems of pairing, numbering and empty files. An input whose name has no
// or several runs of digits is no case and is reported with its outputs; its missing output is
// still reported. A gap is a
// number missing between 1 (0 when a case 0 exists) and the largest (at most 100 reported).
void find_cases(const std::vector<DataFile>& files, std::vector<TestCase>& cases,
                std::vector<CaseProblem>& problems);

// True when `names` (a folder's top-level files or an archive's entries) hold problem.yaml or
// domjudge-problem.ini: a problem package, whose cases are in data/sample/ and data/secret/.
bool is_problem_package(const std::vector<std::string>& names);

// The cases of a problem package as DOMjudge's importer reads them: each X.in under
// data/sample/, then under data/secret/ (at any depth), that has X.ans beside it, each folder's
// in string order, numbered from 1 in that order; and the problems: an .in without its .ans
// (missing-output), an .ans without its .in (missing-input), empty inputs and answers. Other
// names are ignored.
void find_package_cases(const std::vector<DataFile>& files, std::vector<TestCase>& cases,
                        std::vector<CaseProblem>& problems);

}  // namespace ovelan::judge
