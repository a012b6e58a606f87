// The archiver's files on Linux and macOS.
#include "zip/zip_files.h"

#include "zip/zip_folder_entries.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace ovelan {

namespace {

int fd_of(std::intptr_t handle) { return static_cast<int>(handle); }

// How much a ReplacingFile writes before it asks the system to start writing that part to the
// disk, so that the flush at finish() waits only for the tail.
constexpr std::uint64_t kWritebackStep = 8ull << 20;

// Starts writing bytes [from, to) of `fd` to the disk without waiting (Linux only; elsewhere
// finish() flushes everything). A refusal changes nothing: finish() flushes the whole file.
void start_writeback(int fd, std::uint64_t from, std::uint64_t to) {
#ifdef __linux__
    if (::sync_file_range(fd, static_cast<off_t>(from), static_cast<off_t>(to - from),
                          SYNC_FILE_RANGE_WRITE) != 0) {
        // Deliberately ignored, see above.
    }
#else
    (void)fd;
    (void)from;
    (void)to;
#endif
}

// Closes a descriptor that was only read from: a failing close loses nothing there.
void close_read_only(int fd) {
    if (::close(fd) != 0) {
        // Nothing was written through this descriptor, so there is nothing to recover.
    }
}

// The folder part of a target's path as a message names it: no trailing separator.
std::string folder_shown(const std::string& dir) {
    std::string shown = dir.empty() ? "." : dir;
    while (shown.size() > 1 && shown.back() == '/') shown.pop_back();
    return shown;
}

}  // namespace

int check_replaceable(const std::string& dir, const std::string& name, std::uint32_t& mode,
                      std::string& failed) {
    mode = 0;
    struct stat st;
    const std::string folder = folder_shown(dir);
    if (::stat(folder.c_str(), &st) != 0) {
        failed = folder;
        return errno;
    }
    if (!S_ISDIR(st.st_mode)) {
        failed = folder;
        return ENOTDIR;
    }
    const std::string path = join_path(dir, name);
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return 0;
        failed = path;
        return errno;
    }
    failed = path;
    if (S_ISLNK(st.st_mode)) return kZipSymbolicLink;
    if (S_ISDIR(st.st_mode)) return EISDIR;
    if (!S_ISREG(st.st_mode)) return kZipNotRegularFile;
    // Without a write bit the file is read-only to everyone, the administrator included, whom
    // access() would let through.
    if ((st.st_mode & 0222) == 0) return EACCES;
    if (::access(path.c_str(), W_OK) != 0) return errno;
    failed.clear();
    mode = static_cast<std::uint32_t>(st.st_mode);
    return 0;
}

int same_file(const std::string& a, const std::string& b, bool& same) {
    same = false;
    struct stat sa, sb;
    if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return errno;
    same = sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    return 0;
}

int read_folder(const std::string& dir,
                const std::function<bool(const std::string& name, bool hidden_attribute)>& wanted,
                std::vector<FolderEntry>& entries, std::string& failed) {
    entries.clear();
    const int dirfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirfd < 0) {
        failed = dir;
        return errno;
    }
    // fdopendir() takes over the descriptor it is given: give it one of its own.
    const int listfd = ::openat(dirfd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listfd < 0) {
        failed = dir;
        const int e = errno;
        close_read_only(dirfd);
        return e;
    }
    DIR* d = ::fdopendir(listfd);
    if (d == nullptr) {
        failed = dir;
        const int e = errno;
        close_read_only(listfd);
        close_read_only(dirfd);
        return e;
    }
    int result = 0;
    for (;;) {
        errno = 0;
        const dirent* ent = ::readdir(d);
        if (ent == nullptr) {
            if (errno != 0) {
                result = errno;
                failed = dir;
            }
            break;
        }
        FolderEntry entry;
        entry.name = ent->d_name;
        if (entry.name.empty() || entry.name == "." || entry.name == ".." || !wanted(entry.name, false)) continue;
        struct stat st;
        if (::fstatat(dirfd, entry.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT) continue;  // removed meanwhile
            entry.error = errno;
        } else if (S_ISLNK(st.st_mode)) {
            entry.is_link = true;
            if (::fstatat(dirfd, entry.name.c_str(), &st, 0) != 0) {
                // A dangling or looping link (or one whose target went meanwhile) names nothing.
                if (errno != ENOENT && errno != ELOOP && errno != ENOTDIR) entry.error = errno;
                st.st_mode = 0;
            }
        } else {
            entry.is_folder = S_ISDIR(st.st_mode);
        }
        if (entry.error == 0 && S_ISREG(st.st_mode)) {
            entry.is_file = true;
            entry.file.name = entry.name;
            entry.file.size = static_cast<std::uint64_t>(st.st_size);
            entry.file.mtime = st.st_mtime;
            entry.file.mode = static_cast<std::uint32_t>(st.st_mode);
        }
        entries.push_back(std::move(entry));
    }
    if (::closedir(d) != 0) {
        // The listing was complete (or already failed); a read-only close loses nothing.
    }
    close_read_only(dirfd);
    return result;
}

std::string join_path(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}

std::string archive_entry_name(const std::string& native_name) { return native_name; }

std::string folder_name(const std::string& dir) {
    char* full = realpath(dir.c_str(), nullptr);
    if (full == nullptr) return "";
    std::string path = full;
    std::free(full);
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

InputFile::~InputFile() {
    if (handle_ >= 0) close_read_only(fd_of(handle_));
}

int InputFile::open(const std::string& path) {
    // O_NONBLOCK: should the name have turned into a FIFO since it was listed, opening it must
    // not wait for a writer. It changes nothing for regular files.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return errno;
    handle_ = fd;
    return 0;
}

long long InputFile::read_up_to(std::uint8_t* buffer, std::size_t n, int& error_number) {
    std::size_t got = 0;
    while (got < n) {
        const ssize_t r = ::read(fd_of(handle_), buffer + got, n - got);
        if (r < 0) {
            if (errno == EINTR) continue;
            error_number = errno;
            return -1;
        }
        if (r == 0) break;
        got += static_cast<std::size_t>(r);
    }
    return static_cast<long long>(got);
}

ReplacingFile::~ReplacingFile() { discard(); }

int ReplacingFile::create(const std::string& dir, const std::string& name, std::uint32_t mode) {
    dir_ = dir;
    name_ = name;
    target_path_ = join_path(dir, name);
    // A hidden name that never matches a test-data pattern, so it is never packed itself.
    // At most 200 bytes of the name, so that the temporary name of a 255-byte name fits too.
    std::string temp = join_path(dir, "." + name.substr(0, 200) + ".XXXXXX");
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return errno;
    if (fd <= 2) {
        // Standard output (or input, or error) was closed: keep the file off its number, or
        // whatever the program prints would be written into it.
        const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
        const int e = errno;
        if (::close(fd) != 0) {
            // Nothing was written through it yet.
        }
        if (moved < 0) {
            if (::unlink(temp.c_str()) != 0) {
                // Hidden and never packed; nothing more can be done.
            }
            return e;
        }
        fd = moved;
    }
    handle_ = fd;
    temp_path_ = temp;
    mode_t permissions = static_cast<mode_t>(mode & 07777);
    if (mode == 0) {
        // mkostemp creates the file as 0600; give it the mode a new file would have.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        permissions = 0666 & ~mask;
    }
    if (::fchmod(fd, permissions) != 0) {
        // Only the mode suffers: some file systems (FAT) refuse the change; the data is fine.
    }
    return 0;
}

void ReplacingFile::write(const void* data, std::size_t n) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    while (n > 0) {
        const ssize_t w = ::write(fd_of(handle_), p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            throw ZipWriteError{errno};
        }
        p += w;
        n -= static_cast<std::size_t>(w);
        written_ += static_cast<std::uint64_t>(w);
    }
    if (flush_ && written_ - written_back_ >= kWritebackStep) {
        start_writeback(fd_of(handle_), written_back_, written_);
        written_back_ = written_;
    }
}

void ReplacingFile::write_at(std::uint64_t offset, const void* data, std::size_t n) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    while (n > 0) {
        const ssize_t w = ::pwrite(fd_of(handle_), p, n, static_cast<off_t>(offset));
        if (w < 0) {
            if (errno == EINTR) continue;
            throw ZipWriteError{errno};
        }
        p += w;
        n -= static_cast<std::size_t>(w);
        offset += static_cast<std::uint64_t>(w);
    }
}

int ReplacingFile::finish() {
    if (handle_ < 0) return temp_path_.empty() ? EBADF : 0;
    int error_number = 0;
    if (flush_ && ::fsync(fd_of(handle_)) != 0) error_number = errno;
    if (::close(fd_of(handle_)) != 0 && error_number == 0) error_number = errno;
    handle_ = -1;
    if (error_number != 0) discard();
    return error_number;
}

int ReplacingFile::commit() {
    int error_number = finish();
    if (error_number != 0) return error_number;
    std::uint32_t mode = 0;
    std::string failed;
    error_number = check_replaceable(dir_, name_, mode, failed);
    if (error_number == 0 && ::rename(temp_path_.c_str(), target_path_.c_str()) != 0) {
        error_number = errno;
    }
    if (error_number != 0) {
        discard();
        return error_number;
    }
    temp_path_.clear();
    if (!flush_) return 0;
    // Make the rename itself durable. The file is complete and in place whatever this
    // returns (some file systems refuse fsync on folders), so a failure changes nothing.
    const int dirfd = ::open(dir_.empty() ? "." : dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirfd >= 0) {
        if (::fsync(dirfd) != 0) {
            // Deliberately ignored, see above.
        }
        close_read_only(dirfd);
    }
    return 0;
}

void ReplacingFile::discard() {
    if (handle_ >= 0) {
        if (::close(fd_of(handle_)) != 0) {
            // The file is being thrown away: what it holds no longer matters.
        }
        handle_ = -1;
    }
    if (!temp_path_.empty()) {
        if (::unlink(temp_path_.c_str()) != 0) {
            // Nothing more can be done about it; the name is hidden and never packed.
        }
        temp_path_.clear();
    }
}

}  // namespace ovelan
