// Reading an archive back: the entries' names in archive order, each inflated and checked
// against the CRC-32 and size its central record gives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ovelan {

// One entry of an archive as its central record describes it.
struct ZipEntrySummary {
    std::string name;
    std::uint64_t size = 0;
    std::uint32_t crc = 0;
};

// Reads the archive at `path` (deflated or stored entries, ZIP64 records too), inflates every
// entry and compares its CRC-32 and size with the central record. Returns true with the
// entries in archive order and the archive's size in bytes in `archive_size`; false with what
// went wrong in `problem` (an English phrase naming the entry, for messages) when the archive
// cannot be read or an entry does not match. Offsets and sizes outside the file, entries whose
// data overlaps (a zip bomb) and encrypted entries are refused, each with its own reason,
// before anything is inflated; memory stays within the central directory's size plus 2 MiB.
bool verify_zip(const std::string& path, std::vector<ZipEntrySummary>& entries,
                std::uint64_t& archive_size, std::string& problem);

// The entries the archive's central directory lists, in archive order, checked as verify_zip
// checks them before inflating anything; nothing is inflated. Same results otherwise.
bool list_zip_entries(const std::string& path, std::vector<ZipEntrySummary>& entries, std::uint64_t& archive_size,
                      std::string& problem);

// Takes the entries of an archive as read_zip_entries inflates them, one after the other.
class ZipEntrySink {
public:
    virtual ~ZipEntrySink() = default;
    // An entry begins; its content follows in take() calls (none for an empty entry).
    virtual void begin(const ZipEntrySummary& entry) = 0;
    // The next piece of the current entry's inflated content.
    virtual void take(const char* data, std::size_t size) = 0;
};

// verify_zip that also hands every entry's content to `sink` while it is inflated, so that
// entries of any size pass through in bounded memory. Content is handed over before the entry's
// CRC-32 and size are compared: when false is returned, what the sink took is not to be trusted.
bool read_zip_entries(const std::string& path, ZipEntrySink& sink, std::vector<ZipEntrySummary>& entries,
                      std::uint64_t& archive_size, std::string& problem);

}  // namespace ovelan
