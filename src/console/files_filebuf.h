// CaseFile over the C++ library's file, for Windows and for the fuzz target's fake files. Each
// side keeps its own CaseFile::open (through Platform::open) and delete_file.
#pragma once

#include <fstream>
#include <string>

#include "console/files.h"

namespace ovelan {

// The file in text mode (CR LF line ends on Windows), behind a buffer of no bytes of its own
// that hands everything straight on and keeps the first write or flush that failed: the
// library's file forgets a failed write once it is closed.
struct CaseFile::Platform : std::streambuf {
    std::filebuf file;
    int error = 0;  // the first failed write or flush

    // Opens `name`, creating it or cutting it to length zero. Returns 0 or the system's error
    // number (EIO when it gave none).
    int open(const std::string& name);

    // Keeps errno (EIO when it is 0) as the failure, unless one was kept already.
    void note_failure();

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* data, std::streamsize n) override;
    int sync() override;
};

}  // namespace ovelan
