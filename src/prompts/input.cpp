#include "prompts/input.h"

#include <istream>

#include "console/console.h"
#include "prompts/navigation.h"

namespace ovelan {

std::string read_token(int status_at_end) {
    std::string token;
    if (!(console_in() >> token)) end_program(status_at_end);
    return token;
}

std::string read_line(int status_at_end) {
    std::string line;
    if (!std::getline(console_in(), line)) end_program(status_at_end);
    return line;
}

void discard_char(int status_at_end) {
    if (console_in().get() == std::char_traits<char>::eof()) end_program(status_at_end);
}

bool input_would_block() { return console_in().rdbuf()->in_avail() <= 0; }

}  // namespace ovelan
