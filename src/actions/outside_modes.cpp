#include "actions/outside_modes.h"

#include "prompts/navigation.h"

namespace ovelan {

void questionnaire_mode() { to_start(false); }
void website_mode() { to_start(false); }
void folder_mode() { to_start(false); }
void terminal_mode() { to_start(false); }
void archive_mode() { to_start(false); }

}  // namespace ovelan
