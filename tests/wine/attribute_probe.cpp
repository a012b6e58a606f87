// Runs a program on the console and reports the console's text attribute before and after it,
// for the Ctrl-C tests under Wine: Ctrl-C reaches every process on the console, and this one
// survives it (its handler says handled) to tell what the program left behind.
//   attribute_probe.exe CODE_PAGE PROGRAM
// sets the console's input and output code page, runs PROGRAM (found as cmd would find it,
// the working folder first), waits for it and writes
//   ATTRIBUTES <before> <after> STATUS <exit status>
// Exits with 2 when the console or the program cannot be used.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

BOOL WINAPI survive_interrupt(DWORD event) { return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT; }

bool current_attribute(HANDLE out, WORD& attribute) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(out, &info)) return false;
    attribute = info.wAttributes;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const UINT code_page = static_cast<UINT>(std::strtoul(argv[1], nullptr, 10));
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    WORD before = 0;
    WORD after = 0;
    if (!SetConsoleCtrlHandler(survive_interrupt, TRUE) || !SetConsoleCP(code_page) ||
        !SetConsoleOutputCP(code_page) || !current_attribute(out, before)) {
        return 2;
    }
    std::string command_line = argv[2];
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, command_line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &process)) {
        return 2;
    }
    DWORD status = 0;
    const bool ended = WaitForSingleObject(process.hProcess, INFINITE) == WAIT_OBJECT_0 &&
                       GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    if (!ended || !current_attribute(out, after)) return 2;
    std::printf("\nATTRIBUTES %u %u STATUS %lu\n", static_cast<unsigned>(before), static_cast<unsigned>(after),
                static_cast<unsigned long>(status));
    return 0;
}
