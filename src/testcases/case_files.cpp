#include "testcases/case_files.h"

#include <cerrno>
#include <fstream>
#include <istream>
#include <ostream>
#include <system_error>

#include "console/console.h"
#include "console/files.h"
#include "prompts/input.h"
#include "prompts/navigation.h"
#include "prompts/screens.h"
#include "text/texts.h"

namespace ovelan {

std::string in_file_name(int n) { return "_" + std::to_string(n) + ".in"; }
std::string out_file_name(int n) { return "_" + std::to_string(n) + ".out"; }

std::string system_reason(int error_number) {
    if (error_number == 0) return text::file_failed_unknown;
    return std::generic_category().message(error_number);
}

void note_failure(FileFailures& failures, const std::string& name, const std::string& reason) {
    if (failures.count == 0) failures.reason = reason;
    if (failures.first_names.size() < kFailureNamesShown) failures.first_names.push_back(name);
    ++failures.count;
}

std::string write_failure_body(const std::string& name, const std::string& reason) {
    return std::string(text::file_failed_file) + name + text::file_failed_not + text::file_failed_write +
           text::file_failed_reason + reason;
}

std::string failures_body(const char* verb, const FileFailures& failures) {
    std::string body = std::string(text::file_failed_total) + std::to_string(failures.count) +
                       text::file_failed_files + text::file_failed_not + verb + text::file_failed_list;
    for (std::size_t i = 0; i < failures.first_names.size(); ++i) {
        if (i > 0) body += text::file_failed_separator;
        body += failures.first_names[i];
    }
    if (static_cast<std::size_t>(failures.count) > failures.first_names.size()) body += text::file_failed_more;
    return body + text::file_failed_reason + failures.reason;
}

void file_failure_screen(const std::string& body) {
    not_ok(body, text::file_failed_title);
    to_start(false);
}

namespace {

[[noreturn]] void write_failed(const std::string& name, int error_number) {
    file_failure_screen(write_failure_body(name, system_reason(error_number)));
}

// Opens `name` for writing; a failure shows the failure screen with the system's reason.
void open_case_file(std::ofstream& file, const std::string& name) {
    if (int error = open_for_writing(file, name)) write_failed(name, error);
}

// Copies `count` typed lines into `file`; a failed write shows the failure screen at once.
void copy_case_lines(std::ofstream& file, const std::string& name, int count) {
    errno = 0;
    if (!copy_lines(*file.rdbuf(), count)) {
        file.setstate(std::ios::badbit);
        write_failed(name, errno);
    }
}

// Closes `file`, flushing it; a failure shows the failure screen.
void close_case_file(std::ofstream& file, const std::string& name) {
    errno = 0;
    file.close();
    if (file.fail()) write_failed(name, errno);
}

// One block of r: the file `name`, its line-count prompt (when not single-line) and line prompt.
void fill_block(const std::string& name, int nn, bool single_line, bool discard_before_single,
                const char* count_prompt, const char* line_prompt) {
    // The stream's own buffer is enough: pasted blocks reach it in spans that it writes through.
    std::ofstream file;
    open_case_file(file, name);
    std::ostream& out = console_out();
    int lines = 1;
    if (!single_line) {
        out << text::case_prompt_before << nn << count_prompt << '\n';
        lines = cin_n_check_n();
    }
    out << text::case_prompt_before << nn << line_prompt << '\n';
    if (!single_line || discard_before_single) discard_char();
    copy_case_lines(file, name, lines);
    close_case_file(file, name);
}

}  // namespace

void r(int nn, bool in_hangshu_dengyu1, bool out_hangshu_dengyu1) {
    fill_block(in_file_name(nn), nn, in_hangshu_dengyu1, nn == 1, text::case_prompt_in_count,
               text::case_prompt_in);
    fill_block(out_file_name(nn), nn, out_hangshu_dengyu1, false, text::case_prompt_out_count,
               text::case_prompt_out);
}

}  // namespace ovelan
