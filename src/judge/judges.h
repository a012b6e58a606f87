// What each online judge makes of an archive: whether it takes it, which cases it sees and in
// what order, and if not, why and what `ovelan pack --judge` would do about it. Each rule is
// read from the judge's own documentation or source, cited at its function.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "judge/test_data.h"

namespace ovelan::judge {

// The judges known, in the order reports list them.
const std::vector<std::string>& known_judges();

// True when `name` is one of known_judges().
bool is_known_judge(const std::string& name);

// One entry of an archive (its name and unpacked size), in archive order.
using ArchiveEntry = DataFile;

struct JudgeVerdict {
    bool accepts = false;
    std::vector<std::string> order;  // the inputs of the cases it sees, in its order
    std::string reason;              // why it does not accept (empty when it does)
    std::string pack_fix;            // what pack --judge does about it; empty when it cannot help
    std::string config;              // the configuration file it also needs; empty when none
};

// The verdict of the judge `judge` (one of known_judges()) on an archive holding `entries` in
// this order; `archive_size` is the compressed size, 0 when not known. A judge that would
// upload the archive but see fewer cases than the paired cases in it does not accept it.
JudgeVerdict judge_archive(const std::string& judge, const std::vector<ArchiveEntry>& entries,
                           std::uint64_t archive_size);

}  // namespace ovelan::judge
