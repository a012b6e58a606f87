// Folders for the commands that judge programs (test, stress): a private scratch folder outside
// the data folder for the outputs they compare, and the folder in the data folder where stress
// keeps a failing round. scratch_posix.cpp and scratch_win32.cpp (CMake picks one). Names are
// the platform's narrow names; failures are errno values, the Windows ones translated.
#pragma once

#include <string>

namespace ovelan::cli {

// A new, empty folder only this user can enter, in the system's temporary folder (TMPDIR, or
// /tmp; on Windows the user's temporary folder), removed with everything in it when the object
// goes.
class ScratchFolder {
public:
    ScratchFolder() = default;
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // Creates the folder. Returns 0 or the errno value.
    int create();
    // The folder's path (empty before create()).
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Makes the folder `path` (its parent must exist). Returns 0, or the errno value (EEXIST when
// something of that name exists).
int make_folder(const std::string& path);

// Removes the file `path`; a missing file is no failure. Returns 0 or the errno value.
int remove_file(const std::string& path);

// Removes the folder `path` with everything in it; what cannot be removed stays, silently.
void remove_folder(const std::string& path);

// `path` made absolute against the current folder (unchanged when it is absolute already, or
// when the current folder cannot be told).
std::string absolute_path(const std::string& path);

}  // namespace ovelan::cli
