// What a folder listing sees of each entry: the platform's part reads the folder
// (read_folder() in zip_files_posix.cpp or zip_files_win32.cpp); which entries the listings of
// zip_files.h take is decided once, in zip_files.cpp.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "zip/zip_files.h"

namespace ovelan {

// One entry of a folder as the system describes it.
struct FolderEntry {
    std::string name;
    bool hidden_attribute = false;  // Windows' hidden or system attribute; never on POSIX
    bool is_link = false;           // a symbolic link (on Windows, a reparse point)
    bool is_folder = false;         // a folder, the entry itself (not what a link names)
    bool is_file = false;           // a regular file, itself or through a link: `file` describes it
    int error = 0;                  // the errno of describing the entry (for a link, what it names)
    FolderFile file;
};

// Reads the entries of `dir` other than "." and "..", describing only those that
// `wanted(name, hidden_attribute)` accepts (the others cost no further call); an entry removed
// meanwhile is left out, and a link that names nothing is neither a file nor a folder. Returns
// 0, or the errno of opening or reading the folder with `dir` in `failed`.
int read_folder(const std::string& dir,
                const std::function<bool(const std::string& name, bool hidden_attribute)>& wanted,
                std::vector<FolderEntry>& entries, std::string& failed);

// True when an entry of this name and attribute is hidden: a leading dot, or the attribute.
bool is_hidden_entry(const std::string& name, bool hidden_attribute);

}  // namespace ovelan
