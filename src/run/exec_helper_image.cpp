// The exec helper's executable (exec_helper.c, built static by CMake), linked into the runner
// as bytes so that it needs no file of its own at run time: run_posix.cpp executes it from a
// memory file. OVELAN_EXEC_HELPER is the path of the built helper.
#include <cstddef>

__asm__(".section .rodata\n"
        ".balign 16\n"
        ".global ovelan_exec_helper_begin\n"
        "ovelan_exec_helper_begin:\n"
        ".incbin \"" OVELAN_EXEC_HELPER "\"\n"
        ".global ovelan_exec_helper_end\n"
        "ovelan_exec_helper_end:\n"
        ".previous\n");
