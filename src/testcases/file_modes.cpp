#include "testcases/file_modes.h"

#include "prompts/navigation.h"

namespace ovelan {

void fill_mode() { to_start(false); }
void clear_mode() { to_start(false); }
void uniform_fill_mode() { to_start(false); }
void delete_mode() { to_start(false); }

}  // namespace ovelan
