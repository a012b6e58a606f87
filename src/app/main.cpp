#include <iostream>
#include <string>
#include <vector>

#include "app/menu.h"
#include "cli/command_line.h"
#include "console/console.h"

int main(int argc, char** argv) {
    // Arguments: the command line (check, pack, fix); without them, the menu program.
    ovelan::console_init(argc > 1 ? ovelan::ConsoleUse::command_line : ovelan::ConsoleUse::menu);
    if (argc > 1) {
        return ovelan::run_command_line(std::vector<std::string>(argv + 1, argv + argc),
                                        ovelan::console_out(), std::cerr);
    }
    ovelan::set_text_attribute(ovelan::kWhiteText);
    return ovelan::run_program();
}
