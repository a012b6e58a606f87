#include <windows.h>

#include <cerrno>
#include <fstream>

#include "console/files.h"

namespace ovelan {

// The C++ library's file in text mode, which writes CR LF line ends. Windows has no pipes or
// devices among the names of a folder, so opening never blocks.
struct CaseFile::Platform {
    std::filebuf file;
};

CaseFile::CaseFile() : platform_(new Platform) {}

CaseFile::~CaseFile() { (void)close(); }

int CaseFile::open(const std::string& name) {
    (void)close();
    errno = 0;
    if (platform_->file.open(name, std::ios::out | std::ios::trunc) != nullptr) return 0;
    return errno != 0 ? errno : EIO;
}

std::streambuf& CaseFile::contents() { return platform_->file; }

int CaseFile::close() {
    if (!platform_->file.is_open()) return 0;
    errno = 0;
    if (platform_->file.close() != nullptr) return 0;
    return errno != 0 ? errno : EIO;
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
