// libFuzzer target: any bytes as an archive for the reader that `ovelan check` uses. After each
// run: the reader returned (no crash, no exception, no sanitizer report), and no entry was
// handed more bytes than its central record gives as its size, whatever the verdict.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "zip/zip_reader.h"

namespace {

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "invariant broken: %s\n", what.c_str());
    std::abort();
}

// Counts what each entry is handed and stops the run when it passes the entry's size.
class BoundedSink final : public ovelan::ZipEntrySink {
public:
    void begin(const ovelan::ZipEntrySummary& entry) override {
        size_ = entry.size;
        taken_ = 0;
    }
    void take(const char*, std::size_t size) override {
        taken_ += size;
        if (taken_ > size_) fail("an entry was handed more than its recorded size");
    }

private:
    std::uint64_t size_ = 0, taken_ = 0;
};

// The archive's path: one file per process, in TMPDIR (bench/fuzz.sh chooses /dev/shm).
const std::string& archive_path() {
    static const std::string path = [] {
        const char* tmp = std::getenv("TMPDIR");
        return std::string(tmp != nullptr ? tmp : "/tmp") + "/ovelan-fuzz-zip-" + std::to_string(getpid()) + ".zip";
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        std::ofstream f(archive_path(), std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!f.flush()) fail("cannot write " + archive_path());
    }
    BoundedSink sink;
    std::vector<ovelan::ZipEntrySummary> entries;
    std::uint64_t archive_size = 0;
    std::string problem;
    if (!ovelan::read_zip_entries(archive_path(), sink, entries, archive_size, problem) && problem.empty()) {
        fail("a refusal without a reason");
    }
    if (archive_size != size) fail("the archive's size is not the file's");
    return 0;
}
