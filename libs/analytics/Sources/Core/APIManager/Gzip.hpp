// gzip compression of upload bodies (zlib's deflate with the gzip wrapper).
#pragma once

#include "system/foundation/Data.hpp"

#include <memory>
#include <stdexcept>
#include <string_view>

struct z_stream_s;

namespace vesko {

struct GzipError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Compresses text handed over piece by piece into one gzip member, so that a body is compressed
// as it is written, never held whole as text. Default level, memory level 9, default strategy.
// Each operation throws GzipError when zlib fails.
class GzipStream {
public:
    GzipStream();
    ~GzipStream();
    GzipStream(const GzipStream&) = delete;
    GzipStream& operator=(const GzipStream&) = delete;

    void write(std::string_view bytes);
    // The compressed member; the stream takes nothing after it.
    sys::Data finish();

private:
    void deflateInput(int flush);

    std::unique_ptr<z_stream_s> stream_;
    sys::Data output_;
};

sys::Data gzipCompress(std::string_view bytes);

} // namespace vesko
