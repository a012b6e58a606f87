/* A program for the runner's tests under Wine, its part chosen by its first argument:
   echo [ARG...]  copies standard input to standard output byte for byte, then writes [ARG]...
   spawn          starts a copy of itself that spins, then spins too
   spin           spins
   eat MIB        touches MIB mebibytes in 1 MiB blocks (exits 1 when an allocation is refused)
   exit3          complains on standard error and exits 3 */
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static void spin(void) {
    for (volatile unsigned long n = 0;; ++n) {
    }
}

int main(int argc, char** argv) {
    const char* mode = argc > 1 ? argv[1] : "";
    if (strcmp(mode, "echo") == 0) {
        char buffer[4096];
        DWORD got = 0, put = 0;
        HANDLE in = GetStdHandle(STD_INPUT_HANDLE), out = GetStdHandle(STD_OUTPUT_HANDLE);
        while (ReadFile(in, buffer, sizeof buffer, &got, NULL) && got > 0) WriteFile(out, buffer, got, &put, NULL);
        for (int i = 2; i < argc; ++i) printf("[%s]", argv[i]);
        return 0;
    }
    if (strcmp(mode, "spawn") == 0) {
        wchar_t self[MAX_PATH];
        GetModuleFileNameW(NULL, self, MAX_PATH);
        wchar_t line[MAX_PATH + 16];
        swprintf(line, MAX_PATH + 16, L"\"%ls\" spin", self);
        STARTUPINFOW startup;
        ZeroMemory(&startup, sizeof startup);
        startup.cb = sizeof startup;
        PROCESS_INFORMATION child;
        if (!CreateProcessW(self, line, NULL, NULL, FALSE, 0, NULL, NULL, &startup, &child)) return 9;
        spin();
    }
    if (strcmp(mode, "spin") == 0) spin();
    if (strcmp(mode, "eat") == 0 && argc > 2) {
        for (long i = 0; i < atol(argv[2]); ++i) {
            char* block = malloc(1 << 20);
            if (block == NULL) return 1;
            memset(block, 1, 1 << 20);
        }
        return 0;
    }
    fputs("first complaint\nsecond line\n", stderr);
    return 3;
}
