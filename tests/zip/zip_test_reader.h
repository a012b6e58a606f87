// A strict reader of the archives the writer makes, for the unit tests: it walks the end
// records, the central directory and every local header, checks that they agree, inflates
// each entry with zlib and checks its CRC. Any disagreement throws std::runtime_error.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace ziptest {

struct Entry {
    std::string name;
    std::uint16_t made_by = 0, needed = 0, flags = 0, method = 0, dos_time = 0, dos_date = 0;
    std::uint32_t crc = 0, external = 0;
    std::uint64_t compressed = 0, size = 0, offset = 0;
    std::map<std::uint16_t, std::string> central_extra, local_extra;
    bool central_zip64 = false;  // some classic field was 0xFFFFFFFF
    std::string data;            // inflated contents
};

struct Archive {
    std::vector<Entry> entries;
    bool zip64_end = false;  // a ZIP64 end record and locator are present
    std::uint16_t end_count = 0;  // entry count field of the classic end record
    std::uint32_t end_cd_size = 0, end_cd_offset = 0;
    std::uint64_t zip64_count = 0, zip64_cd_size = 0, zip64_cd_offset = 0;
};

// Reads `bytes` bytes at `at` as a little-endian unsigned number, starting from the highest byte.
// For example, bytes 50 4B 03 04 give 0x04034b50. Any read that would pass the end of `b` throws,
// so truncated archives fail here rather than reading garbage.
inline std::uint64_t get(const std::string& b, std::uint64_t at, int bytes) {
    if (at + bytes > b.size()) throw std::runtime_error("read past the end of the archive");
    std::uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}

// Splits an extra block into records, each a 2-byte id and a 2-byte length followed by that many
// payload bytes. For example, 01 00 08 00 plus 8 bytes becomes {1: those 8 bytes}, and p advances
// by 12. An empty block gives an empty map.
inline std::map<std::uint16_t, std::string> parse_extra(const std::string& x) {
    std::map<std::uint16_t, std::string> m;
    std::size_t p = 0;
    while (p < x.size()) {
        if (p + 4 > x.size()) throw std::runtime_error("truncated extra field");
        const auto id = static_cast<std::uint16_t>(get(x, p, 2));
        const auto len = get(x, p + 2, 2);
        if (p + 4 + len > x.size()) throw std::runtime_error("extra field overruns");
        // Rejecting repeated ids keeps the map lossless, so later lookups by id see the only copy.
        if (m.count(id)) throw std::runtime_error("duplicate extra field");
        m[id] = x.substr(p + 4, len);
        p += 4 + len;
    }
    return m;
}

// The window bits of -15 select raw deflate with no zlib header or trailer. A single Z_FINISH call
// must end the stream, fill exactly `expected` bytes and consume all input, so both short and
// trailing data fail.
inline std::string inflate_raw(const std::string& in, std::uint64_t expected) {
    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK) throw std::runtime_error("inflateInit2");
    std::string out(expected, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    char spare;
    // When nothing is expected, a one-byte spare buffer gives zlib somewhere to write, so any
    // stray output shows up in total_out as 1 and fails the check.
    z.next_out = expected ? reinterpret_cast<Bytef*>(&out[0]) : reinterpret_cast<Bytef*>(&spare);
    z.avail_out = expected ? static_cast<uInt>(expected) : 1;
    const int r = inflate(&z, Z_FINISH);
    const bool ok = r == Z_STREAM_END && z.total_out == expected && z.avail_in == 0;
    inflateEnd(&z);
    if (!ok) throw std::runtime_error("entry does not inflate to its size");
    return out;
}

inline Archive read_archive(const std::string& b) {
    Archive a;
    if (b.size() < 22) throw std::runtime_error("too short");
    const std::uint64_t eocd = b.size() - 22;  // the writer adds no comment
    if (get(b, eocd, 4) != 0x06054b50) throw std::runtime_error("no end record");
    a.end_count = static_cast<std::uint16_t>(get(b, eocd + 10, 2));
    // The disk entry count at +8 must equal the total at +10, which holds only for a single-disk
    // archive.
    if (get(b, eocd + 8, 2) != a.end_count) throw std::runtime_error("disk/total counts differ");
    a.end_cd_size = static_cast<std::uint32_t>(get(b, eocd + 12, 4));
    a.end_cd_offset = static_cast<std::uint32_t>(get(b, eocd + 16, 4));
    std::uint64_t count = a.end_count, cd_size = a.end_cd_size, cd_offset = a.end_cd_offset;
    std::uint64_t cd_end = eocd;
    // The ZIP64 locator is 20 bytes and sits directly before the classic end record. When it is
    // present, its record's count, size and offset replace the classic values.
    if (eocd >= 20 && get(b, eocd - 20, 4) == 0x07064b50) {
        a.zip64_end = true;
        const std::uint64_t z = get(b, eocd - 20 + 8, 8);
        // The locator's total-disks field must be 1.
        if (get(b, eocd - 20 + 16, 4) != 1) throw std::runtime_error("locator: disks");
        // A ZIP64 end record with no extensible data is 56 bytes: a 12-byte lead plus the size
        // field value of 44. It must therefore end exactly where the locator begins.
        if (z + 56 != eocd - 20) throw std::runtime_error("ZIP64 end record not before locator");
        if (get(b, z, 4) != 0x06064b50 || get(b, z + 4, 8) != 44) {
            throw std::runtime_error("bad ZIP64 end record");
        }
        a.zip64_count = get(b, z + 24, 8);
        if (get(b, z + 32, 8) != a.zip64_count) throw std::runtime_error("ZIP64 counts differ");
        a.zip64_cd_size = get(b, z + 40, 8);
        a.zip64_cd_offset = get(b, z + 48, 8);
        count = a.zip64_count;
        cd_size = a.zip64_cd_size;
        cd_offset = a.zip64_cd_offset;
        // With ZIP64, the central directory must end right before the ZIP64 end record instead of
        // before the classic one.
        cd_end = z;
    }
    // For example, an offset of 1000 and a size of 200 require cd_end to be 1200.
    if (cd_offset + cd_size != cd_end) throw std::runtime_error("central directory misplaced");
    std::uint64_t p = cd_offset;
    for (std::uint64_t i = 0; i < count; ++i) {
        if (get(b, p, 4) != 0x02014b50) throw std::runtime_error("bad central header");
        Entry e;
        e.made_by = static_cast<std::uint16_t>(get(b, p + 4, 2));
        e.needed = static_cast<std::uint16_t>(get(b, p + 6, 2));
        e.flags = static_cast<std::uint16_t>(get(b, p + 8, 2));
        e.method = static_cast<std::uint16_t>(get(b, p + 10, 2));
        e.dos_time = static_cast<std::uint16_t>(get(b, p + 12, 2));
        e.dos_date = static_cast<std::uint16_t>(get(b, p + 14, 2));
        e.crc = static_cast<std::uint32_t>(get(b, p + 16, 4));
        e.compressed = get(b, p + 20, 4);
        e.size = get(b, p + 24, 4);
        const auto name_len = get(b, p + 28, 2), extra_len = get(b, p + 30, 2),
                   comment_len = get(b, p + 32, 2);
        e.external = static_cast<std::uint32_t>(get(b, p + 38, 4));
        e.offset = get(b, p + 42, 4);
        e.name = b.substr(p + 46, name_len);
        e.central_extra = parse_extra(b.substr(p + 46 + name_len, extra_len));
        // ZIP64 values appear only for the classic fields that hold 0xFFFFFFFF, in order.
        const bool big_size = e.size == 0xFFFFFFFFu, big_comp = e.compressed == 0xFFFFFFFFu,
                   big_off = e.offset == 0xFFFFFFFFu;
        e.central_zip64 = big_size || big_comp || big_off;
        if (e.central_zip64) {
            // at() throws std::out_of_range, not runtime_error, when a ZIP64 extra is missing.
            const std::string& z = e.central_extra.at(0x0001);
            // For example, a big size and a big offset require 16 bytes, read in the order size,
            // compressed, offset.
            if (z.size() != 8u * (big_size + big_comp + big_off)) {
                throw std::runtime_error("ZIP64 extra has the wrong length");
            }
            std::uint64_t q = 0;
            if (big_size) e.size = get(z, q, 8), q += 8;
            if (big_comp) e.compressed = get(z, q, 8), q += 8;
            if (big_off) e.offset = get(z, q, 8), q += 8;
        } else if (e.central_extra.count(0x0001)) {
            throw std::runtime_error("ZIP64 extra without a field that needs it");
        }
        // A central header is 46 fixed bytes followed by the name, extra and comment.
        p += 46 + name_len + extra_len + comment_len;

        // The local header must say the same.
        const std::uint64_t l = e.offset;
        if (get(b, l, 4) != 0x04034b50) throw std::runtime_error("bad local header");
        // These are the local header fields at offsets 4 to 14. made_by has no local counterpart,
        // so it is not compared.
        if (get(b, l + 4, 2) != e.needed || get(b, l + 6, 2) != e.flags ||
            get(b, l + 8, 2) != e.method || get(b, l + 10, 2) != e.dos_time ||
            get(b, l + 12, 2) != e.dos_date || get(b, l + 14, 4) != e.crc) {
            throw std::runtime_error("local header differs from the central one: " + e.name);
        }
        const auto lname = get(b, l + 26, 2), lextra = get(b, l + 28, 2);
        if (b.substr(l + 30, lname) != e.name) throw std::runtime_error("local name differs");
        e.local_extra = parse_extra(b.substr(l + 30 + lname, lextra));
        std::uint64_t lcomp = get(b, l + 18, 4), lsize = get(b, l + 22, 4);
        // Unlike the central header, a local ZIP64 extra must mark and hold both sizes, with the
        // uncompressed size first and then the compressed size.
        if (lcomp == 0xFFFFFFFFu || lsize == 0xFFFFFFFFu) {
            const std::string& z = e.local_extra.at(0x0001);
            if (z.size() != 16 || lcomp != 0xFFFFFFFFu || lsize != 0xFFFFFFFFu) {
                throw std::runtime_error("local ZIP64 extra must hold both sizes");
            }
            lsize = get(z, 0, 8);
            lcomp = get(z, 8, 8);
        }
        if (lcomp != e.compressed || lsize != e.size) throw std::runtime_error("local sizes differ");
        // Entry data follows the 30-byte local header, name and extra, and is inflated whatever
        // the method field says.
        e.data = inflate_raw(b.substr(l + 30 + lname + lextra, e.compressed), e.size);
        const auto crc = crc32(0, reinterpret_cast<const Bytef*>(e.data.data()),
                               static_cast<uInt>(e.data.size()));
        if (crc != e.crc) throw std::runtime_error("CRC mismatch: " + e.name);
        a.entries.push_back(std::move(e));
    }
    // After the loop, p must land exactly at the directory's end. This catches a count or size
    // that disagrees with the headers actually present.
    if (p != cd_offset + cd_size) throw std::runtime_error("central directory size is wrong");
    return a;
}

// Reads a whole file in binary mode into a string, ready to pass to read_archive.
inline std::string slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) throw std::runtime_error("cannot open " + path);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

}  // namespace ziptest
