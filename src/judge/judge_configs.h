// The configuration files some judges need beside their data, as pure text builders shared by
// the verdicts (which show them) and pack (which writes them), so both give the same text.
// Each judge's builders are defined in its file of src/judge/judges/; the shared pieces in
// judge_configs.cpp.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "judge/judges.h"
#include "judge/test_data.h"

namespace ovelan::judge {

// The pairs a judge can number: each input whose name holds a digit, with the output of the
// same stem (.out, else .ans), in natural order of the inputs. sample.in/sample.out is none.
std::vector<TestCase> numbered_pairs(const std::vector<DataFile>& files);

// UOJ's names: input_pre N . input_suf and output_pre N . output_suf, N from 1.
struct UojScheme {
    std::string input_pre = "data", input_suf = "in", output_pre = "data", output_suf = "out";
};

// Finds the scheme the paired `cases` (in order) follow, case k named with k in decimal.
// Returns true and sets `scheme` when one does; otherwise sets `failing` to the first input
// that does not fit and `empty_prefix` when its prefix would be empty.
bool uoj_scheme_of(const std::vector<TestCase>& cases, UojScheme& scheme, std::string& failing,
                   bool& empty_prefix);

// Reads text piece by piece as UOJ's ncmp reads an answer: tokens separated by space, tab, CR
// or LF, each a signed 64-bit integer written as testlib's readLong takes it (an optional
// minus, digits, no leading zero, no "-0").
class NcmpReading {
public:
    void feed(const char* data, std::size_t n);
    // True when everything fed reads as integers (no token at all does too); ends the reading.
    bool integers();
    // True once a token fed is known not to be an integer, so the rest need not be read.
    bool refuted() const { return !integers_; }

private:
    void end_token();
    std::string token_;  // the token being read, up to 21 bytes (longer is no integer)
    bool token_too_long_ = false;
    bool integers_ = true;
};

// problem.conf with the builtin judger, `n_tests` cases and the context's limits (1 s and
// 256 MiB when not given; UOJ counts time in whole seconds); the builtin checker ncmp when the
// answers are integers, wcmp otherwise, and none (chk.cpp in the data) when a checker is given.
std::string uoj_config_text(const UojScheme& scheme, std::size_t n_tests, const JudgeContext& context,
                            std::size_t n_samples = 0);

// init.yml's `checker` entry for the context's testlib checker (DMOJ's `bridged`, the checker's
// file and testlib.h beside init.yml); empty when there is none.
std::string dmoj_checker_text(const JudgeContext& context);

// init.yml naming the archive and listing each (input, output) case with 1 point, keys sorted
// as the site writes them.
std::string dmoj_init_text(const std::vector<std::pair<std::string, std::string>>& cases,
                           const JudgeContext& context);

// problem.yaml with the folder's name and the limits given (none when not given).
std::string domjudge_problem_yaml(const JudgeContext& context);

// The problem.yaml of a Kattis 2025-09 package for `context`: problem_format_version, the
// problem's name, a uuid made from the name (the same name, the same uuid), type scoring when
// `scoring`, and the limits given.
std::string kattis_problem_yaml(const JudgeContext& context, bool scoring);

// Hydro's config.yaml with the limits given (`time` in ms, `memory` in MiB); empty when
// neither was given.
std::string hydro_config_yaml(const JudgeContext& context);

// A score as YAML and JSON read a number: 40, 33.5 (at most 6 significant digits).
std::string score_text(double score);

// `k` with leading zeros to the width of `last` (3 of 12 is "03"), so names sort as numbers.
std::string zero_padded(std::size_t k, std::size_t last);

// `s` as a YAML scalar: plain when that reads back as the same string, else double-quoted.
std::string yaml_scalar(const std::string& s);

}  // namespace ovelan::judge
