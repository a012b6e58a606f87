// The folder listings of zip_files.h, the same on every platform over read_folder().
#include "zip/zip_files.h"

#include "zip/zip_folder_entries.h"

namespace ovelan {

bool is_hidden_entry(const std::string& name, bool hidden_attribute) {
    return hidden_attribute || (!name.empty() && name[0] == '.');
}

int list_folder_files(const std::string& dir, std::vector<FolderFile>& files, std::string& failed,
                      Hidden hidden) {
    files.clear();
    std::vector<FolderEntry> entries;
    const auto wanted = [hidden](const std::string& name, bool hidden_attribute) {
        return is_hidden_entry(name, hidden_attribute) == (hidden == Hidden::only);
    };
    if (const int e = read_folder(dir, wanted, entries, failed)) return e;
    for (FolderEntry& entry : entries) {
        if (entry.error != 0) {
            failed = entry.name;
            return entry.error;
        }
        if (entry.is_file) files.push_back(std::move(entry.file));
    }
    return 0;
}

int list_subfolders(const std::string& dir, std::vector<std::string>& names, std::string& failed) {
    names.clear();
    std::vector<FolderEntry> entries;
    const auto wanted = [](const std::string& name, bool hidden_attribute) {
        return !is_hidden_entry(name, hidden_attribute);
    };
    if (const int e = read_folder(dir, wanted, entries, failed)) return e;
    for (FolderEntry& entry : entries) {
        if (entry.is_link) continue;  // passed over, so a walk down the folders ends
        if (entry.error != 0) {
            failed = join_path(dir, entry.name);
            return entry.error;
        }
        if (entry.is_folder) names.push_back(std::move(entry.name));
    }
    return 0;
}

}  // namespace ovelan
