// ovelan.toml: the whole problem in one file (its limits, programs, samples, subtasks with their
// tests, and solutions with expected verdicts), read into the shared problem model plus what
// `ovelan build` needs to make each case. A pure function over the file's text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "judge/problem_model.h"

namespace ovelan::problem {

// The problem file's name at the root of a problem folder.
inline constexpr const char kProblemFileName[] = "ovelan.toml";

// A place in the problem file: 1-based line and column (0 when not known).
struct Place {
    std::size_t line = 0;
    std::size_t column = 0;
};

// A fault or warning of the problem file: where, the key concerned ("subtasks[2].depends",
// 1-based indices), and what is wrong in the user's words.
struct Diagnostic {
    Place place;
    std::string key;
    std::string message;
};

// How one case's input is made.
struct CaseRecipe {
    enum class Kind { command, copy, text } kind = Kind::command;
    std::vector<std::string> words;  // command: program and arguments with {seed} replaced
    std::string file;                // copy: the file, relative to the problem folder
    std::string text;                // text: the input itself
    std::string line;                // the test as written, for messages ("" for inline text)
    std::uint64_t seed = 0;          // the seed of this repeat of the line
    std::size_t repeat = 0;          // which repeat of its line, from 0
    Place place;                     // where the test stands in the file
};

// Kattis' time-limit factors (problem-package-format, its 2025-09.md format document, "Problem timing").
struct TimeRule {
    double ac_to_time_limit = 2.0;
    double time_limit_to_tle = 1.5;
    double time_resolution = 1.0;  // seconds
};

// What ovelan.toml says. model.time_limit_ms is 0 when the limit is "auto" (the default).
struct ProblemFile {
    judge::ProblemModel model;
    std::vector<CaseRecipe> recipes;  // one per model.cases, in the same order
    TimeRule time_rule;
    std::string salt;                 // mixed into every seed
    std::int64_t memory_limit_mib = 256;
    Place main_place, validator_place, checker_place, interactor_place;
    std::vector<Place> solution_places;  // one per model.solutions
    // Folders the compiler searches for included headers (such as testlib.h), relative to the
    // problem folder, each with its place in the file.
    std::vector<std::string> include_dirs;
    std::vector<Place> include_places;
};

// The names of a case's files as build writes them: _N.in and _N.out (N from 1).
std::string case_input_name(std::size_t number);
std::string case_answer_name(std::size_t number);

// Reads the text of a problem file into `file`. Returns true when it has no faults; otherwise
// false with each fault in `faults` (a TOML syntax error stops the reading there). Warnings
// (scores that do not sum to 100, a repeat without {seed}) go to `warnings` either way. Nothing
// outside the text is looked at: whether programs and copied files exist is the caller's part.
bool read_problem_file(const std::string& text, ProblemFile& file, std::vector<Diagnostic>& faults,
                       std::vector<Diagnostic>& warnings);

// Of `known`, the one nearest to `key` by edit distance when it is near enough to be a slip
// (at most a third of the longer one's length, at least 1); otherwise empty.
std::string nearest_key(const std::string& key, const std::vector<std::string>& known);

// "PATH:LINE:COLUMN: KEY: MESSAGE" (the place and key left out when unknown).
std::string diagnostic_line(const std::string& path, const Diagnostic& d);

}  // namespace ovelan::problem
