// The relay's copy loop; reading and writing a pipe end are the platform's (relay_platform.h).
#include "run/relay.h"

#include "run/relay_platform.h"
#include "run/run.h"

namespace ovelan::run {

Relay::Relay(std::intptr_t from, std::intptr_t to, std::function<void(const char*, std::size_t)> record)
    : thread_([from, to, record = std::move(record)] {
          ignore_broken_pipes_on_this_thread();
          static constexpr std::size_t kBlock = 64 * 1024;
          char block[kBlock];
          for (;;) {
              const long long got = read_pipe_end(from, block, kBlock);
              if (got <= 0) break;
              record(block, static_cast<std::size_t>(got));
              if (!write_pipe_end(to, block, static_cast<std::size_t>(got))) break;
          }
          close_pipe_end(from);
          close_pipe_end(to);
      }) {}

Relay::~Relay() {
    if (thread_.joinable()) thread_.join();
}

}  // namespace ovelan::run
