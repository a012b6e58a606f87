// Raw deflate for the archiver: whole buffers (libdeflate, for its smaller output, where the
// build has it: zip_deflate_libdeflate.cpp; zlib otherwise: zip_deflate_zlib.cpp) and a
// streaming compressor for large files (ISA-L's igzip when built with it, zlib otherwise),
// plus the CRC-32 of entry data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace ovelan {

// CRC-32 (the ZIP/gzip polynomial) of `n` bytes continuing from `crc` (0 to start).
std::uint32_t zip_crc32(std::uint32_t crc, const void* data, std::size_t n);

// Compresses whole buffers to raw deflate at a fixed level. One per thread.
class BlockDeflater {
public:
    // Throws std::bad_alloc when the compressor cannot be allocated.
    explicit BlockDeflater(int level);
    ~BlockDeflater();
    BlockDeflater(const BlockDeflater&) = delete;
    BlockDeflater& operator=(const BlockDeflater&) = delete;

    // Largest output compress() may produce for n input bytes.
    std::size_t bound(std::size_t n) const;
    // Compresses `n` bytes into `out`, which holds at least bound(n) bytes, and returns the
    // compressed length. Throws std::runtime_error when `out` is too small.
    std::size_t compress(const std::uint8_t* in, std::size_t n, std::uint8_t* out,
                         std::size_t out_size);

private:
    struct State;
    State* state_;
};

// Which engine a StreamDeflater uses.
enum class StreamEngine {
    Fastest,  // ISA-L igzip when the build has it, zlib otherwise
    Zlib,     // zlib level 6: what the program falls back to without ISA-L
};

// True when the build has ISA-L, so that StreamEngine::Fastest is igzip.
bool stream_engine_has_isal();

// Compresses one raw deflate stream fed in pieces, handing output to a sink as it is produced.
class StreamDeflater {
public:
    using Sink = std::function<void(const std::uint8_t*, std::size_t)>;
    // Throws std::bad_alloc when the engine's state cannot be allocated.
    static std::unique_ptr<StreamDeflater> create(StreamEngine engine);
    virtual ~StreamDeflater() = default;
    // Compresses the next `n` input bytes; with `last`, ends the stream. Output goes to `sink`
    // (which may throw; the exception passes through). Throws std::runtime_error on an
    // engine error (which does not happen with valid use).
    virtual void feed(const std::uint8_t* in, std::size_t n, bool last, const Sink& sink) = 0;
};

}  // namespace ovelan
