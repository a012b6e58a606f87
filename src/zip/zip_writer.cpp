#include "zip/zip_writer.h"

#include <cerrno>
#include <cstring>

namespace ovelan {

namespace {

constexpr std::uint32_t kLocalSig = 0x04034b50;
constexpr std::uint32_t kCentralSig = 0x02014b50;
constexpr std::uint32_t kEndSig = 0x06054b50;
constexpr std::uint32_t kZip64EndSig = 0x06064b50;
constexpr std::uint32_t kZip64LocatorSig = 0x07064b50;
constexpr std::uint16_t kMethodDeflate = 8;
constexpr std::uint16_t kFlagUtf8 = 1u << 11;
constexpr std::uint16_t kVersionDeflate = 20;  // 2.0: deflate
constexpr std::uint16_t kVersionZip64 = 45;    // 4.5: ZIP64 records
constexpr std::uint16_t kMadeByUnix = (3u << 8) | 63;  // host 3 = Unix, format version 6.3
constexpr std::uint16_t kExtraZip64 = 0x0001;
constexpr std::uint16_t kExtraTime = 0x5455;  // extended timestamp: the exact mtime in UTC
constexpr std::size_t kBufferSize = 1u << 20;
constexpr std::size_t kLocalHeaderSize = 30;

// Little-endian field writers appending to a byte vector.
void le16(std::vector<std::uint8_t>& v, std::uint64_t x) {
    v.push_back(static_cast<std::uint8_t>(x));
    v.push_back(static_cast<std::uint8_t>(x >> 8));
}
void le32(std::vector<std::uint8_t>& v, std::uint64_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<std::uint8_t>(x >> (8 * i)));
}
void le64(std::vector<std::uint8_t>& v, std::uint64_t x) {
    for (int i = 0; i < 8; ++i) v.push_back(static_cast<std::uint8_t>(x >> (8 * i)));
}
void store_le32(std::uint8_t* p, std::uint64_t x) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(x >> (8 * i));
}
void store_le64(std::uint8_t* p, std::uint64_t x) {
    for (int i = 0; i < 8; ++i) p[i] = static_cast<std::uint8_t>(x >> (8 * i));
}

bool has_unix_time(std::int64_t t) { return t >= 0 && t <= 0x7FFFFFFF; }

}  // namespace

void dos_date_time(std::time_t t, std::uint16_t& dos_time, std::uint16_t& dos_date) {
    std::tm tm{};
#ifdef _WIN32
    const bool converted = localtime_s(&tm, &t) == 0;
#else
    const bool converted = localtime_r(&t, &tm) != nullptr;
#endif
    if (!converted || tm.tm_year < 80) {
        dos_time = 0;
        dos_date = (1 << 5) | 1;  // 1980-01-01 00:00:00
        return;
    }
    if (tm.tm_year > 207) {
        dos_time = (23 << 11) | (59 << 5) | 29;
        dos_date = static_cast<std::uint16_t>((127 << 9) | (12 << 5) | 31);
        return;
    }
    dos_time = static_cast<std::uint16_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
    dos_date = static_cast<std::uint16_t>(((tm.tm_year - 80) << 9) | ((tm.tm_mon + 1) << 5) |
                                          tm.tm_mday);
}

bool needs_utf8_flag(const std::string& name) {
    bool ascii = true;
    const auto* s = reinterpret_cast<const unsigned char*>(name.data());
    std::size_t n = name.size();
    for (std::size_t i = 0; i < n;) {
        unsigned c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        ascii = false;
        std::size_t len;
        std::uint32_t cp;
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + len > n) return false;
        for (std::size_t k = 1; k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // Reject overlong forms, surrogates and code points past U+10FFFF.
        if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF)) {
            return false;
        }
        i += len;
    }
    return !ascii;
}

ZipWriter::ZipWriter(ZipOutput& output, ZipLimits limits) : output_(output), limits_(limits) {
    buffer_.reserve(kBufferSize);
}

ZipWriter::CentralEntry ZipWriter::make_entry(const ZipEntryInfo& info) const {
    if (info.name.empty() || info.name.size() > 0xFFFF) throw ZipWriteError{ENAMETOOLONG};
    CentralEntry e{};
    e.name = info.name;
    e.flags = needs_utf8_flag(info.name) ? kFlagUtf8 : 0;
    dos_date_time(info.mtime, e.dos_time, e.dos_date);
    e.mode = info.mode;
    e.unix_mtime = static_cast<std::int64_t>(info.mtime);
    e.local_offset = offset_;
    return e;
}

void ZipWriter::write_local_header(const CentralEntry& e) {
    const bool zip64 = e.local_zip64;
    std::vector<std::uint8_t> h;
    h.reserve(kLocalHeaderSize + e.name.size() + 32);
    const bool time = has_unix_time(e.unix_mtime);
    le32(h, kLocalSig);
    // The same "version needed" as the central record, which needs ZIP64 for a far offset too.
    le16(h, zip64 || e.local_offset >= limits_.max_classic_value ? kVersionZip64 : kVersionDeflate);
    le16(h, e.flags);
    le16(h, kMethodDeflate);
    le16(h, e.dos_time);
    le16(h, e.dos_date);
    le32(h, e.crc);
    // With a ZIP64 extra field both sizes live there and the classic fields say so.
    le32(h, zip64 ? 0xFFFFFFFFu : e.compressed);
    le32(h, zip64 ? 0xFFFFFFFFu : e.size);
    le16(h, e.name.size());
    le16(h, (zip64 ? 20 : 0) + (time ? 9 : 0));
    h.insert(h.end(), e.name.begin(), e.name.end());
    if (zip64) {
        le16(h, kExtraZip64);
        le16(h, 16);
        le64(h, e.size);
        le64(h, e.compressed);
    }
    if (time) {
        le16(h, kExtraTime);
        le16(h, 5);
        h.push_back(1);  // modification time present
        le32(h, static_cast<std::uint64_t>(e.unix_mtime));
    }
    put(h.data(), h.size());
}

void ZipWriter::append_central(const CentralEntry& e) {
    const std::uint64_t lim = limits_.max_classic_value;
    // An entry whose local header reserved ZIP64 sizes keeps them in the central record too,
    // so that both headers of the entry describe it the same way.
    const bool big_size = e.size >= lim || e.local_zip64,
               big_comp = e.compressed >= lim || e.local_zip64, big_off = e.local_offset >= lim;
    const bool zip64 = big_size || big_comp || big_off;
    const bool time = has_unix_time(e.unix_mtime);
    const std::uint64_t zip64_len = 8 * (big_size + big_comp + big_off);
    std::vector<std::uint8_t>& c = central_;
    le32(c, kCentralSig);
    le16(c, kMadeByUnix);
    le16(c, zip64 ? kVersionZip64 : kVersionDeflate);
    le16(c, e.flags);
    le16(c, kMethodDeflate);
    le16(c, e.dos_time);
    le16(c, e.dos_date);
    le32(c, e.crc);
    le32(c, big_comp ? 0xFFFFFFFFu : e.compressed);
    le32(c, big_size ? 0xFFFFFFFFu : e.size);
    le16(c, e.name.size());
    le16(c, (zip64 ? 4 + zip64_len : 0) + (time ? 9 : 0));
    le16(c, 0);  // comment length
    le16(c, 0);  // disk number start
    le16(c, 0);  // internal attributes
    le32(c, static_cast<std::uint64_t>(e.mode & 0xFFFF) << 16);
    le32(c, big_off ? 0xFFFFFFFFu : e.local_offset);
    c.insert(c.end(), e.name.begin(), e.name.end());
    if (zip64) {
        // Only the fields that overflowed, in the fixed order: size, compressed, offset.
        le16(c, kExtraZip64);
        le16(c, zip64_len);
        if (big_size) le64(c, e.size);
        if (big_comp) le64(c, e.compressed);
        if (big_off) le64(c, e.local_offset);
    }
    if (time) {
        le16(c, kExtraTime);
        le16(c, 5);
        c.push_back(1);
        le32(c, static_cast<std::uint64_t>(e.unix_mtime));
    }
    ++entry_count_;
}

void ZipWriter::add_deflated(const ZipEntryInfo& info, std::uint32_t crc, std::uint64_t size,
                             const std::uint8_t* data, std::size_t data_size) {
    CentralEntry e = make_entry(info);
    e.crc = crc;
    e.size = size;
    e.compressed = data_size;
    e.local_zip64 = size >= limits_.max_classic_value || data_size >= limits_.max_classic_value;
    write_local_header(e);
    put(data, data_size);
    append_central(e);
}

void ZipWriter::begin_streamed(const ZipEntryInfo& info, std::uint64_t expected_size) {
    streamed_ = make_entry(info);
    // Deflate can grow incompressible data by a few bytes per block: keep a wide margin.
    const std::uint64_t worst = expected_size + expected_size / 256 + 65536;
    streamed_.local_zip64 = worst >= limits_.max_classic_value;
    write_local_header(streamed_);
}

void ZipWriter::stream_data(const std::uint8_t* data, std::size_t n) {
    put(data, n);
    streamed_.compressed += n;
}

void ZipWriter::end_streamed(std::uint32_t crc, std::uint64_t size) {
    CentralEntry& e = streamed_;
    e.crc = crc;
    e.size = size;
    const std::uint64_t lim = limits_.max_classic_value;
    if (!e.local_zip64 && (e.size >= lim || e.compressed >= lim)) throw ZipWriteError{EFBIG};
    flush_buffer();
    std::uint8_t fields[12];
    store_le32(fields, crc);
    if (e.local_zip64) {
        output_.write_at(e.local_offset + 14, fields, 4);
        std::uint8_t sizes[16];
        store_le64(sizes, e.size);
        store_le64(sizes + 8, e.compressed);
        output_.write_at(e.local_offset + kLocalHeaderSize + e.name.size() + 4, sizes, 16);
    } else {
        store_le32(fields + 4, e.compressed);
        store_le32(fields + 8, e.size);
        output_.write_at(e.local_offset + 14, fields, 12);
    }
    append_central(e);
}

void ZipWriter::finish() {
    const std::uint64_t lim = limits_.max_classic_value;
    const std::uint64_t cd_offset = offset_;
    const std::uint64_t cd_size = central_.size();
    put(central_.data(), central_.size());
    const bool many = entry_count_ >= limits_.max_classic_count;
    const bool big_size = cd_size >= lim, big_off = cd_offset >= lim;
    std::vector<std::uint8_t> t;
    if (many || big_size || big_off) {
        const std::uint64_t zip64_end = offset_;
        le32(t, kZip64EndSig);
        le64(t, 44);  // size of the rest of this record
        le16(t, kMadeByUnix);
        le16(t, kVersionZip64);
        le32(t, 0);  // this disk
        le32(t, 0);  // disk with the central directory
        le64(t, entry_count_);
        le64(t, entry_count_);
        le64(t, cd_size);
        le64(t, cd_offset);
        le32(t, kZip64LocatorSig);
        le32(t, 0);  // disk with the ZIP64 end record
        le64(t, zip64_end);
        le32(t, 1);  // total disks
    }
    le32(t, kEndSig);
    le16(t, 0);
    le16(t, 0);
    le16(t, many ? 0xFFFF : entry_count_);
    le16(t, many ? 0xFFFF : entry_count_);
    le32(t, big_size ? 0xFFFFFFFFu : cd_size);
    le32(t, big_off ? 0xFFFFFFFFu : cd_offset);
    le16(t, 0);  // comment length
    put(t.data(), t.size());
    flush_buffer();
}

void ZipWriter::put(const void* data, std::size_t n) {
    offset_ += n;
    if (n >= kBufferSize / 2) {
        flush_buffer();
        output_.write(data, n);
        return;
    }
    if (buffer_.size() + n > kBufferSize) flush_buffer();
    const auto* p = static_cast<const std::uint8_t*>(data);
    buffer_.insert(buffer_.end(), p, p + n);
}

void ZipWriter::flush_buffer() {
    if (buffer_.empty()) return;
    output_.write(buffer_.data(), buffer_.size());
    buffer_.clear();
}

}  // namespace ovelan
