// Files of the working folder as the test-case modes create, empty and delete them. The modes
// reach the file system only through these two calls, so a test build can count or fake them.
#pragma once

#include <iosfwd>
#include <string>

namespace ovelan {

// Opens `name` for writing in text mode (CR LF line ends on Windows), creating it or cutting it
// to length zero. Returns 0, or the system's error number when it cannot be opened (0 is never
// returned for a failure: an unexplained one gives EIO).
int open_for_writing(std::ofstream& file, const std::string& name);

// Deletes the file `name` at once, never into a recycle bin and never a folder. Returns 0 when
// it was deleted, ENOENT when there was no such file, or the system's error number.
int delete_file(const std::string& name);

}  // namespace ovelan
