// gzip compression of upload bodies (zlib's deflate with the gzip wrapper).
#pragma once

#include "system/foundation/Data.hpp"

#include <stdexcept>
#include <string_view>

namespace vesko {

struct GzipError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Default level, memory level 9, default strategy. Throws GzipError when zlib fails.
sys::Data gzipCompress(std::string_view bytes);

} // namespace vesko
