// The result of `ovelan check` and its two forms: a short report in the tool's language and
// one JSON object.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "judge/judges.h"
#include "judge/package_readers.h"
#include "judge/subtask_plans.h"
#include "judge/test_data.h"

namespace ovelan::judge {

// One problem found: a kind of test_data.h (CaseProblem) or text_faults.h (TextFault).
// Besides those, `unreadable`: a file that could not be read, with the system's reason.
struct Problem {
    std::string kind;
    std::string file;          // empty for a gap
    std::uint64_t line = 0;    // the first line of a text fault; 0 for the others
    std::string number;        // the missing number of a gap, the number of a repeated one
    std::string reason;        // why an unreadable file could not be read
    std::string same_as = {};  // the earlier input a duplicate input repeats
};

struct CheckResult {
    std::vector<TestCase> cases;
    std::vector<Problem> problems;
    std::vector<std::pair<std::string, JudgeVerdict>> judges;  // in the order asked
    bool judges_named = false;  // judges were asked for by name (--judge)
    std::string dir_argument;   // DIR as given on the command line; empty when none was
    bool from_archive = false;  // the entries of an archive were checked, not a folder
    bool package = false;       // a problem package: its cases are in folders fix and pack do not read
    std::set<std::string> packs_accepted;  // judges whose pack --judge would write an accepted archive
    // In a problem folder (ovelan.toml) or a package: what each judge cannot express of its
    // subtasks, in the order asked; empty when the folder holds neither.
    std::vector<std::pair<std::string, std::vector<SubtaskLoss>>> subtask_losses;
    std::string subtasks_from;  // the file the subtasks were read from ("ovelan.toml", "problem.xml")
    // In a package another tool wrote: its files that no command takes, with the reason (paths
    // as under DIR or in the archive).
    std::vector<NotTaken> not_taken;
};

// 2 when a judge asked for by name does not accept or a file could not be read, else 1 when
// a problem was found, a judge asked for by name accepts with a warning, or a package's file
// looks like data left out by mistake (an input without answer, a file in the tests' folder
// that is no case), else 0. Judges
// listed without being asked for never change the status.
int check_status(const CheckResult& result);

// One judge's verdict as a JSON object: {"accepts", "cases", "order"} or {"accepts", "reason":
// {"code", "text"}, "pack"}, with "warnings": [{"code", "text"}] and "config": {"file", "text"}.
std::string verdict_json(const JudgeVerdict& v);

// One judge's verdict as lines of the human report: accepts with its order, or why not and
// what pack would do; its warnings; the configuration file it needs, with its full text when
// `full_config` (a judge asked for by name), else its name only.
std::string verdict_text(const std::string& name, const JudgeVerdict& v, bool full_config);

// The JSON object: {"cases": [...], "problems": [...], "judges": {...}} and a line end.
std::string check_json(const CheckResult& result);

// The code and the text of a loss ("dependencies-copied", …).
const char* subtask_loss_code(SubtaskLoss loss);
const char* subtask_loss_text(SubtaskLoss loss);

// The human report: cases, problems and each judge's verdict, one item a line; names are shown
// with control characters escaped (printable_name).
std::string check_text(const CheckResult& result);

// A package's files not taken, one line per reason naming them (printable); empty for none.
std::string not_taken_text(const std::vector<NotTaken>& files);

// `s` as a JSON string literal, quotes included; control characters escaped, and each byte
// that is not part of valid UTF-8 written as U+FFFD, so the result is always valid JSON.
std::string json_string(const std::string& s);

// True when `s` is valid UTF-8.
bool is_utf8(const std::string& s);

}  // namespace ovelan::judge
