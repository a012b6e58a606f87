// Files of the working folder as the test-case modes create, empty and delete them. The modes
// reach the file system only through CaseFile and delete_file, so a test build can count or
// fake them.
#pragma once

#include <memory>
#include <streambuf>
#include <string>

namespace ovelan {

// The error number for a name that stands for something other than a file or a folder: a pipe,
// a device or a socket, which the test-case modes never open or delete (opening a pipe would
// wait for a reader forever).
inline constexpr int kNotRegularFile = -1;

// A test-case file open for writing in text mode (CR LF line ends on Windows), through a buffer
// that writes large blocks straight through.
class CaseFile {
public:
    CaseFile();
    ~CaseFile();  // closes an open file without a word
    CaseFile(const CaseFile&) = delete;
    CaseFile& operator=(const CaseFile&) = delete;

    // Opens `name`, creating it or cutting it to length zero, never blocking: a pipe, a device
    // or a socket of that name is not opened. Returns 0, kNotRegularFile, or the system's error
    // number (never 0 for a failure: an unexplained one gives EIO). An open file is closed first.
    int open(const std::string& name);

    // Takes the file's bytes while it is open; a failed write shows as a short count.
    std::streambuf& contents();

    // Flushes and closes the file. Returns 0, or the error number of the first write, flush or
    // close that failed (EIO when the system gave none). Closing a file that is not open gives 0.
    int close();

private:
    struct Platform;
    std::unique_ptr<Platform> platform_;
};

// Deletes the file `name` at once, never into a recycle bin and never a folder or a special
// file. Returns 0 when it was deleted, ENOENT when there was no such file, kNotRegularFile, or
// the system's error number.
int delete_file(const std::string& name);

}  // namespace ovelan
