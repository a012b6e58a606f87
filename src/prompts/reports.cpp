#include "prompts/reports.h"

#include <cstdio>
#include <ostream>

#include "console/console.h"
#include "prompts/input.h"
#include "prompts/navigation.h"
#include "prompts/screens.h"
#include "text/texts.h"

namespace ovelan {

namespace {
bool g_file_failed = false;
}  // namespace

void record_file_failure() { g_file_failed = true; }
bool any_file_failed() { return g_file_failed; }

bool passes_confirmation(const std::string& word) {
    cls();
    console_out() << text::gate_prompt_before << word << text::gate_prompt_after << '\n';
    std::string answer = read_token();
    if (answer == word || answer == text::confirm_word_pinyin) {
        show_success_screen(text::gate_passed_body, text::gate_passed_title);
        return true;
    }
    show_failure_screen(text::restart_body, text::restart_title);
    return false;
}

std::string progress_line(int all, int now) {
    double percent = static_cast<double>(now) / static_cast<double>(all) * 100.0;
    char buffer[128];
    int length = std::snprintf(buffer, sizeof buffer, text::progress_format, now, percent);
    // The text is a few dozen bytes; a negative result would be a broken format string.
    if (length < 0) return std::string();
    return std::string(buffer, static_cast<std::size_t>(length) < sizeof buffer ? static_cast<std::size_t>(length)
                                                                                : sizeof buffer - 1);
}

void show_progress(int all, int index) {
    if (index % 5 == 0) write_over_line(progress_line(all, index));
}

std::string elapsed_line(std::int64_t ms, std::int64_t ms_for_seconds) {
    return std::string(text::report_time_before_ms) + std::to_string(ms) + text::report_time_before_s +
           std::to_string(static_cast<double>(ms_for_seconds) / 1000.0) + text::report_time_after_s;
}

void show_completion_report(std::int64_t started_ms) {
    cls();
    // Two readings, as the report has always taken them: the seconds come from the first.
    std::int64_t ms_for_seconds = elapsed_ms() - started_ms;
    std::int64_t ms = elapsed_ms() - started_ms;
    std::string line = elapsed_line(ms, ms_for_seconds);
    show_success_screen(text::report_body, text::report_title);
    console_out() << line << '\n';
    pause();
    go_to(Next::menu());
}

}  // namespace ovelan
