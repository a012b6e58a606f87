#include "app/menu.h"
#include "console/console.h"

int main() {
    ovelan::console_init();
    ovelan::set_text_attribute(15);
    return ovelan::run_program();
}
