#include "testcases/case_files.h"

#include <cerrno>
#include <istream>
#include <ostream>
#include <streambuf>
#include <system_error>

#include "console/console.h"
#include "console/files.h"
#include "prompts/input.h"
#include "prompts/navigation.h"
#include "prompts/reports.h"
#include "prompts/screens.h"
#include "text/printable.h"
#include "text/texts.h"

namespace ovelan {

std::string in_file_name(int n) { return "_" + std::to_string(n) + ".in"; }
std::string out_file_name(int n) { return "_" + std::to_string(n) + ".out"; }

std::string system_reason(int error_number) {
    if (error_number == 0) return text::file_failed_unknown;
    if (error_number == kNotRegularFile) return text::file_failed_not_regular;
    return std::generic_category().message(error_number);
}

void note_failure(FileFailures& failures, const std::string& name, const std::string& reason) {
    if (failures.count == 0) failures.reason = reason;
    if (failures.first_names.size() < kFailureNamesShown) failures.first_names.push_back(printable_name(name));
    ++failures.count;
}

std::string write_failure_body(const std::string& name, const std::string& reason) {
    return std::string(text::file_failed_file) + name + text::file_failed_not + text::file_failed_write +
           text::file_failed_reason + reason;
}

std::string failures_body(const char* verb, const FileFailures& failures) {
    std::string body = std::string(text::file_failed_total) + std::to_string(failures.count) + text::file_failed_files +
                       text::file_failed_not + verb + text::file_failed_list;
    for (std::size_t i = 0; i < failures.first_names.size(); ++i) {
        if (i > 0) body += text::file_failed_separator;
        body += failures.first_names[i];
    }
    if (static_cast<std::size_t>(failures.count) > failures.first_names.size()) body += text::file_failed_more;
    return body + text::file_failed_reason + failures.reason;
}

void file_failure_screen(const std::string& body) {
    record_file_failure();
    show_failure_screen(body, text::file_failed_title);
    go_to(Next::menu());
}

namespace {

// Takes bytes and keeps none: where the lines of a file that cannot be written go.
class DropSink : public std::streambuf {
protected:
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// One file of a case: the file `name`, its line-count prompt (unless one line) and line prompt,
// then its lines. A failure is recorded, and the lines are still read.
void fill_file(const std::string& name, int case_number, bool one_line, bool discard_before_one_line,
               const char* count_prompt, const char* line_prompt, FileFailures& failures) {
    CaseFile file;
    int error = file.open(name);
    std::ostream& out = console_out();
    int lines = 1;
    if (!one_line) {
        out << text::case_prompt_before << case_number << count_prompt << '\n';
        lines = read_count_or_menu();
    }
    out << text::case_prompt_before << case_number << line_prompt << '\n';
    if (!one_line || discard_before_one_line) discard_char();
    DropSink dropped;
    // The file keeps the first write or flush that failed, and close() reports it.
    copy_lines(error == 0 ? file.contents() : dropped, lines);
    if (error == 0) error = file.close();
    if (error != 0) note_failure(failures, name, system_reason(error));
}

}  // namespace

void fill_case(int case_number, CaseLayout layout, FileFailures& failures) {
    fill_file(in_file_name(case_number), case_number, layout.input_is_one_line, case_number == 1,
              text::case_prompt_in_count, text::case_prompt_in, failures);
    fill_file(out_file_name(case_number), case_number, layout.output_is_one_line, false, text::case_prompt_out_count,
              text::case_prompt_out, failures);
}

}  // namespace ovelan
