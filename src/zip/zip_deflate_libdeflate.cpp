// Whole buffers with libdeflate: smaller output than zlib at the same speed.
#include "zip/zip_deflate.h"

#include <libdeflate.h>

#include <new>
#include <stdexcept>

namespace ovelan {

std::uint32_t zip_crc32(std::uint32_t crc, const void* data, std::size_t n) {
    return libdeflate_crc32(crc, data, n);
}

struct BlockDeflater::State {
    libdeflate_compressor* compressor;
};

BlockDeflater::BlockDeflater(int level) : state_(new State{libdeflate_alloc_compressor(level)}) {
    if (state_->compressor == nullptr) {
        delete state_;
        throw std::bad_alloc();
    }
}

BlockDeflater::~BlockDeflater() {
    libdeflate_free_compressor(state_->compressor);
    delete state_;
}

std::size_t BlockDeflater::bound(std::size_t n) const {
    return libdeflate_deflate_compress_bound(state_->compressor, n);
}

std::size_t BlockDeflater::compress(const std::uint8_t* in, std::size_t n, std::uint8_t* out,
                                   std::size_t out_size) {
    const std::size_t got = libdeflate_deflate_compress(state_->compressor, in, n, out, out_size);
    // libdeflate returns 0 only when the output does not fit, which a bound-sized buffer rules out.
    if (got == 0) throw std::runtime_error("libdeflate: output buffer too small");
    return got;
}

}  // namespace ovelan
