// Reading testlib's test overview log.
#include "problem/validator_bounds.h"

namespace ovelan::problem {

namespace {

// The quoted name at `at` (just past its opening quote); `at` is left after the closing quote.
bool quoted(const std::string& line, std::size_t& at, std::string& name) {
    const std::size_t close = line.find('"', at);
    if (close == std::string::npos) return false;
    name = line.substr(at, close - at);
    at = close + 1;
    return true;
}

}  // namespace

void merge_overview_log(const std::string& log, std::map<std::string, VariableBounds>& bounds) {
    std::size_t begin = 0;
    while (begin < log.size()) {
        std::size_t end = log.find('\n', begin);
        if (end == std::string::npos) end = log.size();
        std::string line = log.substr(begin, end - begin);
        begin = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string name;
        const std::string constant = "constant-bounds \"";
        if (line.rfind("\"", 0) == 0) {
            std::size_t at = 1;
            if (!quoted(line, at, name)) continue;
            VariableBounds& b = bounds[name];
            b.min_hit = b.min_hit || line.find(" min-value-hit", at) != std::string::npos;
            b.max_hit = b.max_hit || line.find(" max-value-hit", at) != std::string::npos;
        } else if (line.rfind(constant, 0) == 0) {
            std::size_t at = constant.size();
            if (!quoted(line, at, name) || at >= line.size() || line[at] != ':') continue;
            const std::string rest = line.substr(at + 1);
            const std::size_t space = rest.find(' ', 1);
            if (space == std::string::npos) continue;
            const std::string lower = rest.substr(1, space - 1), upper = rest.substr(space + 1);
            VariableBounds& b = bounds[name];
            b.lower = lower == "?" ? "" : lower;
            b.upper = upper == "?" ? "" : upper;
        }
    }
}

std::vector<MissedBound> missed_bounds(const std::map<std::string, VariableBounds>& bounds) {
    std::vector<MissedBound> missed;
    for (const bool maximum : {true, false}) {
        for (const auto& [name, b] : bounds) {
            if (maximum ? !b.max_hit : !b.min_hit) missed.push_back({name, maximum, maximum ? b.upper : b.lower});
        }
    }
    return missed;
}

}  // namespace ovelan::problem
