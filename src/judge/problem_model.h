// A whole problem as judges see it: its cases in order (samples first), grouped into subtasks
// with scores and dependencies, its limits, and the programs that judge an output (checker) or
// talk to the solution (interactor). It is made from ovelan.toml, from a package another tool
// wrote (Polygon, Kattis or DOMjudge, Hydro), or from a folder's names alone; `pack --judge`
// writes it out in each judge's own terms. Plain data: readers fill it, writers read it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ovelan::judge {

// One case: its input and expected output as files of the problem's data (paths relative to
// the folder the model was read from, or entry names when read from an archive).
struct ProblemCase {
    std::string input;
    std::string answer;   // empty when the problem has no expected output for it
    bool sample = false;  // shown to contestants; judges that know samples get it as one
};

// How a subtask's score follows from its cases.
enum class ScoreRule {
    all_or_nothing,  // the score only when every case passes (the minimum of the cases)
    sum,             // the score shared out over the cases that pass
};

// A group of cases scored together. A case may belong to several subtasks.
struct Subtask {
    std::string name;                  // as the setter named it ("1", "small")
    double score = 0;                  // points of the whole subtask
    ScoreRule rule = ScoreRule::all_or_nothing;
    std::vector<std::size_t> cases;    // indices into ProblemModel::cases, in judging order
    std::vector<std::size_t> depends;  // indices into ProblemModel::subtasks, each earlier
};

// How an output is judged, or how the solution is talked to.
enum class ProgramStyle {
    none,     // no program: compare tokens (or bytes when `exact`)
    testlib,  // arguments input output answer; exit 0 accepts (interactor: input output [answer])
    kattis,   // arguments input answer feedback_dir, the output on standard input; exit 42 / 43
};

struct ProgramSource {
    ProgramStyle style = ProgramStyle::none;
    std::string source;   // the program's source or executable, relative like the cases
};

// What a solution is expected to do, by the names setters tag it with. Each stands for Kattis'
// permitted and required verdict sets (problem-package-format, its 2025-09.md format document, "Default
// directories"): every case must end in a permitted verdict, at least one in a required one.
enum class Expected {
    accepted,                // permitted AC
    wrong_answer,            // permitted AC WA, required WA
    time_limit,              // permitted AC TLE, required TLE
    memory_limit,            // permitted AC MLE, required MLE
    runtime_error,           // permitted AC RTE, required RTE
    rejected,                // permitted any, required any but AC
    time_limit_or_accepted,  // permitted AC TLE, nothing required (a solution near the limit)
};

// A solution besides the one that writes the answers, with what it is expected to do.
struct SolutionSource {
    std::string source;
    Expected expected = Expected::accepted;
    // Expectations of single subtasks (index into ProblemModel::subtasks) that differ from
    // `expected`; the subtask's cases are judged by them instead.
    std::vector<std::pair<std::size_t, Expected>> by_subtask;
};

struct ProblemModel {
    std::string name;                   // the problem's short name (the folder's when none given)
    std::int64_t time_limit_ms = 0;     // per case; 0 when not known
    std::int64_t memory_limit_mib = 0;  // 0 when not known
    std::vector<ProblemCase> cases;     // samples first, then in the order judges number them
    // Empty: the problem has no subtasks (each case scores alike), as for a plain folder.
    std::vector<Subtask> subtasks;
    ProgramSource checker;              // style none: compare tokens (bytes when exact_compare)
    bool exact_compare = false;
    ProgramSource interactor;           // style none: not interactive
    ProgramSource validator;            // style testlib (exit 0 accepts) or none
    std::string main_solution;          // the solution whose outputs are the answers; may be empty
    std::vector<SolutionSource> solutions;  // the others, in the order given
};

}  // namespace ovelan::judge
