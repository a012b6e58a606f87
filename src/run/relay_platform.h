// What the relay needs of the platform: relay_posix.cpp or relay_win32.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ovelan::run {

// Reads up to `size` bytes from a pipe end, waiting for some. Returns how many, 0 at the end
// (every writer closed its end), -1 on a failure.
long long read_pipe_end(std::intptr_t end, char* buffer, std::size_t size);
// Writes all `size` bytes to a pipe end. Returns false when that failed (the reader has gone).
bool write_pipe_end(std::intptr_t end, const char* data, std::size_t size);
// Makes a write to a pipe whose reader has gone fail on the calling thread, rather than raise a
// signal (SIGPIPE) there.
void ignore_broken_pipes_on_this_thread();

}  // namespace ovelan::run
