#include "prompts/reports.h"

#include <cstdio>
#include <ostream>

#include "prompts/input.h"
#include "prompts/navigation.h"
#include "prompts/screens.h"
#include "text/texts.h"

namespace ovelan {

bool save_right__(std::string word_out) {
    cls();
    console_out() << text::gate_prompt_before << word_out << text::gate_prompt_after << '\n';
    std::string answer = read_token();
    if (answer == word_out || answer == text::confirm_word_pinyin) {
        ok(text::gate_passed_body, text::gate_passed_title);
        return true;
    }
    not_ok(text::restart_body, text::restart_title);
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

void out_for_5(int all, int now) { console_out() << progress_line(all, now) << std::flush; }

std::string elapsed_line(ll seconds_elapsed, ll ms_elapsed) {
    return std::string(text::report_time_before_ms) + std::to_string(ms_elapsed) + text::report_time_before_s +
           std::to_string(static_cast<double>(seconds_elapsed) / 1000.0) + text::report_time_after_s;
}

void couttime(ll starttime) {
    cls();
    ll seconds_elapsed = elapsed_ms() - starttime;
    ll ms_elapsed = elapsed_ms() - starttime;
    std::string line = elapsed_line(seconds_elapsed, ms_elapsed);
    ok(text::report_body, text::report_title);
    console_out() << line << '\n';
    pause();
    to_start(false);
}

}  // namespace ovelan
