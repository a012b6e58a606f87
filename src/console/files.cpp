// Opening test-case files is the same on every platform: the C++ library's text mode already
// writes the platform's line ends.
#include <cerrno>
#include <fstream>

#include "console/files.h"

namespace ovelan {

int open_for_writing(std::ofstream& file, const std::string& name) {
    if (int error = special_file_check(name)) return error;
    errno = 0;
    file.clear();
    file.open(name, std::ios::out | std::ios::trunc);
    if (file.is_open()) return 0;
    return errno != 0 ? errno : EIO;
}

}  // namespace ovelan
