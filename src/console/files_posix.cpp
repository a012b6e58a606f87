#include <unistd.h>

#include <cerrno>

#include "console/files.h"

namespace ovelan {

int delete_file(const std::string& name) {
    // unlink, not remove(): remove() would also take away an empty folder of that name.
    if (::unlink(("./" + name).c_str()) == 0) return 0;
    return errno;
}

}  // namespace ovelan
