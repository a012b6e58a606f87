#include "prompts/screens.h"

#include <ostream>
#include <stdexcept>

#include "console/console.h"
#include "prompts/input.h"
#include "prompts/navigation.h"
#include "text/texts.h"

namespace ovelan {

bool is_ascii_digits(const std::string& s) {
    for (char c : s) {
        if (static_cast<unsigned>(static_cast<signed char>(c) - 48) > 9u) return false;
    }
    return true;
}

int parse_number(const std::string& token) {
    if (token.empty() || !is_ascii_digits(token)) return -1;
    try {
        return std::stoi(token, nullptr, 10);
    } catch (const std::out_of_range&) {
        return -1;
    }
}

int read_count_or_menu(int status_at_end) {
    int value = parse_number(read_token(status_at_end));
    if (value == -1) {
        set_screen_title(text::title_invalid);
        show_failure_screen(text::input_invalid, text::input_error);
        go_to(Next::menu());
    }
    return value;
}

void show_failure_screen(const std::string& body, const std::string& title) {
    cls();
    console_out() << title << ':' << body << '\n' << std::flush;
    pause();
    cls();
}

void show_success_screen(const std::string& body, const std::string& title) { show_failure_screen(body, title); }

void show_developer_error(std::string problem) {
    for (;;) {
        set_text_attribute(kRedText);  // directly: set_colour's own failure leads here
        cls();
        console_out() << text::dev_error_prefix << problem << text::dev_error_suffix << '\n'
                      << text::dev_error_choice << '\n';
        int choice = read_count_or_menu();
        if (choice == 1) {
            open_web(questionnaire_address);
            go_to(Next::verification());
        }
        if (choice == 2) go_to(Next::verification());
        problem = text::dev_error_self;
    }
}

int colour_attribute(const std::string& color) {
    static const struct {
        const char* name;
        int attribute;
    } table[] = {{"white", kWhiteText}, {"red", kRedText}, {"green", 10}, {"blue", 9}};
    for (const auto& entry : table) {
        if (color == entry.name) return entry.attribute;
    }
    return -1;
}

void set_colour(const std::string& color) {
    int attribute = colour_attribute(color);
    if (attribute < 0) show_developer_error(text::undefined_colour);
    set_text_attribute(attribute);
}

void print_warning_line(const std::string& line) {
    set_colour("red");
    console_out() << line << '\n';
    set_colour("white");
}

std::string window_title(const std::string& screen_name) {
    std::string title = screen_name;
    if (!screen_name.empty()) title += '-';
    title += text::product_title;
    title += text::version;
    return title;
}

void set_screen_title(const std::string& screen_name) { set_window_title(window_title(screen_name)); }

void open_web(const std::string& link) { open_web_address(link); }

}  // namespace ovelan
