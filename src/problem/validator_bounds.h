// What a testlib validator says of the bounds its input reached, when run with
// --testOverviewLogFileName FILE: for every variable read with readInt(min, max, "name") (and
// the like), whether the input hit the minimum and the maximum, and the bounds when they were
// the same on every read. Merged over a subtask's cases, it tells which bound no case reaches.
// Format: MikeMirzayanov/testlib, testlib.h at 1e4e8a2 (Validator::writeTestOverviewLog):
//   "n": min-value-hit max-value-hit
//   constant-bounds "n": 1 200000
#pragma once

#include <map>
#include <string>
#include <vector>

namespace ovelan::problem {

// One variable's bounds over one or more inputs.
struct VariableBounds {
    bool min_hit = false;
    bool max_hit = false;
    std::string lower, upper;  // the constant bounds as written, or "" when they varied
};

// Reads an overview log into `bounds` (variables by name), merging with what is there: a bound
// counts as hit when any input hit it. Lines of other kinds are passed over.
void merge_overview_log(const std::string& log, std::map<std::string, VariableBounds>& bounds);

// A bound that no input reached.
struct MissedBound {
    std::string variable;
    bool maximum = true;  // false: the minimum
    std::string value;    // the constant bound, or "" when not known
};

// The bounds of `bounds` that were never hit, maxima first, each in name order.
std::vector<MissedBound> missed_bounds(const std::map<std::string, VariableBounds>& bounds);

}  // namespace ovelan::problem
