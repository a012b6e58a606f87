// Files of the working folder as the test-case modes create, empty and delete them. The modes
// reach the file system only through these two calls, so a test build can count or fake them.
#pragma once

#include <iosfwd>
#include <string>

namespace ovelan {

// The error number for a name that stands for something other than a file or a folder: a pipe,
// a device or a socket, which the test-case modes never open or delete (opening a pipe would
// wait for a reader forever).
inline constexpr int kNotRegularFile = -1;

// Opens `name` for writing in text mode (CR LF line ends on Windows), creating it or cutting it
// to length zero, never blocking. Returns 0, kNotRegularFile, or the system's error number when
// it cannot be opened (0 is never returned for a failure: an unexplained one gives EIO).
int open_for_writing(std::ofstream& file, const std::string& name);

// Deletes the file `name` at once, never into a recycle bin and never a folder or a special
// file. Returns 0 when it was deleted, ENOENT when there was no such file, kNotRegularFile, or
// the system's error number.
int delete_file(const std::string& name);

// 0 when `name` does not exist or is a file or a folder (following links), kNotRegularFile for a
// pipe, a device or a socket; never blocks.
int special_file_check(const std::string& name);

}  // namespace ovelan
