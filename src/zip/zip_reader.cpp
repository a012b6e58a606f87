#include "zip/zip_reader.h"

#include "zip/zip_deflate.h"

#include <zlib.h>

#include <algorithm>
#include <fstream>

namespace ovelan {

namespace {

std::uint64_t get_le(const std::string& b, std::size_t at, int bytes) {
    std::uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}

bool read_at(std::ifstream& f, std::uint64_t at, std::size_t n, std::string& out) {
    out.assign(n, '\0');
    f.clear();
    f.seekg(static_cast<std::streamoff>(at));
    f.read(&out[0], static_cast<std::streamsize>(n));
    return static_cast<std::size_t>(f.gcount()) == n;
}

struct CentralRecord {
    ZipEntrySummary summary;
    std::uint16_t method = 0;
    std::uint16_t flags = 0;
    std::uint64_t compressed = 0;
    std::uint64_t local_offset = 0;
    std::uint64_t data_at = 0;  // where the entry's data begins, from its local header
};

// The general-purpose flag of an entry whose data is encrypted (traditional or strong).
constexpr std::uint16_t kEncryptedFlag = 1u << 0;

// Inflates (or copies) one entry's data and compares the result with its record. `in` and
// `out` are work buffers of any nonzero size, made once per archive: an archive of thousands
// of small entries would otherwise zero-fill 2 MiB for each of them. Stops as soon as the
// entry gives more than its record says, so a lying record costs no more than its own size.
bool check_entry(std::ifstream& f, const CentralRecord& r, std::string& in, std::string& out,
                 ZipEntrySink* sink, std::string& problem) {
    f.clear();
    f.seekg(static_cast<std::streamoff>(r.data_at));
    z_stream z{};
    if (r.method == 8 && inflateInit2(&z, -15) != Z_OK) {
        problem = r.summary.name + ": out of memory";
        return false;
    }
    std::uint64_t left = r.compressed, produced = 0;
    std::uint32_t crc = 0;
    bool ok = true, ended = r.method != 8;
    while (ok && left > 0) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(left, in.size()));
        f.read(&in[0], static_cast<std::streamsize>(want));
        if (static_cast<std::size_t>(f.gcount()) != want) {
            problem = r.summary.name + ": data cut short";
            ok = false;
            break;
        }
        left -= want;
        if (r.method != 8) {
            if (want > r.summary.size - produced) {
                problem = r.summary.name + ": larger than its recorded size";
                ok = false;
                break;
            }
            crc = zip_crc32(crc, in.data(), want);
            produced += want;
            if (sink != nullptr) sink->take(in.data(), want);
            continue;
        }
        z.next_in = reinterpret_cast<Bytef*>(&in[0]);
        z.avail_in = static_cast<uInt>(want);
        // Inflate until this piece is used up and, after the last piece, until the stream ends:
        // inflate may still hold output when the input runs out with the output buffer full.
        while (!ended && (z.avail_in > 0 || left == 0)) {
            z.next_out = reinterpret_cast<Bytef*>(&out[0]);
            z.avail_out = static_cast<uInt>(out.size());
            const int rc = inflate(&z, Z_NO_FLUSH);
            // Z_BUF_ERROR: no progress possible, so the data ends before the stream does.
            if (rc == Z_BUF_ERROR && left == 0 && z.avail_in == 0) break;
            if (rc != Z_OK && rc != Z_STREAM_END) {
                problem = r.summary.name + ": bad deflate data";
                ok = false;
                break;
            }
            const std::size_t got = out.size() - z.avail_out;
            if (got > r.summary.size - produced) {
                problem = r.summary.name + ": larger than its recorded size";
                ok = false;
                break;
            }
            crc = zip_crc32(crc, out.data(), got);
            produced += got;
            if (sink != nullptr && got > 0) sink->take(out.data(), got);
            ended = rc == Z_STREAM_END;
        }
    }
    if (r.method == 8) inflateEnd(&z);
    if (!ok) return false;
    if (!ended) {
        problem = r.summary.name + ": deflate data does not end";
        return false;
    }
    if (produced != r.summary.size || crc != r.summary.crc) {
        problem = r.summary.name + ": CRC or size mismatch";
        return false;
    }
    return true;
}

// Reads the central directory `cd` (`count` records at most) into `records`. False with the
// reason in `problem` when a record runs past the directory, its data is encrypted or its
// compression method is neither stored nor deflate.
bool read_central_records(const std::string& path, const std::string& cd, std::uint64_t count,
                          std::vector<CentralRecord>& records, std::string& problem) {
    std::size_t at = 0;
    for (std::uint64_t k = 0; k < count; ++k) {
        if (cd.size() - at < 46 || get_le(cd, at, 4) != 0x02014b50) {
            problem = path + ": bad central directory";
            return false;
        }
        CentralRecord r;
        r.flags = static_cast<std::uint16_t>(get_le(cd, at + 8, 2));
        r.method = static_cast<std::uint16_t>(get_le(cd, at + 10, 2));
        r.summary.crc = static_cast<std::uint32_t>(get_le(cd, at + 16, 4));
        r.compressed = get_le(cd, at + 20, 4);
        r.summary.size = get_le(cd, at + 24, 4);
        r.local_offset = get_le(cd, at + 42, 4);
        // Each length is at most 65535, so these sums cannot wrap.
        const std::size_t name_len = get_le(cd, at + 28, 2), extra_len = get_le(cd, at + 30, 2),
                          comment_len = get_le(cd, at + 32, 2);
        if (cd.size() - at - 46 < name_len + extra_len + comment_len) {
            problem = path + ": bad central directory";
            return false;
        }
        r.summary.name = cd.substr(at + 46, name_len);
        // ZIP64 extra field: only the saturated fields, in the order size, compressed, offset,
        // each read only when it lies inside both its field and the extra data.
        std::size_t x = at + 46 + name_len;
        const std::size_t x_end = x + extra_len;
        while (x_end - x >= 4) {
            const std::size_t len = get_le(cd, x + 2, 2);
            const std::size_t field_end = std::min(x_end, x + 4 + len);
            std::size_t p = x + 4;
            if (get_le(cd, x, 2) == 1) {
                if (r.summary.size == 0xFFFFFFFFu && field_end - p >= 8) { r.summary.size = get_le(cd, p, 8); p += 8; }
                if (r.compressed == 0xFFFFFFFFu && field_end - p >= 8) { r.compressed = get_le(cd, p, 8); p += 8; }
                if (r.local_offset == 0xFFFFFFFFu && field_end - p >= 8) { r.local_offset = get_le(cd, p, 8); }
            }
            x = field_end;
        }
        at = x_end + comment_len;
        if ((r.flags & kEncryptedFlag) != 0) {
            problem = r.summary.name + ": encrypted (it needs a password, which no judge is given)";
            return false;
        }
        if (r.method != 0 && r.method != 8) {
            problem = r.summary.name + ": unknown compression method";
            return false;
        }
        records.push_back(std::move(r));
    }
    return true;
}

// Places every entry's data with its local header: each entry's header and data must lie
// before the central directory (at `cd_offset`) and end before the next entry in the file
// begins. Entries that share or overlap their data (a zip bomb repeats one entry's data under
// many names) are refused, as Debian's unzip and Python's zipfile refuse them. Sets data_at of
// every record; false with the reason in `problem`.
bool place_entries(std::ifstream& f, std::uint64_t cd_offset, std::vector<CentralRecord>& records,
                   std::string& problem) {
    std::vector<CentralRecord*> by_offset;
    by_offset.reserve(records.size());
    for (CentralRecord& r : records) by_offset.push_back(&r);
    std::stable_sort(by_offset.begin(), by_offset.end(),
                     [](const CentralRecord* a, const CentralRecord* b) { return a->local_offset < b->local_offset; });
    std::string local;
    for (std::size_t k = 0; k < by_offset.size(); ++k) {
        CentralRecord& r = *by_offset[k];
        const CentralRecord* next = k + 1 < by_offset.size() ? by_offset[k + 1] : nullptr;
        // Where this entry's data must end: the next entry's header, or the central directory.
        const std::uint64_t limit = next != nullptr ? next->local_offset : cd_offset;
        if (r.local_offset > cd_offset || cd_offset - r.local_offset < 30 || !read_at(f, r.local_offset, 30, local) ||
            get_le(local, 0, 4) != 0x04034b50) {
            problem = r.summary.name + ": no local header";
            return false;
        }
        // local_offset + 30 lies inside the file and the lengths are at most 65535 each.
        r.data_at = r.local_offset + 30 + get_le(local, 26, 2) + get_le(local, 28, 2);
        if (r.data_at > limit || limit - r.data_at < r.compressed) {
            if (next != nullptr) {
                problem = next->summary.name + ": overlaps the data of " + r.summary.name +
                          " (entries that share data, as in a zip bomb)";
            } else {
                problem = r.summary.name + ": data runs past the end of the entries";
            }
            return false;
        }
    }
    return true;
}

// verify_zip and read_zip_entries: `sink` may be null. Every offset and size read from the
// archive is checked against the file's size before it is used, by subtraction so that no sum
// can wrap; memory stays within the central directory's size (itself within the file) and
// two 1 MiB buffers. The whole directory is read and every entry placed before any is
// inflated, so a hostile archive is refused before its data costs anything.
// Reads the archive's directory and, when `inflate`, every entry (handed to `sink` if any).
bool read_archive(const std::string& path, ZipEntrySink* sink, std::vector<ZipEntrySummary>& entries,
                  std::uint64_t& archive_size, std::string& problem, bool inflate = true) {
    entries.clear();
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        problem = path + ": cannot be opened";
        return false;
    }
    f.seekg(0, std::ios::end);
    const std::streamoff end_pos = f.tellg();
    if (end_pos < 0) {
        problem = path + ": cannot be read";
        return false;
    }
    const std::uint64_t file_size = static_cast<std::uint64_t>(end_pos);
    archive_size = file_size;
    // The end record sits in the last 22 bytes plus at most a 65535-byte comment.
    const std::uint64_t tail_size = std::min<std::uint64_t>(file_size, 22 + 65535);
    std::string tail;
    if (file_size < 22 || !read_at(f, file_size - tail_size, tail_size, tail)) {
        problem = path + ": too short for an archive";
        return false;
    }
    std::size_t end = std::string::npos;
    for (std::size_t i = tail.size() - 22 + 1; i-- > 0;) {
        if (get_le(tail, i, 4) == 0x06054b50) {
            end = i;
            break;
        }
    }
    if (end == std::string::npos) {
        problem = path + ": no end record";
        return false;
    }
    std::uint64_t count = get_le(tail, end + 10, 2), cd_size = get_le(tail, end + 12, 4),
                  cd_offset = get_le(tail, end + 16, 4);
    // The central directory ends before the end record, or before the ZIP64 end record.
    std::uint64_t cd_limit = file_size - tail_size + end;
    if (count == 0xFFFF || cd_size == 0xFFFFFFFFu || cd_offset == 0xFFFFFFFFu) {
        std::string locator, z64;
        const std::uint64_t end_at = cd_limit;
        if (end_at < 20 + 56 || !read_at(f, end_at - 20, 20, locator) || get_le(locator, 0, 4) != 0x07064b50 ||
            get_le(locator, 8, 8) > end_at - 20 - 56 || !read_at(f, get_le(locator, 8, 8), 56, z64) ||
            get_le(z64, 0, 4) != 0x06064b50) {
            problem = path + ": bad ZIP64 end record";
            return false;
        }
        count = get_le(z64, 32, 8);
        cd_size = get_le(z64, 40, 8);
        cd_offset = get_le(z64, 48, 8);
        cd_limit = get_le(locator, 8, 8);
    }
    std::string cd;
    if (cd_size > cd_limit || cd_offset > cd_limit - cd_size ||
        !read_at(f, cd_offset, static_cast<std::size_t>(cd_size), cd)) {
        problem = path + ": central directory out of the file";
        return false;
    }
    std::vector<CentralRecord> records;
    if (!read_central_records(path, cd, count, records, problem)) return false;
    cd = std::string();
    if (!place_entries(f, cd_offset, records, problem)) return false;
    if (!inflate) {
        for (const CentralRecord& r : records) entries.push_back(r.summary);
        return true;
    }
    std::string in(1u << 20, '\0'), out(1u << 20, '\0');
    for (const CentralRecord& r : records) {
        if (sink != nullptr) sink->begin(r.summary);
        if (!check_entry(f, r, in, out, sink, problem)) return false;
        entries.push_back(r.summary);
    }
    return true;
}

}  // namespace

bool verify_zip(const std::string& path, std::vector<ZipEntrySummary>& entries,
                std::uint64_t& archive_size, std::string& problem) {
    return read_archive(path, nullptr, entries, archive_size, problem);
}

bool list_zip_entries(const std::string& path, std::vector<ZipEntrySummary>& entries, std::uint64_t& archive_size,
                      std::string& problem) {
    return read_archive(path, nullptr, entries, archive_size, problem, false);
}

bool read_zip_entries(const std::string& path, ZipEntrySink& sink, std::vector<ZipEntrySummary>& entries,
                      std::uint64_t& archive_size, std::string& problem) {
    return read_archive(path, &sink, entries, archive_size, problem);
}

}  // namespace ovelan
