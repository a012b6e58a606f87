// Names from the file system shown on the screen: a name may hold bytes that a terminal takes
// as commands (an escape sequence can set the window title or clear the screen).
#pragma once

#include <string>

namespace ovelan {

// `name` with every C0 control byte, DEL and (where texts are UTF-8) every C1 control character
// and every byte that is not part of well-formed UTF-8 written as \xNN, and every backslash
// doubled so that the result reads back unambiguously. Other bytes, Chinese characters
// included, stay as they are.
std::string printable_name(const std::string& name);

}  // namespace ovelan
