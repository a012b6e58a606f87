// Test and benchmark driver: packs the test data of the working directory into data.zip the
// way the pack mode does and exits with its status. Options lower the internal
// limits so that small folders reach the streaming and ZIP64 paths:
//   --whole-limit N   stream files larger than N bytes
//   --zlib-stream     stream with zlib instead of the fastest engine
//   --zip64-limit N   treat sizes and offsets >= N as not fitting 32 bits
//   --count-limit N   treat entry counts >= N as not fitting 16 bits
//   --workers N       compression threads
//   --level N         libdeflate level of whole files
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "actions/archive.h"
#include "console/console.h"

int main(int argc, char** argv) {
    ovelan::console_init();
    ovelan::PackOptions options = ovelan::screen_pack_options(std::cout);
    bool custom = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto number = [&]() -> unsigned long long {
            if (i + 1 >= argc) {
                std::cerr << a << ": missing number\n";
                std::exit(64);
            }
            return std::strtoull(argv[++i], nullptr, 10);
        };
        custom = true;
        if (a == "--whole-limit") {
            options.whole_file_limit = number();
        } else if (a == "--zlib-stream") {
            options.stream_engine = ovelan::StreamEngine::Zlib;
        } else if (a == "--zip64-limit") {
            options.limits.max_classic_value = number();
        } else if (a == "--count-limit") {
            options.limits.max_classic_count = number();
        } else if (a == "--workers") {
            options.workers = static_cast<unsigned>(number());
        } else if (a == "--level") {
            options.level = static_cast<int>(number());
        } else {
            std::cerr << "unknown option " << a << '\n';
            return 64;
        }
    }
    if (!custom) return ovelan::run_archive_command();
    return ovelan::pack_zip(".", "data.zip", std::cout, options);
}
