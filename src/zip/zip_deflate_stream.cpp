// The streaming engines: ISA-L's igzip when the build has it, zlib otherwise.
#include "zip/zip_deflate.h"

#include <zlib.h>

#include <climits>
#include <new>
#include <stdexcept>

#ifdef OVELAN_HAVE_ISAL
#include <isa-l/igzip_lib.h>
#endif

namespace ovelan {

namespace {

constexpr std::size_t kStreamOut = 1u << 20;  // output piece size of the streaming engines

class ZlibStream final : public StreamDeflater {
public:
    ZlibStream() : out_(kStreamOut) {
        // Raw deflate (negative window bits), level 6 as zip uses by default.
        if (deflateInit2(&z_, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
            throw std::bad_alloc();
        }
    }
    ~ZlibStream() override { deflateEnd(&z_); }

    void feed(const std::uint8_t* in, std::size_t n, bool last, const Sink& sink) override {
        // zlib counts input in uInt: hand it over in pieces that fit.
        do {
            const std::size_t piece = n < UINT_MAX ? n : UINT_MAX;
            const bool finish = last && piece == n;
            z_.next_in = const_cast<Bytef*>(in);
            z_.avail_in = static_cast<uInt>(piece);
            int r;
            do {
                z_.next_out = out_.data();
                z_.avail_out = static_cast<uInt>(out_.size());
                r = deflate(&z_, finish ? Z_FINISH : Z_NO_FLUSH);
                if (r == Z_STREAM_ERROR) throw std::runtime_error("deflate failed");
                const std::size_t got = out_.size() - z_.avail_out;
                if (got > 0) sink(out_.data(), got);
            } while (z_.avail_out == 0 || (finish && r != Z_STREAM_END));
            in += piece;
            n -= piece;
        } while (n > 0);
    }

private:
    z_stream z_{};
    std::vector<std::uint8_t> out_;
};

#ifdef OVELAN_HAVE_ISAL
// igzip level 3: an order of magnitude faster than zlib 6 at about the same size.
class IsalStream final : public StreamDeflater {
public:
    IsalStream() : level_buf_(ISAL_DEF_LVL3_DEFAULT), out_(kStreamOut) {
        isal_deflate_init(&s_);
        s_.level = 3;
        s_.level_buf = level_buf_.data();
        s_.level_buf_size = static_cast<std::uint32_t>(level_buf_.size());
        s_.gzip_flag = IGZIP_DEFLATE;
        s_.flush = NO_FLUSH;
    }

    void feed(const std::uint8_t* in, std::size_t n, bool last, const Sink& sink) override {
        // The engine counts in 32-bit fields: feed at most 1 GiB per call.
        do {
            const std::size_t piece = n < (1u << 30) ? n : (1u << 30);
            const bool finish = last && piece == n;
            s_.next_in = const_cast<std::uint8_t*>(in);
            s_.avail_in = static_cast<std::uint32_t>(piece);
            s_.end_of_stream = finish ? 1 : 0;
            do {
                s_.next_out = out_.data();
                s_.avail_out = static_cast<std::uint32_t>(out_.size());
                if (isal_deflate(&s_) != COMP_OK) throw std::runtime_error("isal_deflate failed");
                const std::size_t got = out_.size() - s_.avail_out;
                if (got > 0) sink(out_.data(), got);
            } while (s_.avail_in > 0 || s_.avail_out == 0 ||
                     (finish && s_.internal_state.state != ZSTATE_END));
            in += piece;
            n -= piece;
        } while (n > 0);
    }

private:
    isal_zstream s_{};
    std::vector<std::uint8_t> level_buf_;
    std::vector<std::uint8_t> out_;
};
#endif

}  // namespace

bool stream_engine_has_isal() {
#ifdef OVELAN_HAVE_ISAL
    return true;
#else
    return false;
#endif
}

std::unique_ptr<StreamDeflater> StreamDeflater::create(StreamEngine engine) {
#ifdef OVELAN_HAVE_ISAL
    if (engine == StreamEngine::Fastest) return std::make_unique<IsalStream>();
#else
    (void)engine;
#endif
    return std::make_unique<ZlibStream>();
}

}  // namespace ovelan
