#include "console/files_filebuf.h"

#include <cerrno>

namespace ovelan {

int CaseFile::Platform::open(const std::string& name) {
    errno = 0;
    if (file.open(name, std::ios::out | std::ios::trunc) == nullptr) return errno != 0 ? errno : EIO;
    error = 0;
    return 0;
}

void CaseFile::Platform::note_failure() {
    if (error == 0) error = errno != 0 ? errno : EIO;
}

CaseFile::Platform::int_type CaseFile::Platform::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    errno = 0;
    if (traits_type::eq_int_type(file.sputc(traits_type::to_char_type(c)), traits_type::eof())) {
        note_failure();
        return traits_type::eof();
    }
    return c;
}

// Forwarded whole, so that large blocks still go from the caller's memory to the file.
std::streamsize CaseFile::Platform::xsputn(const char* data, std::streamsize n) {
    errno = 0;
    const std::streamsize written = file.sputn(data, n);
    if (written != n) note_failure();
    return written;
}

int CaseFile::Platform::sync() {
    errno = 0;
    if (file.pubsync() == 0) return 0;
    note_failure();
    return -1;
}

CaseFile::CaseFile() : platform_(new Platform) {}

CaseFile::~CaseFile() { (void)close(); }

std::streambuf& CaseFile::contents() { return *platform_; }

int CaseFile::close() {
    Platform& platform = *platform_;
    if (!platform.file.is_open()) return 0;
    errno = 0;
    const bool closed = platform.file.close() != nullptr;
    if (!closed) platform.note_failure();
    return platform.error;
}

}  // namespace ovelan
