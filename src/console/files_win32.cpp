#include <windows.h>

#include <cerrno>

#include "console/files_filebuf.h"

namespace ovelan {

// Windows has no pipes or devices among the names of a folder, so opening never blocks.
int CaseFile::open(const std::string& name) {
    (void)close();
    return platform_->open(name);
}

int delete_file(const std::string& name) {
    if (DeleteFileA(("./" + name).c_str())) return 0;
    switch (GetLastError()) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND: return ENOENT;
        case ERROR_ACCESS_DENIED: return EACCES;
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION: return EBUSY;
        case ERROR_WRITE_PROTECT: return EROFS;
        default: return EIO;
    }
}

}  // namespace ovelan
