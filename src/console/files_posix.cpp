#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "console/files.h"

namespace ovelan {

int special_file_check(const std::string& name) {
    struct stat info {};
    if (::stat(name.c_str(), &info) != 0) return 0;  // missing: opening creates it, or says why not
    if (S_ISREG(info.st_mode) || S_ISDIR(info.st_mode)) return 0;
    return kNotRegularFile;
}

int delete_file(const std::string& name) {
    struct stat info {};
    // A link is deleted whatever it points to; a pipe, a device or a socket is not ours to delete.
    if (::lstat(name.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode) &&
        !S_ISDIR(info.st_mode)) {
        return kNotRegularFile;
    }
    // unlink, not remove(): remove() would also take away an empty folder of that name.
    if (::unlink(("./" + name).c_str()) == 0) return 0;
    return errno;
}

}  // namespace ovelan
