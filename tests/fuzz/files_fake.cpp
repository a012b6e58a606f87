// The files facility of the fuzz target: real files in the run's folder, but at most
// kFileCallBudget calls per run, so that no input can make a run create millions of files.
#include <unistd.h>

#include <cerrno>

#include "console/files_filebuf.h"
#include "fake_console.h"

namespace ovelan {

namespace {

void spend_one() {
    if (++fake_effects.file_calls > kFileCallBudget) throw FileBudgetSpent{};
}

}  // namespace

// The C++ library's file: the run folder holds no pipes or devices.
int CaseFile::open(const std::string& name) {
    (void)close();
    spend_one();
    return platform_->open(name);
}

int delete_file(const std::string& name) {
    spend_one();
    if (::unlink(("./" + name).c_str()) == 0) return 0;
    return errno;
}

}  // namespace ovelan
