// Stands in for powershell.exe in the pack mode's tests under Wine, whose own PowerShell is a
// stub: cmd looks for a program in the working folder first, so a copy of this one there is what
// the pack mode starts. It writes the command line it received (GetCommandLineA, as bytes) to
// powershell.cmdline beside itself, then reads powershell.status there, "STATUS [MILLISECONDS]",
// sleeps that long and exits with that status. Without a readable status file it exits with 99.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::string own_folder() {
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    if (length == 0 || length == MAX_PATH) return ".\\";
    std::string folder(path, length);
    return folder.substr(0, folder.find_last_of("\\/") + 1);
}

}  // namespace

int main() {
    const std::string folder = own_folder();
    const char* command_line = GetCommandLineA();
    std::FILE* record = std::fopen((folder + "powershell.cmdline").c_str(), "wb");
    if (record == nullptr) return 98;
    const bool recorded = std::fwrite(command_line, 1, std::strlen(command_line), record) == std::strlen(command_line);
    if (std::fclose(record) != 0 || !recorded) return 98;
    std::FILE* choice = std::fopen((folder + "powershell.status").c_str(), "r");
    if (choice == nullptr) return 99;
    int status = 99;
    int milliseconds = 0;
    const int fields = std::fscanf(choice, "%d %d", &status, &milliseconds);
    std::fclose(choice);
    if (fields < 1) return 99;
    if (milliseconds > 0) Sleep(static_cast<DWORD>(milliseconds));
    return status;
}
