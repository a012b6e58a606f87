// What `ovelan fix` must know about a file before it rewrites one (links, owner, whether it
// changed meanwhile) and the rewrite in place for a file with several names, over the
// platform's own calls: zip_file_state_posix.cpp or zip_file_state_win32.cpp (CMake picks
// one). Failures are given as errno values.
#pragma once

#include <cstdint>
#include <string>

namespace ovelan {

// A file as the system describes it.
struct FileState {
    bool is_link = false;       // a symbolic link (only when asked not to follow links)
    bool regular = false;       // a regular file
    bool writable = false;      // this process may write it, and some write permission is set
    std::uint64_t size = 0;
    std::int64_t mtime_ns = 0;  // the modification time in nanoseconds
    std::uint32_t mode = 0;     // st_mode on POSIX; 0100644 (0100444 read-only) on Windows
    std::uint32_t owner = 0, group = 0;
    std::uint64_t links = 1;    // its number of names (1 where the system does not say)
    std::uint64_t device = 0, inode = 0;  // which file it is (0 where the system does not say)
};

// Describes the file at `path`, through a symbolic link when `follow_links`, or the link itself.
// Returns 0 or the errno value.
int file_state(const std::string& path, bool follow_links, FileState& state);

// The absolute path of `path` with every symbolic link resolved, in `resolved`. Returns 0 or
// the errno value.
int resolved_path(const std::string& path, std::string& resolved);

// Whether this process may make a new file in the folder `dir` (a file's rewrite needs its
// temporary file there). Returns 0, or the errno value that making one would give (EACCES for
// a folder it may not write, EROFS on a read-only file system). On Windows always 0: a folder's
// read-only attribute does not stop new files, and access lists are left to the write itself.
int folder_writable(const std::string& dir);

// Gives the file at `path` (not following a link) the owner and group of `like`, when they
// differ from its own. Returns 0 or the errno value (EPERM when this process may not); always
// 0 on Windows, where files keep no POSIX owner.
int give_owner(const std::string& path, const FileState& like);

// Writes the whole content of the file at `source` over the file at `target` through the
// same file (its other names, owner and mode stay), then truncates it to that size and
// flushes it. Space for growth is reserved before the first byte is written, so a full disk
// leaves the target as it was. Returns 0 or the errno value.
int overwrite_in_place(const std::string& source, const std::string& target);

}  // namespace ovelan
