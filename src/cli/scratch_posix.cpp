// Scratch folders on Linux and macOS.
#include "cli/scratch.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace ovelan::cli {

namespace {

// Removes the folder and what it holds, its own subfolders too; what cannot be removed stays.
void remove_tree(const std::string& path) {
    // The names are collected and the folder closed before anything is removed, so no entry is
    // deleted while readdir is still walking the same folder.
    if (DIR* dir = ::opendir(path.c_str())) {
        std::vector<std::string> names;
        while (const dirent* e = ::readdir(dir)) {
            const std::string name = e->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        ::closedir(dir);
        for (const std::string& name : names) {
            const std::string child = path + "/" + name;
            struct stat st {};
            // lstat does not follow links, so a symbolic link to a folder is unlinked as a file
            // and what it points to is left alone.
            if (::lstat(child.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
                remove_tree(child);
            } else {
                ::unlink(child.c_str());
            }
        }
    }
    ::rmdir(path.c_str());
}

}  // namespace

ScratchFolder::~ScratchFolder() {
    if (!path_.empty()) remove_tree(path_);
}

int ScratchFolder::create() {
    const char* tmp = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp; mkdtemp replaces the six X's in place and
    // creates the folder with mode 0700.
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/ovelan-judge-XXXXXX";
    // On failure path_ stays empty, so the destructor removes nothing.
    if (::mkdtemp(pattern.data()) == nullptr) return errno;
    path_ = pattern;
    return 0;
}

// The 0777 mode is narrowed by the process umask.
int make_folder(const std::string& path) { return ::mkdir(path.c_str(), 0777) == 0 ? 0 : errno; }

int remove_file(const std::string& path) {
    // Callers may remove files that were never written, so ENOENT counts as success.
    return ::unlink(path.c_str()) == 0 || errno == ENOENT ? 0 : errno;
}

void remove_folder(const std::string& path) { remove_tree(path); }

std::string absolute_path(const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    // getcwd with a null buffer and size 0 allocates a buffer of the right size, which must be
    // released with free.
    char* here = ::getcwd(nullptr, 0);
    if (here == nullptr) return path;
    const std::string full = std::string(here) + "/" + path;
    std::free(here);
    return full;
}

}  // namespace ovelan::cli
