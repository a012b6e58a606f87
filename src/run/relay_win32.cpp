// The relay's pipe reads and writes on Windows.
#include "run/relay_platform.h"

#include <windows.h>

namespace ovelan::run {

long long read_pipe_end(std::intptr_t end, char* buffer, std::size_t size) {
    DWORD got = 0;
    if (ReadFile(reinterpret_cast<HANDLE>(end), buffer, static_cast<DWORD>(size), &got, nullptr)) return got;
    // The writers all closed their ends: the end of the pipe, not a failure.
    return GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;
}

bool write_pipe_end(std::intptr_t end, const char* data, std::size_t size) {
    while (size > 0) {
        DWORD put = 0;
        if (!WriteFile(reinterpret_cast<HANDLE>(end), data, static_cast<DWORD>(size), &put, nullptr) || put == 0) {
            return false;
        }
        data += put;
        size -= put;
    }
    return true;
}

// Windows raises no signal: a write to a pipe without a reader fails (ERROR_NO_DATA).
void ignore_broken_pipes_on_this_thread() {}

}  // namespace ovelan::run
