#include "prompts/screens.h"

#include <ostream>
#include <stdexcept>

#include "console/console.h"
#include "prompts/input.h"
#include "prompts/navigation.h"
#include "text/texts.h"

namespace ovelan {

bool check_string_is_num(const std::string& s) {
    for (char c : s) {
        if (static_cast<unsigned>(static_cast<signed char>(c) - 48) > 9u) return false;
    }
    return true;
}

int parse_number(const std::string& token) {
    if (token.empty() || !check_string_is_num(token)) return -1;
    try {
        return std::stoi(token, nullptr, 10);
    } catch (const std::out_of_range&) {
        return -1;
    }
}

int cin_n_check_n(int status_at_end) {
    int value = parse_number(read_token(status_at_end));
    if (value == -1) {
        title_set(text::title_invalid);
        not_ok(text::input_invalid, text::input_error);
        to_start(false);
    }
    return value;
}

void not_ok(std::string zhengwen, std::string biaoti) {
    cls();
    console_out() << biaoti << ':' << zhengwen << '\n' << std::flush;
    pause();
    cls();
}

void ok(std::string zhengwen, std::string biaoti) { not_ok(std::move(zhengwen), std::move(biaoti)); }

void kaifa_error(std::string errorthing) {
    for (;;) {
        set_text_attribute(12);  // directly: change_color's own failure leads here
        cls();
        console_out() << text::dev_error_prefix << errorthing << text::dev_error_suffix << '\n'
                      << text::dev_error_choice << '\n';
        int choice = cin_n_check_n();
        if (choice == 1) {
            open_web(questionnaire_address);
            to_start(true);
        }
        if (choice == 2) to_start(true);
        errorthing = text::dev_error_self;
    }
}

int colour_attribute(const std::string& color) {
    static const struct {
        const char* name;
        int attribute;
    } table[] = {{"white", 15}, {"red", 12}, {"green", 10}, {"blue", 9}};
    for (const auto& entry : table) {
        if (color == entry.name) return entry.attribute;
    }
    return -1;
}

void change_color(std::string color) {
    int attribute = colour_attribute(color);
    if (attribute < 0) kaifa_error(text::undefined_colour);
    set_text_attribute(attribute);
}

std::string window_title(const std::string& last_text) {
    std::string title = last_text;
    if (!last_text.empty()) title += '-';
    title += text::product_title;
    title += text::banbenghao;
    return title;
}

void title_set(std::string last_text) { set_window_title(window_title(last_text)); }

void open_web(std::string link) { open_web_address(link); }

}  // namespace ovelan
