// File states on Windows. Windows has no POSIX owner, and the files the program lists are never
// reported as links or as having several names, so the rewrite in place is never asked for.
#include "zip/zip_file_state.h"

#include <windows.h>

#include <cerrno>

namespace ovelan {

int file_state(const std::string& path, bool follow_links, FileState& state) {
    (void)follow_links;  // links are followed by the system's own calls
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) {
        const DWORD e = GetLastError();
        return e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND ? ENOENT : e == ERROR_ACCESS_DENIED ? EACCES : EIO;
    }
    state = FileState{};
    state.regular = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    state.writable = (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) == 0;
    state.size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    const std::uint64_t ticks =
        (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
    state.mtime_ns = static_cast<std::int64_t>(ticks) * 100;
    state.mode = state.writable ? 0100644 : 0100444;
    return 0;
}

int folder_writable(const std::string& dir) {
    (void)dir;
    return 0;
}

int resolved_path(const std::string& path, std::string& resolved) {
    char buffer[MAX_PATH * 2];
    const DWORD n = GetFullPathNameA(path.c_str(), sizeof buffer, buffer, nullptr);
    if (n == 0 || n >= sizeof buffer) return ENAMETOOLONG;
    resolved.assign(buffer, n);
    return 0;
}

int give_owner(const std::string& path, const FileState& like) {
    (void)path;
    (void)like;
    return 0;
}

int overwrite_in_place(const std::string& source, const std::string& target) {
    (void)source;
    (void)target;
    return ENOSYS;
}

}  // namespace ovelan
