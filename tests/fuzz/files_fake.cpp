// The files facility of the fuzz target: real files in the run's folder, but at most
// kFileCallBudget calls per run, so that no input can make a run create millions of files.
#include <unistd.h>

#include <cerrno>
#include <fstream>

#include "console/files.h"
#include "fake_console.h"

namespace ovelan {

namespace {

void spend_one() {
    if (++fake_effects.file_calls > kFileCallBudget) throw FileBudgetSpent{};
}

}  // namespace

// The C++ library's file: the run folder holds no pipes or devices.
struct CaseFile::Platform {
    std::filebuf file;
};

CaseFile::CaseFile() : platform_(new Platform) {}

CaseFile::~CaseFile() { (void)close(); }

int CaseFile::open(const std::string& name) {
    (void)close();
    spend_one();
    errno = 0;
    if (platform_->file.open(name, std::ios::out | std::ios::trunc) != nullptr) return 0;
    return errno != 0 ? errno : EIO;
}

std::streambuf& CaseFile::contents() { return platform_->file; }

int CaseFile::close() {
    if (!platform_->file.is_open()) return 0;
    errno = 0;
    if (platform_->file.close() != nullptr) return 0;
    return errno != 0 ? errno : EIO;
}

int delete_file(const std::string& name) {
    spend_one();
    if (::unlink(("./" + name).c_str()) == 0) return 0;
    return errno;
}

}  // namespace ovelan
