// Whole buffers with zlib, for builds without libdeflate (Debian's MinGW has only zlib).
#include "zip/zip_deflate.h"

#include <zlib.h>

#include <climits>
#include <new>
#include <stdexcept>

namespace ovelan {

std::uint32_t zip_crc32(std::uint32_t crc, const void* data, std::size_t n) {
    const auto* p = static_cast<const Bytef*>(data);
    uLong value = crc;
    // zlib counts in uInt: hand it over in pieces that fit.
    while (n > 0) {
        const std::size_t piece = n < UINT_MAX ? n : UINT_MAX;
        value = crc32(value, p, static_cast<uInt>(piece));
        p += piece;
        n -= piece;
    }
    return static_cast<std::uint32_t>(value);
}

// One stream kept for the deflater's life: deflateInit2 allocates about 256 KB of windows and
// tables, which deflateReset reuses from one file to the next.
struct BlockDeflater::State {
    z_stream z{};
};

BlockDeflater::BlockDeflater(int level) : state_(new State) {
    if (deflateInit2(&state_->z, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        delete state_;
        throw std::bad_alloc();
    }
}

BlockDeflater::~BlockDeflater() {
    deflateEnd(&state_->z);
    delete state_;
}

std::size_t BlockDeflater::bound(std::size_t n) const {
    // deflateBound's worst case for raw deflate, computed without a stream: the stored-block
    // overhead of zlib's own formula plus a little.
    return n + (n >> 12) + (n >> 14) + (n >> 25) + 64;
}

std::size_t BlockDeflater::compress(const std::uint8_t* in, std::size_t n, std::uint8_t* out,
                                   std::size_t out_size) {
    z_stream& z = state_->z;
    // Every call is a stream of its own; the reset also clears what a call that threw left.
    if (deflateReset(&z) != Z_OK) throw std::runtime_error("zlib: stream cannot be reset");
    z.next_in = const_cast<Bytef*>(in);
    z.next_out = out;
    std::size_t in_left = n, out_left = out_size;
    int r = Z_OK;
    while (r != Z_STREAM_END) {
        const std::size_t in_piece = in_left < UINT_MAX ? in_left : UINT_MAX;
        const std::size_t out_piece = out_left < UINT_MAX ? out_left : UINT_MAX;
        z.avail_in = static_cast<uInt>(in_piece);
        z.avail_out = static_cast<uInt>(out_piece);
        r = deflate(&z, in_piece == in_left ? Z_FINISH : Z_NO_FLUSH);
        in_left -= in_piece - z.avail_in;
        out_left -= out_piece - z.avail_out;
        if (r == Z_STREAM_ERROR || (r == Z_BUF_ERROR && out_left == 0) ||
            (r == Z_OK && out_left == 0)) {
            throw std::runtime_error("zlib: output buffer too small");
        }
    }
    return out_size - out_left;
}

}  // namespace ovelan
