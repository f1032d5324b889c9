// Stands for the platform's data compression with its zlib algorithm: a raw DEFLATE stream
// (RFC 1951), without the zlib header and the Adler-32 trailer.
#pragma once

#include "system/foundation/Data.hpp"

#include <cstddef>
#include <stdexcept>

namespace sys {

class CompressionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

Data deflateRaw(const Data& bytes);

// The inflated bytes; a stream that is damaged, cut off, followed by other bytes or that would
// inflate past `maximumSize` throws CompressionError.
Data inflateRaw(const Data& stream, std::size_t maximumSize);

} // namespace sys
