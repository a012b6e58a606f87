// File states and the rewrite in place on Linux and macOS.
#include "zip/zip_file_state.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

namespace ovelan {

namespace {

std::int64_t mtime_ns_of(const struct stat& st) {
#ifdef __APPLE__
    const struct timespec& t = st.st_mtimespec;
#else
    const struct timespec& t = st.st_mtim;
#endif
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Closes a descriptor that was only read from: a failing close loses nothing there.
void close_read_only(int fd) {
    if (::close(fd) != 0) {
        // Nothing was written through this descriptor.
    }
}

}  // namespace

int file_state(const std::string& path, bool follow_links, FileState& state) {
    struct stat st;
    if ((follow_links ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) != 0) return errno;
    state = FileState{};
    state.is_link = S_ISLNK(st.st_mode);
    state.regular = S_ISREG(st.st_mode);
    // Root may write any file; a file without any write permission counts as read-only even so.
    state.writable = (st.st_mode & 0222) != 0 && ::access(path.c_str(), W_OK) == 0;
    state.size = static_cast<std::uint64_t>(st.st_size);
    state.mtime_ns = mtime_ns_of(st);
    state.mode = static_cast<std::uint32_t>(st.st_mode);
    state.owner = static_cast<std::uint32_t>(st.st_uid);
    state.group = static_cast<std::uint32_t>(st.st_gid);
    state.links = static_cast<std::uint64_t>(st.st_nlink);
    state.device = static_cast<std::uint64_t>(st.st_dev);
    state.inode = static_cast<std::uint64_t>(st.st_ino);
    return 0;
}

int folder_writable(const std::string& dir) { return ::access(dir.c_str(), W_OK | X_OK) == 0 ? 0 : errno; }

int resolved_path(const std::string& path, std::string& resolved) {
    char* r = ::realpath(path.c_str(), nullptr);
    if (r == nullptr) return errno;
    resolved = r;
    std::free(r);
    return 0;
}

int give_owner(const std::string& path, const FileState& like) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return errno;
    if (st.st_uid == static_cast<uid_t>(like.owner) && st.st_gid == static_cast<gid_t>(like.group)) return 0;
    if (::lchown(path.c_str(), static_cast<uid_t>(like.owner), static_cast<gid_t>(like.group)) != 0) return errno;
    return 0;
}

int overwrite_in_place(const std::string& source, const std::string& target) {
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return errno;
    struct stat source_state;
    if (::fstat(in, &source_state) != 0) {
        const int e = errno;
        close_read_only(in);
        return e;
    }
    // O_NONBLOCK: a FIFO put in the target's place must not make the open wait.
    const int out = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (out < 0) {
        const int e = errno;
        close_read_only(in);
        return e;
    }
    int e = 0;
    struct stat target_state;
    if (::fstat(out, &target_state) != 0) {
        e = errno;
    } else if (!S_ISREG(target_state.st_mode)) {
        e = EINVAL;
    } else if (source_state.st_size > target_state.st_size) {
#ifndef __APPLE__
        // Reserve the growth first: a full disk then fails before anything is overwritten.
        e = ::posix_fallocate(out, 0, source_state.st_size);
        if (e == EINVAL || e == EOPNOTSUPP) e = 0;  // a file system without it: write and see
#endif
    }
    std::vector<char> piece(1u << 20);
    off_t at = 0;
    while (e == 0) {
        const ssize_t got = ::read(in, piece.data(), piece.size());
        if (got < 0) {
            if (errno == EINTR) continue;
            e = errno;
            break;
        }
        if (got == 0) break;
        for (ssize_t done = 0; done < got && e == 0;) {
            const ssize_t w = ::pwrite(out, piece.data() + done, static_cast<std::size_t>(got - done), at);
            if (w < 0) {
                if (errno != EINTR) e = errno;
                continue;
            }
            done += w;
            at += w;
        }
    }
    if (e == 0 && ::ftruncate(out, at) != 0) e = errno;
    if (e == 0 && ::fsync(out) != 0) e = errno;
    if (::close(out) != 0 && e == 0) e = errno;
    close_read_only(in);
    return e;
}

}  // namespace ovelan
