// The archiver's files on Windows, through the ANSI calls: names stay in the code page the rest
// of the program writes (936 on Chinese Windows) and are turned into UTF-8 for the archive.
#include "zip/zip_files.h"

#include "zip/zip_folder_entries.h"

#include <windows.h>

#include <cerrno>

namespace ovelan {

namespace {

HANDLE handle_of(std::intptr_t h) { return reinterpret_cast<HANDLE>(h); }

// The errno value closest to the thread's last Windows error.
int last_error_number() {
    // Reads GetLastError(), so callers must call this before any other Windows call can overwrite
    // the error; every code not listed below becomes EIO.
    switch (GetLastError()) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE: return ENOENT;
        case ERROR_ACCESS_DENIED: return EACCES;
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION: return EBUSY;
        case ERROR_WRITE_PROTECT: return EROFS;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS: return EEXIST;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return ENOSPC;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY: return ENOMEM;
        case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
        case ERROR_DIRECTORY: return ENOTDIR;
        case ERROR_FILE_TOO_LARGE: return EFBIG;
        default: return EIO;
    }
}

std::time_t to_time_t(const FILETIME& ft) {
    // FILETIME counts 100 ns ticks since 1601 in two 32-bit halves, joined here into one 64-bit
    // count.
    const std::uint64_t ticks = (static_cast<std::uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    constexpr std::uint64_t kEpochTicks = 116444736000000000ull;  // 1601 to 1970 in 100 ns
    // Times before 1970 are clamped to 0. Otherwise the division truncates whole seconds:
    // kEpochTicks + 25,000,000 ticks gives 2.
    if (ticks < kEpochTicks) return 0;
    return static_cast<std::time_t>((ticks - kEpochTicks) / 10000000ull);
}

// -1 marks "no handle", so a handle that is already closed or was never opened is skipped.
void close_quietly(std::intptr_t& h) {
    if (h == -1) return;
    if (!CloseHandle(handle_of(h))) {
        // Only reached for handles whose data no longer matters (read-only or discarded).
    }
    // Resetting to -1 makes a later call (for example from a destructor after discard()) do
    // nothing.
    h = -1;
}

// The folder part of a target's path as a message names it: no trailing separator.
std::string folder_shown(const std::string& dir) {
    std::string shown = dir.empty() ? "." : dir;
    // Drops trailing separators but keeps a single character and the one after a drive colon:
    // "out\\" becomes "out", "C:\" stays "C:\", and "" was already turned into ".".
    while (shown.size() > 1 && (shown.back() == '/' || shown.back() == '\\') && shown[shown.size() - 2] != ':') {
        shown.pop_back();
    }
    return shown;
}

// Opens `path` only to ask about it (a link itself when `link_itself`), or returns
// INVALID_HANDLE_VALUE with the error left in GetLastError().
HANDLE open_for_attributes(const std::string& path, bool link_itself) {
    // FILE_FLAG_BACKUP_SEMANTICS lets CreateFileA open a folder. FILE_FLAG_OPEN_REPARSE_POINT
    // opens the link instead of what it names. All three share modes let a file that others hold
    // open still be opened.
    const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (link_itself ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
    return CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, flags, nullptr);
}

}  // namespace

int check_replaceable(const std::string& dir, const std::string& name, std::uint32_t& mode,
                      std::string& failed) {
    // mode stays 0 on every return except the success path, which sets it.
    mode = 0;
    const std::string folder = folder_shown(dir);
    const DWORD folder_attributes = GetFileAttributesA(folder.c_str());
    if (folder_attributes == INVALID_FILE_ATTRIBUTES) {
        failed = folder;
        return last_error_number();
    }
    if (!(folder_attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        failed = folder;
        return ENOTDIR;
    }
    const std::string path = join_path(dir, name);
    const HANDLE h = open_for_attributes(path, true);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // A missing target is not an error: it returns 0 with mode 0 and `failed` untouched. A
        // missing folder on the path (ERROR_PATH_NOT_FOUND) is still reported.
        if (error == ERROR_FILE_NOT_FOUND) return 0;
        failed = path;
        return last_error_number();
    }
    // From here every failure names the target itself, so `failed` is set before the checks and
    // cleared only on success.
    failed = path;
    // Devices (NUL, CON, COM1 in any folder) and pipes are not disk files.
    const DWORD type = GetFileType(h);
    BY_HANDLE_FILE_INFORMATION info{};
    const bool described = GetFileInformationByHandle(h, &info) != 0;
    // The errno is taken before close_quietly, whose CloseHandle would replace the thread's last
    // error.
    const int described_error = described ? 0 : last_error_number();
    std::intptr_t handle = reinterpret_cast<std::intptr_t>(h);
    close_quietly(handle);
    // The checks run in a fixed order: device or pipe first, then failure to describe, link,
    // folder, and read-only. Only a writable disk file passes.
    if (type != FILE_TYPE_DISK) return kZipNotRegularFile;
    if (!described) return described_error;
    if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) return kZipSymbolicLink;
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return EISDIR;
    if (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) return EACCES;
    failed.clear();
    // An existing writable regular file reports as a regular file with rw-r--r--.
    mode = 0100644;
    return 0;
}

int same_file(const std::string& a, const std::string& b, bool& same) {
    same = false;
    BY_HANDLE_FILE_INFORMATION info[2]{};
    const std::string* paths[2] = {&a, &b};
    // Both paths are opened following links (link_itself false), so a link and the file it names
    // compare as the same. The first failure returns with `same` still false.
    for (int k = 0; k < 2; ++k) {
        const HANDLE h = open_for_attributes(*paths[k], false);
        if (h == INVALID_HANDLE_VALUE) return last_error_number();
        const bool described = GetFileInformationByHandle(h, &info[k]) != 0;
        const int e = described ? 0 : last_error_number();
        std::intptr_t handle = reinterpret_cast<std::intptr_t>(h);
        close_quietly(handle);
        if (!described) return e;
    }
    // The volume serial number and the 64-bit file index together identify one file, whatever path
    // reached it.
    same = info[0].dwVolumeSerialNumber == info[1].dwVolumeSerialNumber &&
           info[0].nFileIndexHigh == info[1].nFileIndexHigh && info[0].nFileIndexLow == info[1].nFileIndexLow;
    return 0;
}

int read_folder(const std::string& dir,
                const std::function<bool(const std::string& name, bool hidden_attribute)>& wanted,
                std::vector<FolderEntry>& entries, std::string& failed) {
    entries.clear();
    WIN32_FIND_DATAA data;
    // The "*" pattern lists every name in the folder. FindFirstFileA already fills `data` with the
    // first entry, which the do-while then handles.
    const HANDLE find = FindFirstFileA(join_path(dir, "*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) {
        failed = dir;
        return last_error_number();
    }
    int result = 0;
    do {
        FolderEntry entry;
        entry.name = data.cFileName;
        const DWORD attributes = data.dwFileAttributes;
        entry.hidden_attribute = (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0;
        // `continue` in a do-while jumps to the FindNextFileA condition, so skipped entries do not
        // end the listing.
        if (entry.name.empty() || entry.name == "." || entry.name == ".." ||
            !wanted(entry.name, entry.hidden_attribute)) {
            continue;
        }
        // The entry itself is described, a link (reparse point) included: what it names is not.
        entry.is_link = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
        entry.is_folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        // Anything that is neither a folder nor a device counts as a file. That includes a
        // file-type reparse point, which then has both is_link and is_file set.
        entry.is_file = !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE));
        if (entry.is_file) {
            entry.file.name = entry.name;
            entry.file.size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
            entry.file.mtime = to_time_t(data.ftLastWriteTime);
            entry.file.mode = (attributes & FILE_ATTRIBUTE_READONLY) ? 0100444 : 0100644;
        }
        entries.push_back(std::move(entry));
    } while (FindNextFileA(find, &data));
    // The loop ends when FindNextFileA fails. Only ERROR_NO_MORE_FILES means the listing is
    // complete; entries gathered before another error stay in `entries`.
    if (GetLastError() != ERROR_NO_MORE_FILES) {
        result = last_error_number();
        failed = dir;
    }
    if (!FindClose(find)) {
        // The listing is complete (or already failed); nothing depends on the close.
    }
    return result;
}

std::string join_path(const std::string& dir, const std::string& name) {
    // "out" plus "a.in" gives "out\a.in". A trailing separator already present, as in "C:\", is
    // not doubled.
    if (dir.empty()) return name;
    const char last = dir.back();
    return last == '/' || last == '\\' ? dir + name : dir + "\\" + name;
}

std::string archive_entry_name(const std::string& native_name) {
    // The first call only measures. MB_ERR_INVALID_CHARS makes bytes that are invalid in the
    // active code page fail the call instead of being replaced.
    const int wide_len = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, native_name.data(),
                                             static_cast<int>(native_name.size()), nullptr, 0);
    // Any failed step, an empty name included, returns the native bytes unchanged.
    if (wide_len <= 0) return native_name;
    std::wstring wide(static_cast<std::size_t>(wide_len), L'\0');
    if (MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, native_name.data(),
                            static_cast<int>(native_name.size()), wide.data(), wide_len) != wide_len) {
        return native_name;
    }
    const int utf8_len = WideCharToMultiByte(CP_UTF8, 0, wide.data(), wide_len, nullptr, 0, nullptr, nullptr);
    if (utf8_len <= 0) return native_name;
    std::string utf8(static_cast<std::size_t>(utf8_len), '\0');
    if (WideCharToMultiByte(CP_UTF8, 0, wide.data(), wide_len, utf8.data(), utf8_len, nullptr,
                            nullptr) != utf8_len) {
        return native_name;
    }
    return utf8;
}

std::string folder_name(const std::string& dir) {
    char full[MAX_PATH * 2];
    // GetFullPathNameA returns the length without the terminator on success, or the size it needs
    // when the buffer is too small; either that case or 0 gives "".
    const DWORD n = GetFullPathNameA(dir.c_str(), sizeof full, full, nullptr);
    if (n == 0 || n >= sizeof full) return "";
    std::string path(full, n);
    while (path.size() > 1 && (path.back() == '\\' || path.back() == '/')) path.pop_back();
    // After trailing separators are stripped, "C:\work\tests\" yields "tests", and a bare "C:" has
    // no separator left and is returned whole.
    const std::size_t slash = path.find_last_of("\\/");
    return archive_entry_name(slash == std::string::npos ? path : path.substr(slash + 1));
}

// The handle is closed only if open() succeeded.
InputFile::~InputFile() { close_quietly(handle_); }

int InputFile::open(const std::string& path) {
    // Only readers and writers may share the file while it is read; FILE_FLAG_SEQUENTIAL_SCAN
    // hints front-to-back reading.
    const HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (h == INVALID_HANDLE_VALUE) return last_error_number();
    handle_ = reinterpret_cast<std::intptr_t>(h);
    return 0;
}

long long InputFile::read_up_to(std::uint8_t* buffer, std::size_t n, int& error_number) {
    std::size_t got = 0;
    while (got < n) {
        // ReadFile takes a DWORD count, so large requests are read in pieces of at most 1 GiB: 3
        // GiB takes three calls.
        const DWORD want = static_cast<DWORD>(n - got < (1u << 30) ? n - got : (1u << 30));
        DWORD read = 0;
        if (!ReadFile(handle_of(handle_), buffer + got, want, &read, nullptr)) {
            error_number = last_error_number();
            return -1;
        }
        // Zero bytes read means end of file, so fewer than n bytes are returned. A failure returns
        // -1 and drops the count of bytes already read.
        if (read == 0) break;
        got += read;
    }
    return static_cast<long long>(got);
}

// An archive that was never committed is closed and its temporary file deleted.
ReplacingFile::~ReplacingFile() { discard(); }

int ReplacingFile::create(const std::string& dir, const std::string& name, std::uint32_t mode) {
    (void)mode;  // Windows files have no permission bits to copy
    dir_ = dir;
    name_ = name;
    target_path_ = join_path(dir, name);
    // A hidden name that never matches a test-data pattern, so it is never packed itself.
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    // The seed mixes the tick count and the process id, and each attempt adds a different offset
    // to it, so two processes in one folder rarely try the same name.
    std::uint64_t seed = GetTickCount64() ^ (static_cast<std::uint64_t>(GetCurrentProcessId()) << 20);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string suffix;
        std::uint64_t x = seed + static_cast<std::uint64_t>(attempt) * 0x9E3779B97F4A7C15ull;
        // Six base-36 digits, least significant first, form the suffix.
        for (int k = 0; k < 6; ++k) {
            suffix += digits[x % 36];
            x /= 36;
        }
        // At most 200 bytes of the name, so that the temporary name of a long name fits too.
        const std::string temp = join_path(dir, "." + name.substr(0, 200) + "." + suffix);
        const HANDLE h = CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_HIDDEN, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            handle_ = reinterpret_cast<std::intptr_t>(h);
            temp_path_ = temp;
            return 0;
        }
        // CREATE_NEW fails on an existing name; only that failure moves on to the next attempt,
        // and any other error is returned at once.
        if (GetLastError() != ERROR_FILE_EXISTS) return last_error_number();
    }
    // Reached when all 100 candidate names already exist.
    return EEXIST;
}

void ReplacingFile::write(const void* data, std::size_t n) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    while (n > 0) {
        // Same 1 GiB piece limit as reading. The pointer advances by what was actually written, so
        // a partial write is continued.
        const DWORD piece = static_cast<DWORD>(n < (1u << 30) ? n : (1u << 30));
        DWORD written = 0;
        if (!WriteFile(handle_of(handle_), p, piece, &written, nullptr)) {
            throw ZipWriteError{last_error_number()};
        }
        p += written;
        n -= written;
    }
}

void ReplacingFile::write_at(std::uint64_t offset, const void* data, std::size_t n) {
    LARGE_INTEGER end{}, at{};
    // Moving by zero from FILE_CURRENT only reads the current position, which is then restored
    // after the patch so later write() calls keep appending.
    if (!SetFilePointerEx(handle_of(handle_), at, &end, FILE_CURRENT)) {
        throw ZipWriteError{last_error_number()};
    }
    at.QuadPart = static_cast<LONGLONG>(offset);
    if (!SetFilePointerEx(handle_of(handle_), at, nullptr, FILE_BEGIN)) {
        throw ZipWriteError{last_error_number()};
    }
    write(data, n);
    if (!SetFilePointerEx(handle_of(handle_), end, nullptr, FILE_BEGIN)) {
        throw ZipWriteError{last_error_number()};
    }
}

int ReplacingFile::finish() {
    // A closed handle with temp_path_ still set means finish() already succeeded, so repeating it
    // returns 0. After discard(), or with no create(), it returns EBADF.
    if (handle_ == -1) return temp_path_.empty() ? EBADF : 0;
    int error_number = 0;
    // The first error is kept, but the handle is closed whatever the flush did.
    if (flush_ && !FlushFileBuffers(handle_of(handle_))) error_number = last_error_number();
    if (!CloseHandle(handle_of(handle_)) && error_number == 0) error_number = last_error_number();
    handle_ = -1;
    // On failure the temporary file is deleted, so commit() has nothing left to rename.
    if (error_number != 0) discard();
    return error_number;
}

int ReplacingFile::commit() {
    int error_number = finish();
    if (error_number != 0) return error_number;
    std::uint32_t mode = 0;
    std::string failed;
    // The target is checked again right before the rename, so one that has meanwhile become a
    // folder, link, device or read-only file is refused rather than replaced.
    error_number = check_replaceable(dir_, name_, mode, failed);
    if (error_number == 0 &&
        !MoveFileExA(temp_path_.c_str(), target_path_.c_str(),
                     MOVEFILE_REPLACE_EXISTING | (flush_ ? MOVEFILE_WRITE_THROUGH : 0))) {
        error_number = last_error_number();
    }
    if (error_number != 0) {
        discard();
        return error_number;
    }
    // The new file got the hidden attribute with its temporary name: show it.
    if (!SetFileAttributesA(target_path_.c_str(), FILE_ATTRIBUTE_NORMAL)) {
        // The file is complete and in place; only its attribute stays hidden.
    }
    // Clearing the path keeps the destructor's discard() from deleting the file now living under
    // the target name.
    temp_path_.clear();
    return 0;
}

// Calling this again does nothing: the handle is already -1 and the path already empty.
void ReplacingFile::discard() {
    close_quietly(handle_);
    if (!temp_path_.empty()) {
        if (!DeleteFileA(temp_path_.c_str())) {
            // Nothing more can be done about it; the name is hidden and never packed.
        }
        temp_path_.clear();
    }
}

}  // namespace ovelan
