#include "testcases/file_modes.h"

#include <cerrno>
#include <fstream>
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
void confirm_or_restart(int mode) {
    if (!save_right__(text::confirm_word)) start(false, mode);
}

// One yes/no answer of fill mode: "1" is true, "0" false; any other word restarts the mode.
bool read_single_line_answer() {
    std::string s = read_token();
    if (s == text::answer_yes) return true;
    if (s == text::answer_no) return false;
    cls();
    not_ok(text::restart_body, text::restart_title);
    start(false, 1);
}

// Reads the line count of a shared text, the one character after it and that many lines; every
// line is kept with a "\n", which the text-mode streams turn into the platform's line end.
std::string read_shared_text(const char* count_prompt, const char* text_prompt) {
    cls();
    console_out() << count_prompt << '\n';
    int nn = cin_n_check_n();
    discard_char();
    console_out() << text_prompt << '\n';
    std::string ss;
    for (int i = 0; i < nn; ++i) {
        ss += read_line();
        ss += '\n';
    }
    return ss;
}

// Writes ss whole into the file named by name_of(i + 1) for every case of the range, one file
// open at a time, with the progress line after cases 1, 6, 11 and so on.
template <typename NameOf>
void write_every_case(int count, NameOf name_of, const std::string& ss, FileFailures& failures) {
    std::ofstream out;  // one stream, opened and closed for each file in turn
    for (int i = 0; i < count; ++i) {
        std::string aa = name_of(i + 1);
        int error = open_for_writing(out, aa);
        if (error == 0) {
            errno = 0;
            out.write(ss.data(), static_cast<std::streamsize>(ss.size()));
            out.close();
            if (out.fail()) error = errno != 0 ? errno : EIO;
        }
        if (error != 0) note_failure(failures, aa, system_reason(error));
        if (i % 5 == 0) out_for_5(count, i);
    }
}

// Creates or truncates `name`; a failure is recorded.
void empty_file(const std::string& name, std::ofstream& stream, FileFailures& failures) {
    if (int error = open_for_writing(stream, name)) note_failure(failures, name, system_reason(error));
}

// Deletes `name`: a missing file is passed over, any other failure is recorded (a folder of
// that name is never deleted).
void delete_case_file(const std::string& name, FileFailures& failures) {
    int error = delete_file(name);
    if (error != 0 && error != ENOENT) note_failure(failures, name, system_reason(error));
}

// The end of a mode that handled many files: the completion report, or the failure screen when
// any file could not be handled.
[[noreturn]] void finish(ll starttime, const char* verb, const FileFailures& failures) {
    if (failures.count > 0) file_failure_screen(failures_body(verb, failures));
    couttime(starttime);
}

}  // namespace

void fill_mode() {
    bool in_hangshu_dengyu1 = false;
    bool out_hangshu_dengyu1 = false;
    cls();
    title_set(text::title_fill);
    ll starttime = elapsed_ms();
    std::ostream& out = console_out();
    out << text::fill_intro << '\n' << text::fill_settings << "\n\n" << text::fill_ask_count << '\n';
    int n = cin_n_check_n();
    out << text::fill_ask_in_single << '\n';
    in_hangshu_dengyu1 = read_single_line_answer();
    out << text::fill_ask_out_single << '\n';
    out_hangshu_dengyu1 = read_single_line_answer();
    cls();
    confirm_or_restart(1);
    for (int i = 0; i < n; ++i) {
        r(i + 1, in_hangshu_dengyu1, out_hangshu_dengyu1);
        if (i % 5 == 0) out_for_5(n, i);
    }
    couttime(starttime);
}

void clear_mode() {
    cls();
    title_set(text::title_clear);
    std::ostream& out = console_out();
    out << text::clear_intro << '\n' << text::clear_ask_count << '\n' << text::clear_note << '\n';
    change_color("red");
    out << text::clear_warning << '\n';
    change_color("white");
    int count = cin_n_check_n();
    cls();
    confirm_or_restart(2);
    cls();
    out << text::clear_working;
    ll starttime = elapsed_ms();
    FileFailures failures;
    std::ofstream in_;
    std::ofstream out_;
    for (int i = 0; i < count; ++i) {
        empty_file(in_file_name(i + 1), in_, failures);
        empty_file(out_file_name(i + 1), out_, failures);
        in_.close();
        out_.close();
        if (i % 5 == 0) out_for_5(count, i);
    }
    finish(starttime, text::file_failed_empty, failures);
}

void uniform_fill_mode() {
    cls();
    title_set(text::title_uniform);
    ll starttime = elapsed_ms();
    console_out() << text::uniform_intro << '\n' << text::uniform_ask_count << '\n';
    int count = cin_n_check_n();
    cls();
    confirm_or_restart(3);
    FileFailures failures;
    std::string ss = read_shared_text(text::uniform_ask_in_lines, text::uniform_ask_in);
    cls();
    console_out() << text::uniform_writing_in;
    write_every_case(count, in_file_name, ss, failures);
    ss = read_shared_text(text::uniform_ask_out_lines, text::uniform_ask_out);
    cls();
    console_out() << text::uniform_writing_out;
    write_every_case(count, out_file_name, ss, failures);
    finish(starttime, text::file_failed_write, failures);
}

void delete_mode() {
    cls();
    set_window_title(std::string(text::product_title) + text::banbenghao + text::title_delete_suffix);
    std::ostream& out = console_out();
    out << text::delete_intro << '\n' << text::delete_ask_count << '\n';
    change_color("red");
    out << text::delete_warning << '\n';
    change_color("white");
    int count = cin_n_check_n();
    cls();
    ll starttime = elapsed_ms();
    confirm_or_restart(4);
    cls();
    out << text::delete_working << '\n'
        << text::delete_range_before << count << text::delete_range_after << '\n';
    FileFailures failures;
    for (int i = 0; i < count; ++i) {
        delete_case_file(in_file_name(i + 1), failures);
        delete_case_file(out_file_name(i + 1), failures);
        if (i % 5 == 0) out_for_5(count, i);
    }
    finish(starttime, text::file_failed_delete, failures);
}

}  // namespace ovelan
