// The relay's pipe reads and writes on Linux.
#include "run/relay_platform.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace ovelan::run {

long long read_pipe_end(std::intptr_t end, char* buffer, std::size_t size) {
    for (;;) {
        const ssize_t got = ::read(static_cast<int>(end), buffer, size);
        if (got >= 0 || errno != EINTR) return got;
    }
}

bool write_pipe_end(std::intptr_t end, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t put = ::write(static_cast<int>(end), data, size);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        data += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

void ignore_broken_pipes_on_this_thread() {
    // Held on this thread, a SIGPIPE of its write stays pending here (the write fails with
    // EPIPE) and is dropped with the thread: it never reaches the runner's signal handling.
    sigset_t pipe_signal;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    ::pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
}

}  // namespace ovelan::run
