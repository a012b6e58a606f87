// The built-in archiver of the pack mode on Linux and macOS: puts every test-data file of a
// folder (.in, .out and .ans in any letter case) into a ZIP archive, replacing it atomically.
#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include "actions/zip_deflate.h"
#include "actions/zip_writer.h"

namespace ovelan {

// Packs the test data of the working directory into data.zip. Returns 0 on success;
// prints "未找到可压缩的文件" and a line end to `out` and returns 1 when no file matches;
// on any other failure prints the failing file and the system's reason to `out`, removes its
// temporary file, leaves an existing data.zip exactly as it was, and returns 2.
// With show_progress, progress is drawn in place on one line of `out` (ending with \r; the
// line is cleared when done) when the work lasts more than a moment (~0.3 s).
int pack_data_zip(std::ostream& out, bool show_progress);

// Tuning of pack_zip(); the defaults are what the program uses.
struct PackOptions {
    // Files up to this size are read whole and compressed by libdeflate on worker threads;
    // larger ones are streamed through the streaming engine in bounded memory.
    std::uint64_t whole_file_limit = 32ull << 20;
    // Compressed entries waiting for their turn to be written may hold at most this much.
    std::uint64_t queue_budget = 64ull << 20;
    unsigned workers = 0;  // compression threads; 0 means one per core
    int level = 6;         // libdeflate level of whole files
    StreamEngine stream_engine = StreamEngine::Fastest;
    ZipLimits limits;  // lowered only by tests, to exercise the ZIP64 records
    // With progress shown, the line appears once the work has lasted this long.
    std::chrono::milliseconds progress_delay{300};
};

// pack_data_zip() for any folder and archive name: packs the matching files of `dir` into
// `dir/zip_name` (written as `dir/.zip_name.XXXXXX`, then renamed over it). Same results.
int pack_zip(const std::filesystem::path& dir, const std::string& zip_name, std::ostream& out,
             bool show_progress, const PackOptions& options = {});

// True when a directory entry of this name is test data: not hidden (no leading dot) and
// ending, from its last dot, in .in, .out or .ans in any letter case.
bool is_test_data_name(const std::string& name);

// One file chosen for packing, as stat(2) saw it (through a symbolic link).
struct PackFile {
    std::string name;
    std::uint64_t size = 0;
    std::time_t mtime = 0;
    std::uint32_t mode = 0;
};

// Lists the regular files (or links to them) of `dir` that is_test_data_name() accepts, except
// `zip_name`, sorted by name into `files`. Returns 0, or the errno of a failing call with the
// failing name (the folder or the file) in `failed`.
int collect_pack_files(const std::filesystem::path& dir, const std::string& zip_name,
                       std::vector<PackFile>& files, std::string& failed);

}  // namespace ovelan
