#include "libs/analytics/Sources/Core/APIManager/Gzip.hpp"

#include <limits>
#include <zlib.h>

namespace vesko {

sys::Data gzipCompress(std::string_view bytes) {
    if (bytes.size() > std::numeric_limits<uInt>::max()) {
        throw GzipError("input too large");
    }
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 31, 9, Z_DEFAULT_STRATEGY) !=
        Z_OK) {
        throw GzipError(stream.msg ? stream.msg : "deflateInit2 failed");
    }
    sys::Data output(deflateBound(&stream, static_cast<uLong>(bytes.size())));
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = output.data();
    stream.avail_out = static_cast<uInt>(output.size());
    const int status = deflate(&stream, Z_FINISH);
    const std::string message = stream.msg ? stream.msg : "deflate failed";
    output.resize(stream.total_out);
    deflateEnd(&stream);
    if (status != Z_STREAM_END) {
        throw GzipError(message);
    }
    return output;
}

} // namespace vesko
