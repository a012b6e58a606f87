// The modes that hand work to programs outside this one. Each ends by naming the next screen.
#pragma once

namespace ovelan {

[[noreturn]] void questionnaire_mode();  // 5: the feedback questionnaire in the browser
[[noreturn]] void website_mode();        // 6: the product's page in the browser
[[noreturn]] void folder_mode();         // 7: the working folder in the file manager
[[noreturn]] void terminal_mode();       // 8: typed command lines, one interpreter each

}  // namespace ovelan
