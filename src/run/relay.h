// A relay between two programs that talk through pipes (a solution and its interactor): what one
// writes is read here and written on to the other, so that the exchange can be recorded. Only
// used when it must be recorded; otherwise the two programs share pipes directly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <thread>

namespace ovelan::run {

// Copies, on a thread of its own, everything read from the pipe end `from` to the pipe end `to`
// (both from make_pipe, both owned by the relay from then on): each block read is handed to
// `record` (on that thread) before it is written. At the end of `from`, or when a write fails
// because the reader has gone, both ends are closed, so that the writer meets a broken pipe and
// the reader the end of its input, as with a direct pipe. A failed read ends it the same way.
// The destructor waits for the copy to end, which it does once both programs' ends are closed.
class Relay {
public:
    Relay(std::intptr_t from, std::intptr_t to, std::function<void(const char*, std::size_t)> record);
    ~Relay();
    Relay(const Relay&) = delete;
    Relay& operator=(const Relay&) = delete;

private:
    std::thread thread_;
};

}  // namespace ovelan::run
