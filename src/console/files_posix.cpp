#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "console/files.h"

namespace ovelan {

// The file's descriptor behind a buffer of our own. Opened with O_NONBLOCK, so that a pipe in
// the file's place cannot stop the program, and checked with fstat on the open descriptor, so
// that the check costs no second look-up of the name.
struct CaseFile::Platform : std::streambuf {
    static constexpr std::size_t kSize = 64 * 1024;

    int fd = -1;
    int error = 0;  // the first failed write
    char buffer[kSize];

    Platform() { setp(buffer, buffer + kSize); }

    // Writes `n` bytes whole; records the first failure.
    bool write_all(const char* data, std::size_t n) {
        while (n > 0 && error == 0) {
            ssize_t written = ::write(fd, data, n);
            if (written < 0) {
                if (errno == EINTR) continue;
                error = errno != 0 ? errno : EIO;
                return false;
            }
            data += written;
            n -= static_cast<std::size_t>(written);
        }
        return error == 0;
    }

    bool flush_buffer() {
        const std::size_t n = static_cast<std::size_t>(pptr() - pbase());
        setp(buffer, buffer + kSize);
        return write_all(buffer, n);
    }

    int_type overflow(int_type c) override {
        if (!flush_buffer()) return traits_type::eof();
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
        return c;
    }

    // Large blocks, as pasted or piped lines arrive, go straight to the file.
    std::streamsize xsputn(const char* data, std::streamsize n) override {
        const auto size = static_cast<std::size_t>(n);
        if (size <= static_cast<std::size_t>(epptr() - pptr())) {
            std::memcpy(pptr(), data, size);
            pbump(static_cast<int>(size));
            return n;
        }
        if (!flush_buffer()) return 0;
        if (size < kSize) return xsputn(data, n);
        return write_all(data, size) ? n : 0;
    }

    int sync() override { return flush_buffer() ? 0 : -1; }
};

CaseFile::CaseFile() : platform_(new Platform) {}

CaseFile::~CaseFile() { (void)close(); }

int CaseFile::open(const std::string& name) {
    (void)close();
    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int error = errno != 0 ? errno : EIO;
        // A pipe without a reader refuses a non-blocking writer with ENXIO.
        struct stat info {};
        if (error == ENXIO && ::stat(name.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) return kNotRegularFile;
        return error;
    }
    struct stat info {};
    int error = 0;
    if (::fstat(fd, &info) != 0) error = errno != 0 ? errno : EIO;
    else if (!S_ISREG(info.st_mode)) error = kNotRegularFile;
    if (error != 0) {
        ::close(fd);
        return error;
    }
    platform_->fd = fd;
    platform_->error = 0;
    return 0;
}

std::streambuf& CaseFile::contents() { return *platform_; }

int CaseFile::close() {
    Platform& file = *platform_;
    if (file.fd < 0) return 0;
    file.flush_buffer();
    int error = file.error;
    if (::close(file.fd) != 0 && error == 0) error = errno != 0 ? errno : EIO;
    file.fd = -1;
    return error;
}

int delete_file(const std::string& name) {
    struct stat info {};
    // A link is deleted whatever it points to; a pipe, a device or a socket is not ours to delete.
    if (::lstat(name.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode) &&
        !S_ISDIR(info.st_mode)) {
        return kNotRegularFile;
    }
    // unlink, not remove(): remove() would also take away an empty folder of that name.
    if (::unlink(("./" + name).c_str()) == 0) return 0;
    return errno;
}

}  // namespace ovelan
