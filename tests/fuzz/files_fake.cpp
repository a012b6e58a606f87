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

int open_for_writing(std::ofstream& file, const std::string& name) {
    spend_one();
    errno = 0;
    file.clear();
    file.open(name, std::ios::out | std::ios::trunc);
    if (file.is_open()) return 0;
    return errno != 0 ? errno : EIO;
}

int delete_file(const std::string& name) {
    spend_one();
    if (::unlink(("./" + name).c_str()) == 0) return 0;
    return errno;
}

}  // namespace ovelan
