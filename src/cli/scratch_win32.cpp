// Scratch folders on Windows, through the ANSI calls like the program's other files.
#include "cli/scratch.h"

#include <windows.h>

#include <cerrno>
#include <string>
#include <vector>

namespace ovelan::cli {

namespace {

// The errno value for the thread's last Windows error, for the few that folders meet.
int folder_error() {
    switch (GetLastError()) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND: return ENOENT;
        case ERROR_ACCESS_DENIED: return EACCES;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS: return EEXIST;
        case ERROR_DISK_FULL: return ENOSPC;
        default: return EIO;
    }
}

// Removes the folder and what it holds, its own subfolders too; what cannot be removed stays.
void remove_tree(const std::string& path) {
    WIN32_FIND_DATAA found;
    const HANDLE search = FindFirstFileA((path + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        std::vector<std::pair<std::string, bool>> entries;
        do {
            const std::string name = found.cFileName;
            if (name == "." || name == "..") continue;
            entries.emplace_back(name, (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
        } while (FindNextFileA(search, &found));
        FindClose(search);
        for (const auto& [name, is_folder] : entries) {
            const std::string child = path + "\\" + name;
            if (is_folder) {
                remove_tree(child);
            } else {
                SetFileAttributesA(child.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(child.c_str());
            }
        }
    }
    RemoveDirectoryA(path.c_str());
}

}  // namespace

ScratchFolder::~ScratchFolder() {
    if (!path_.empty()) remove_tree(path_);
}

int ScratchFolder::create() {
    char temporary[MAX_PATH + 1];
    const DWORD length = GetTempPathA(sizeof temporary, temporary);
    if (length == 0 || length > MAX_PATH) return folder_error();
    // The user's temporary folder is the user's own; a name no other run uses is enough.
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate = std::string(temporary, length) + "ovelan-judge-" +
                                      std::to_string(GetCurrentProcessId()) + "-" +
                                      std::to_string(GetTickCount() + attempt);
        if (CreateDirectoryA(candidate.c_str(), nullptr)) {
            path_ = candidate;
            return 0;
        }
        if (GetLastError() != ERROR_ALREADY_EXISTS) return folder_error();
    }
    return EEXIST;
}

int make_folder(const std::string& path) { return CreateDirectoryA(path.c_str(), nullptr) ? 0 : folder_error(); }

int remove_file(const std::string& path) {
    return DeleteFileA(path.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND ? 0 : folder_error();
}

void remove_folder(const std::string& path) { remove_tree(path); }

std::string absolute_path(const std::string& path) {
    if (path.empty()) return path;
    const DWORD size = GetFullPathNameA(path.c_str(), 0, nullptr, nullptr);
    if (size == 0) return path;
    std::string full(size, '\0');
    const DWORD length = GetFullPathNameA(path.c_str(), size, full.data(), nullptr);
    if (length == 0 || length >= size) return path;
    full.resize(length);
    return full;
}

}  // namespace ovelan::cli
