# Cross-compiles the Windows build with Debian's MinGW-w64 (package g++-mingw-w64-x86-64):
#   cmake -S . -B build-win --toolchain cmake/mingw-w64.cmake && cmake --build build-win
# The project's CMakeLists adds -static and the GBK execution character set for WIN32.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(OVELAN_MINGW_TRIPLET x86_64-w64-mingw32)
# The POSIX thread model: the archiver compresses on several threads (std::thread).
set(CMAKE_C_COMPILER ${OVELAN_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${OVELAN_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${OVELAN_MINGW_TRIPLET}-windres)

# Headers and libraries come from the MinGW sysroot only; build tools from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${OVELAN_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
