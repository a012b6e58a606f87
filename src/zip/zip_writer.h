// A small ZIP container writer: local headers, entry data, central directory and end records,
// with ZIP64 records where sizes, offsets or the entry count do not fit the classic fields. It
// does no compression itself: callers hand it deflated bytes (whole, or streamed in pieces
// with the local header patched afterwards).
//
// The container is written here rather than with minizip's raw mode because Debian's minizip
// 1.1 leaves a ZIP64 extra field in the local header of a streamed entry that ends up small
// while its central record has none, and strict readers (the one in the tests among them)
// reject such an archive. Here both headers of an entry always describe it the same way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace ovelan {

// Where the classic 32-bit and 16-bit fields stop being enough. The defaults are the format's
// own limits; tests lower them to exercise the ZIP64 records on tiny archives.
struct ZipLimits {
    std::uint64_t max_classic_value = 0xFFFFFFFFu;  // sizes/offsets >= this go to ZIP64 fields
    std::uint64_t max_classic_count = 0xFFFFu;      // entry counts >= this need the ZIP64 end
};

// What the writer records about one file besides its data.
struct ZipEntryInfo {
    std::string name;        // bytes of the file name, stored as is
    std::time_t mtime = 0;   // modification time (seconds since the epoch)
    std::uint32_t mode = 0;  // st_mode of the file: permissions go to the external attributes
};

// A failure while writing: the errno value of the failing call (EFBIG for an entry that
// outgrew the header it was given).
struct ZipWriteError {
    int error_number;
};

// Where the writer puts its bytes: a file (zip_files.h) or, in tests, memory.
class ZipOutput {
public:
    virtual ~ZipOutput() = default;
    // Appends `n` bytes. Throws ZipWriteError.
    virtual void write(const void* data, std::size_t n) = 0;
    // Overwrites `n` bytes already written, starting at `offset`. Throws ZipWriteError.
    virtual void write_at(std::uint64_t offset, const void* data, std::size_t n) = 0;
};

class ZipWriter {
public:
    // Writes to an empty output, which it does not own: the caller keeps it beyond finish().
    explicit ZipWriter(ZipOutput& output, ZipLimits limits = {});
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // Appends a complete deflated entry. Throws ZipWriteError when a write fails.
    void add_deflated(const ZipEntryInfo& info, std::uint32_t crc, std::uint64_t size,
                      const std::uint8_t* data, std::size_t data_size);

    // Starts an entry whose data follows in pieces through stream_data(); expected_size is an
    // upper bound of the uncompressed size, used to reserve a ZIP64 field in the local header
    // when the entry might need it. Throws ZipWriteError when a write fails.
    void begin_streamed(const ZipEntryInfo& info, std::uint64_t expected_size);
    // Appends compressed bytes of the entry begun last. Throws ZipWriteError.
    void stream_data(const std::uint8_t* data, std::size_t n);
    // Ends the streamed entry: patches its local header with the CRC and the sizes. Throws
    // ZipWriteError (EFBIG when the sizes no longer fit the header reserved at the start).
    void end_streamed(std::uint32_t crc, std::uint64_t size);

    // Writes the central directory and the end records and hands everything to the output
    // (not to the disk). Throws ZipWriteError when a write fails.
    void finish();

    // Bytes written so far (the offset of the next byte in the file).
    std::uint64_t offset() const { return offset_; }

private:
    struct CentralEntry {
        std::string name;
        std::uint16_t flags;
        std::uint16_t dos_time, dos_date;
        std::uint32_t crc;
        std::uint64_t compressed, size, local_offset;
        std::uint32_t mode;
        std::int64_t unix_mtime;
        bool local_zip64;  // the local header carries the sizes in a ZIP64 extra field
    };

    void write_local_header(const CentralEntry& e);
    void append_central(const CentralEntry& e);
    void put(const void* data, std::size_t n);
    void flush_buffer();
    CentralEntry make_entry(const ZipEntryInfo& info) const;

    ZipOutput& output_;
    ZipLimits limits_;
    std::uint64_t offset_ = 0;
    std::vector<std::uint8_t> buffer_;  // small writes are gathered here before the output
    std::vector<std::uint8_t> central_;  // the central directory, built as entries are added
    std::uint64_t entry_count_ = 0;
    CentralEntry streamed_{};  // the entry begun by begin_streamed()
};

// Converts a modification time to the DOS time and date fields in local time, clamped to the
// range DOS dates can hold (1980-01-01 00:00:00 to 2107-12-31 23:59:58).
void dos_date_time(std::time_t t, std::uint16_t& dos_time, std::uint16_t& dos_date);

// True when the bytes are valid UTF-8 and not plain ASCII: names flagged as UTF-8 in the archive.
bool needs_utf8_flag(const std::string& name);

}  // namespace ovelan
