#include "testcases/file_modes.h"

#include <cerrno>
#include <ostream>

#include "console/console.h"
#include "console/files.h"
#include "prompts/input.h"
#include "prompts/navigation.h"
#include "prompts/reports.h"
#include "prompts/screens.h"
#include "testcases/case_files.h"
#include "text/texts.h"

namespace ovelan {

namespace {

// The gate, and mode `mode` again from its first prompt when it is refused.
void confirm_or_restart(Mode mode) {
    if (!passes_confirmation(text::confirm_word)) go_to(Next::restart(mode));
}

// One yes/no answer of fill mode: "1" is true, "0" false; any other word restarts the mode.
bool read_single_line_answer() {
    std::string answer = read_token();
    if (answer == text::answer_yes) return true;
    if (answer == text::answer_no) return false;
    cls();
    show_failure_screen(text::restart_body, text::restart_title);
    go_to(Next::restart(Mode::fill));
}

// Reads the line count of a shared text, the one character after it and that many lines; every
// line is kept with a "\n", which the text-mode streams turn into the platform's line end.
std::string read_shared_text(const char* count_prompt, const char* text_prompt) {
    cls();
    console_out() << count_prompt << '\n';
    int line_count = read_count_or_menu();
    discard_char();
    console_out() << text_prompt << '\n';
    std::string shared_text;
    for (int i = 0; i < line_count; ++i) {
        shared_text += read_line();
        shared_text += '\n';
    }
    return shared_text;
}

// Writes `content` whole into the file named by name_of(i + 1) for every case of the range, one
// file open at a time, with the progress line after cases 1, 6, 11 and so on.
template <typename NameOf>
void write_every_case(int count, NameOf name_of, const std::string& content, FileFailures& failures) {
    CaseFile file;  // opened and closed for each file in turn
    for (int i = 0; i < count; ++i) {
        std::string name = name_of(i + 1);
        int error = file.open(name);
        if (error == 0) {
            file.contents().sputn(content.data(), static_cast<std::streamsize>(content.size()));
            error = file.close();  // a failed write is reported here as well
        }
        if (error != 0) note_failure(failures, name, system_reason(error));
        show_progress(count, i);
    }
}

// Creates or truncates `name`; a failure is recorded.
void empty_file(const std::string& name, CaseFile& file, FileFailures& failures) {
    if (int error = file.open(name)) note_failure(failures, name, system_reason(error));
}

// Deletes `name`: a missing file is passed over, any other failure is recorded (a folder of
// that name is never deleted).
void delete_case_file(const std::string& name, FileFailures& failures) {
    int error = delete_file(name);
    if (error != 0 && error != ENOENT) note_failure(failures, name, system_reason(error));
}

// The end of a mode that handled many files: the completion report, or the failure screen when
// any file could not be handled.
[[noreturn]] void finish(std::int64_t started_ms, const char* verb, const FileFailures& failures) {
    if (failures.count > 0) file_failure_screen(failures_body(verb, failures));
    show_completion_report(started_ms);
}

}  // namespace

void fill_mode() {
    cls();
    set_screen_title(text::title_fill);
    std::int64_t started_ms = elapsed_ms();
    std::ostream& out = console_out();
    out << text::fill_intro << '\n' << text::fill_settings << "\n\n" << text::fill_ask_count << '\n';
    int case_count = read_count_or_menu();
    CaseLayout layout;
    out << text::fill_ask_in_single << '\n';
    layout.input_is_one_line = read_single_line_answer();
    out << text::fill_ask_out_single << '\n';
    layout.output_is_one_line = read_single_line_answer();
    cls();
    confirm_or_restart(Mode::fill);
    FileFailures failures;
    for (int i = 0; i < case_count; ++i) {
        fill_case(i + 1, layout, failures);
        show_progress(case_count, i);
    }
    if (failures.count == 1) file_failure_screen(write_failure_body(failures.first_names.front(), failures.reason));
    finish(started_ms, text::file_failed_write, failures);
}

void clear_mode() {
    cls();
    set_screen_title(text::title_clear);
    std::ostream& out = console_out();
    out << text::clear_intro << '\n' << text::clear_ask_count << '\n' << text::clear_note << '\n';
    print_warning_line(text::clear_warning);
    int count = read_count_or_menu();
    cls();
    confirm_or_restart(Mode::clear);
    cls();
    out << text::clear_working << std::flush;  // seen before the files are touched
    std::int64_t started_ms = elapsed_ms();
    FileFailures failures;
    CaseFile input_file;
    CaseFile output_file;
    for (int i = 0; i < count; ++i) {
        empty_file(in_file_name(i + 1), input_file, failures);
        empty_file(out_file_name(i + 1), output_file, failures);
        input_file.close();
        output_file.close();
        show_progress(count, i);
    }
    finish(started_ms, text::file_failed_empty, failures);
}

void uniform_fill_mode() {
    cls();
    set_screen_title(text::title_uniform);
    std::int64_t started_ms = elapsed_ms();
    console_out() << text::uniform_intro << '\n' << text::uniform_ask_count << '\n';
    int count = read_count_or_menu();
    cls();
    confirm_or_restart(Mode::uniform_fill);
    FileFailures failures;
    std::string shared_text = read_shared_text(text::uniform_ask_in_lines, text::uniform_ask_in);
    cls();
    console_out() << text::uniform_writing_in << std::flush;  // seen before the files are written
    write_every_case(count, in_file_name, shared_text, failures);
    shared_text = read_shared_text(text::uniform_ask_out_lines, text::uniform_ask_out);
    cls();
    console_out() << text::uniform_writing_out << std::flush;
    write_every_case(count, out_file_name, shared_text, failures);
    finish(started_ms, text::file_failed_write, failures);
}

void delete_mode() {
    cls();
    set_window_title(std::string(text::product_title) + text::version + text::title_delete_suffix);
    std::ostream& out = console_out();
    out << text::delete_intro << '\n' << text::delete_ask_count << '\n';
    print_warning_line(text::delete_warning);
    int count = read_count_or_menu();
    cls();
    std::int64_t started_ms = elapsed_ms();
    confirm_or_restart(Mode::delete_files);
    cls();
    out << text::delete_working << '\n' << text::delete_range_before << count << text::delete_range_after << std::endl;
    FileFailures failures;
    for (int i = 0; i < count; ++i) {
        delete_case_file(in_file_name(i + 1), failures);
        delete_case_file(out_file_name(i + 1), failures);
        show_progress(count, i);
    }
    finish(started_ms, text::file_failed_delete, failures);
}

}  // namespace ovelan
