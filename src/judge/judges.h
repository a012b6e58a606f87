// What each online judge makes of an archive: whether it takes it, which cases it sees and in
// what order, and if not, why and what `ovelan pack --judge` would do about it. Each rule
// follows the judge's own code (or, where there is none, its documentation), cited in the
// judge's file of src/judge/judges/; judges.cpp holds the table of judges and the dispatch.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "judge/subtask_plans.h"
#include "judge/test_data.h"

namespace ovelan::judge {

// The judges known, in the order reports list them.
const std::vector<std::string>& known_judges();

// True when `name` is one of known_judges().
bool is_known_judge(const std::string& name);

// Where the rule of `judge` (one of known_judges()) comes from, one line for the help text:
// the judge's repository and files, or its documentation where it publishes no code.
const char* judge_source(const std::string& judge);

// One entry of an archive (its name and unpacked size), in archive order.
using ArchiveEntry = DataFile;

// A reason or a warning: a stable code for scripts and a text for people. A remark tells how
// the judge takes the data (LibreOJ's upload file by file) and says nothing against it.
struct JudgeNote {
    std::string code;
    std::string text;
    bool remark = false;
};

// A configuration file the judge needs: its name and full text. `file` is empty when none.
struct JudgeConfig {
    std::string file;
    std::string text;
};

struct JudgeVerdict {
    bool accepts = false;
    std::vector<std::string> order;   // the inputs of the cases it sees, in its order
    std::string reason;               // why it does not accept (empty when it does)
    std::string reason_code;          // the reason's stable code (empty when it accepts)
    std::vector<JudgeNote> warnings;  // limits passed and remarks that do not refuse the data
    std::string pack_fix;             // what pack --judge does about it; empty when it cannot help
    JudgeConfig config;               // the configuration file it also needs
};

// True when `v` accepts the archive with a warning that is more than a remark: the data may
// fail on the judge (a limit an administrator's setting lifts, data judged otherwise than meant).
bool accepts_with_warning(const JudgeVerdict& v);

// What the verdict depends on besides the archive's entries.
struct JudgeContext {
    std::string problem_name;           // the folder's name (DOMjudge's problem.yaml)
    std::string archive_name = "data.zip";
    std::uint64_t archive_size = 0;     // compressed size, 0 when not known
    std::uint64_t time_limit_ms = 0;    // per case; 0 when not given
    std::uint64_t memory_limit_mb = 0;  // 0 when not given
    // Every answer of the cases is whitespace-separated integers as UOJ's ncmp reads them
    // (NcmpReading in judge_configs.h); false when not known.
    bool answers_are_integers = false;
    // The checker's source given to pack (--checker, or the problem file's checker), packed as
    // the judge's checker file; its style and file name as the problem file gives them.
    bool checker_given = false;
    std::string checker_source;
    std::string checker_name = "chk.cpp";
    ProgramStyle checker_style = ProgramStyle::testlib;
    // testlib.h found beside the problem's checker (empty when none): DMOJ compiles the checker
    // from the files beside init.yml, so it goes there too.
    std::string testlib_header;
    // In a problem folder: its subtasks as this judge gets them (plan_subtasks), with the names
    // of each planned case's input and answer in the folder, one per subtask_plan.case_order.
    SubtaskPlan subtask_plan;
    std::vector<std::pair<std::string, std::string>> planned_files;
    // Configuration files written into the archive or beside it by pack, by name; a judge
    // reads its cases from its own file when present.
    std::map<std::string, std::string> configs;
};

// The verdict of the judge `judge` (one of known_judges()) on an archive holding `entries` in
// this order. A judge that would upload the archive but see fewer cases than the paired cases
// in it does not accept it.
JudgeVerdict judge_archive(const std::string& judge, const std::vector<ArchiveEntry>& entries,
                           const JudgeContext& context = {});

// How `pack --judge` lays out a folder's files for a judge.
struct PackLayout {
    struct File {
        std::string name;        // in the folder
        std::string entry_name;  // in the archive
    };
    std::vector<File> files;                  // in archive order
    std::vector<JudgeConfig> generated;       // text entries written into the archive after the files
    std::vector<JudgeConfig> beside;          // files written beside the archive (DMOJ's init.yml, its checker)
    std::string setting;                      // what the setter enters in the judge's own editor (LibreOJ's
                                              // judge info, QDUOJ's case scores); empty when none
    std::vector<std::string> left_out;        // the folder's test-data files not packed, natural order
    bool renamed_for_encoding = false;        // DMOJ: names not UTF-8 made every case k.in/k.out
};

// The layout for `judge` (empty: no judge, the cases as they are) of `files`: only paired cases
// (an input whose name holds one run of digits with one output), in natural order, each name
// at most once in the archive; the judge's renames and generated configuration files.
PackLayout pack_layout(const std::string& judge, const std::vector<DataFile>& files,
                       const JudgeContext& context);

// True when `pack --judge JUDGE` over `files` would write an archive the judge accepts: the
// layout packs something, and the judge's verdict on the entries and configuration files it
// would write is an acceptance (the archive's compressed size is not known here).
bool pack_accepted(const std::string& judge, const std::vector<DataFile>& files, JudgeContext context);

// The judge's verdict on what `pack --judge JUDGE` over `files` would write (as pack_accepted
// sees it); a refusal when the layout packs nothing.
JudgeVerdict packed_verdict(const std::string& judge, const std::vector<DataFile>& files, JudgeContext context);

// Whether `judge`'s package carries a checker of `style` written in the file `source`: Hydro
// any; UOJ a C++ testlib checker (chk.cpp); DMOJ a testlib one (`bridged`, in any language it
// knows by the ending); DOMjudge and Kattis one of Kattis' protocol (output_validators/,
// output_validator/); LibreOJ a testlib one in C++ or Python; QDUOJ and Luogu none (set in the
// problem's form); false for a name that is no judge.
bool checker_travels(const std::string& judge, ProgramStyle style, const std::string& source);

// The identifier DOMjudge gives a problem uploaded as `archive_name`: the name without a final
// ".zip", keeping only ASCII letters, digits, '-' and '_'; empty when nothing is left (DOMjudge
// then refuses the upload).
std::string domjudge_identifier(const std::string& archive_name);

// The archive pack writes for DOMjudge by default for the folder named `folder`: the folder's
// identifier with ".zip", or problem.zip when the folder's name leaves none.
std::string domjudge_archive_name(const std::string& folder);

// Reads a time limit ("2", "1.5s", "500ms") as milliseconds; false when it is not one.
bool parse_time_limit(const std::string& text, std::uint64_t& ms);

// Reads a memory limit ("256", "256m", "512MB", "1g") as MiB; false when it is not one.
bool parse_memory_limit(const std::string& text, std::uint64_t& mb);

}  // namespace ovelan::judge
