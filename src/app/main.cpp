#include "app/menu.h"
#include "console/console.h"

int main() {
    ovelan::console_init();
    ovelan::set_text_attribute(ovelan::kWhiteText);
    return ovelan::run_program();
}
