// Test-case files: their names, the per-case filler, and the failure screen that names the
// files a mode could not write, empty or delete.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace ovelan {

// "_N.in": the input file of test case n (n >= 1, plain decimal), relative to the working folder.
std::string in_file_name(int n);
// "_N.out": the output file of test case n.
std::string out_file_name(int n);

// The system's wording for an error number from the files facility; "未知错误" for 0 (a
// failure the system did not explain).
std::string system_reason(int error_number);

// The files a mode could not handle: how many in all, the first few names and the reason the
// first one gave.
struct FileFailures {
    int count = 0;
    std::vector<std::string> first_names;
    std::string reason;
};

// How many names the failure screen lists before it says "等".
inline constexpr std::size_t kFailureNamesShown = 3;

// Records that `name` failed for `reason`; keeps the first few names, as they can be shown
// (printable_name), and the first reason.
void note_failure(FileFailures& failures, const std::string& name, const std::string& reason);

// The failure screen's body for one file: "文件<name>未能写入，原因：<reason>"; `name` as shown.
std::string write_failure_body(const std::string& name, const std::string& reason);

// The failure screen's body for several files: "共<n>个文件未能<verb>：<a>、<b>、<c>等，原因：<reason>";
// 等 only when more files failed than are named.
std::string failures_body(const char* verb, const FileFailures& failures);

// Shows the failure screen 操作失败:<body>, records the failure for the exit status and goes to
// the menu. Never returns.
[[noreturn]] void file_failure_screen(const std::string& body);

// Which files of a fill hold exactly one line, so that their line count is not asked.
struct CaseLayout {
    bool input_is_one_line = false;
    bool output_is_one_line = false;
};

// Fills test case `case_number`: _N.in, then _N.out, asking each file's line count unless the
// layout says it is one line. Each multi-line block first discards one character (the line end
// after the count); a one-line input discards one only for case 1 (the line end after the
// confirmation word). A file that cannot be opened, written, flushed or closed is recorded in
// `failures`; its prompts and reads still run and its lines are read and dropped, so what is
// typed for a case is never taken for anything else. A rejected line count leaves that file
// empty and goes to the menu.
void fill_case(int case_number, CaseLayout layout, FileFailures& failures);

}  // namespace ovelan
