// The built-in archiver: puts the test-data files of a folder (.in, .out and .ans in any letter
// case) into a ZIP archive, replacing it atomically. A library of its own: the texts it shows
// and the hook for interrupted runs come from the caller through PackOptions.
#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "zip/zip_deflate.h"
#include "zip/zip_files.h"
#include "zip/zip_writer.h"

namespace ovelan {

// What pack_zip() shows and whom it tells about its temporary file, and its tuning; the
// tuning defaults are what the program uses.
struct PackOptions {
    // Where the progress line is drawn in place (ending with \r; the line is cleared when
    // done) once the work lasts more than progress_delay; no progress when null.
    std::ostream* progress_sink = nullptr;
    std::string progress_label;        // the progress line's text before "NN% (k/n)"
    std::string nothing_to_pack_text;  // the line printed when no file matches
    // Told the temporary archive's path when it is created and "" once it is gone or renamed,
    // so that an interrupted run can delete it.
    std::function<void(const std::string&)> on_temporary_file;
    // How a file name is written in a failure line (for instance with control characters
    // escaped); as it is when empty.
    std::function<std::string(const std::string&)> shown_name;

    // Files up to this size are read whole and compressed on worker threads (BlockDeflater:
    // libdeflate, or zlib where the build has no libdeflate); larger ones are streamed through
    // the streaming engine in bounded memory.
    std::uint64_t whole_file_limit = 32ull << 20;
    // Compressed entries waiting for their turn to be written may hold at most this much.
    std::uint64_t queue_budget = 64ull << 20;
    unsigned workers = 0;  // compression threads; 0 means one per core
    int level = 6;         // compression level of whole files
    StreamEngine stream_engine = StreamEngine::Fastest;
    ZipLimits limits;  // lowered only by tests, to exercise the ZIP64 records
    // With progress shown, the line appears once the work has lasted this long.
    std::chrono::milliseconds progress_delay{300};
};

// Packs the test-data files of `dir` (collect_pack_files()) into `dir/zip_name`, written as
// `dir/.zip_name.XXXXXX` and then renamed over it. Returns 0 on success; prints
// options.nothing_to_pack_text and a line end to `out` and returns 1 when no file matches; on
// any other failure prints the failing file and the system's reason to `out`, removes its
// temporary file, leaves an existing archive exactly as it was, and returns 2.
int pack_zip(const std::string& dir, const std::string& zip_name, std::ostream& out,
             const PackOptions& options = {});

// True when a directory entry of this name is test data: not hidden (no leading dot) and
// ending, from its last dot, in .in, .out or .ans in any letter case.
bool is_test_data_name(const std::string& name);

// One file chosen for packing, as the system saw it (through a symbolic link).
struct PackFile {
    std::string name;        // the file's name in the folder
    std::string entry_name;  // its name in the archive
    std::uint64_t size = 0;
    std::time_t mtime = 0;
    std::uint32_t mode = 0;
    // Store CR LF line ends as LF and end the text with a line end (the file is not changed).
    bool to_lf = false;
    // An entry made in memory (a configuration file, say): its bytes are `content` (`size` is
    // their count) and `name` is not used.
    bool in_memory = false;
    std::string content;
};

// An entry of `content` stored under `entry_name`, with the time `mtime` and a regular file's
// 0644 mode.
PackFile memory_entry(const std::string& entry_name, const std::string& content, std::time_t mtime);

// What write_archive() noticed beside failures.
struct PackReport {
    // Files that were longer when read than when listed: stored cut to their listed size.
    std::vector<std::string> grown;
};

// Lists the regular files (or links to them) of `dir` that is_test_data_name() accepts, except
// `zip_name`, sorted by name into `files`, each stored under its own name. Returns 0, or the
// errno of a failing call with the failing name (the folder or the file) in `failed`.
int collect_pack_files(const std::string& dir, const std::string& zip_name,
                       std::vector<PackFile>& files, std::string& failed);

// Packs `files` of `dir`, in the order given, into `archive_dir/zip_name` like pack_zip();
// with an empty list prints options.nothing_to_pack_text and returns 1. Same results.
int pack_files(const std::string& dir, const std::vector<PackFile>& files,
               const std::string& archive_dir, const std::string& zip_name, std::ostream& out,
               const PackOptions& options);

// Writes `files` of `dir`, in the order given, into `archive` (created, not yet finished) and
// finishes it, so that it can be read back before it is committed. Files that grew while they
// were read are stored cut to their listed size and named in `report`. Returns 0; on a failure
// prints the failing path (the file, or the archive's target) and the reason to `out`, removes
// the temporary file and returns 2. Does not tell options.on_temporary_file: the caller, who
// owns the archive, does.
int write_archive(const std::string& dir, const std::vector<PackFile>& files, ReplacingFile& archive,
                  std::ostream& out, const PackOptions& options, PackReport& report);

// Turns CR LF line ends into LF across pieces of one text, the rule of `ovelan fix --lf
// --final-newline`: every CR right before an LF goes, however many; `pending_crs` carries the
// CRs that ended the previous piece (0 to start). With `last`, a line end is added when the
// text does not end with one, and CRs at its very end become that line end (an empty text
// stays empty), so no CR LF is left. Appends to `out`; `last_byte` keeps the last byte
// appended so far (-1 to start).
void lf_line_ends(const std::uint8_t* in, std::size_t n, bool last, std::uint64_t& pending_crs,
                  int& last_byte, std::vector<std::uint8_t>& out);

}  // namespace ovelan
