/*
 * Compresses and expands whole buffers through zlib's stream interface. deflateRaw works in one
 * call on an output buffer sized beforehand, whereas inflateRaw cannot know the final size and
 * collects fixed chunks up to the caller's limit. Both release the zlib state by hand before they
 * throw or return a result, since z_stream has no destructor.
 */
#include "system/foundation/RawDeflate.hpp"

#include <array>
#include <zlib.h>

namespace sys {
namespace {

// windowBits -15: raw DEFLATE with a 32 KiB window.
constexpr int rawWindowBits = -15;
constexpr std::size_t chunkSize = 16384;

} // namespace

Data deflateRaw(const Data& bytes) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, rawWindowBits, 8,
                     Z_DEFAULT_STRATEGY) != Z_OK) {
        throw CompressionError("The compressor could not be set up");
    }
    // deflateBound gives the worst-case size for this stream's settings, so it must follow
    // deflateInit2; that room lets a single Z_FINISH call complete.
    Data output(deflateBound(&stream, static_cast<uLong>(bytes.size())));
    stream.next_in = const_cast<Bytef*>(bytes.data());
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = output.data();
    stream.avail_out = static_cast<uInt>(output.size());
    const int result = deflate(&stream, Z_FINISH);
    // Cuts the buffer from the worst-case size down to the bytes written.
    output.resize(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END) {
        throw CompressionError("The bytes could not be compressed");
    }
    return output;
}

Data inflateRaw(const Data& compressed, std::size_t maximumSize) {
    z_stream stream{};
    if (inflateInit2(&stream, rawWindowBits) != Z_OK) {
        throw CompressionError("The decompressor could not be set up");
    }
    stream.next_in = const_cast<Bytef*>(compressed.data());
    stream.avail_in = static_cast<uInt>(compressed.size());
    Data output;
    std::array<Bytef, chunkSize> chunk{};
    int result = Z_OK;
    while (result != Z_STREAM_END) {
        stream.next_out = chunk.data();
        stream.avail_out = static_cast<uInt>(chunk.size());
        result = inflate(&stream, Z_NO_FLUSH);
        const std::size_t produced = chunk.size() - stream.avail_out;
        // The size is tested before the chunk is appended, so output never exceeds maximumSize:
        // with a limit of 20000, a second full chunk would make 32768 and throws. The last
        // condition ends the loop when the input runs out before the stream's end marker.
        if ((result != Z_OK && result != Z_STREAM_END) || output.size() + produced > maximumSize ||
            (result == Z_OK && produced == 0 && stream.avail_in == 0)) {
            inflateEnd(&stream);
            throw CompressionError("The compressed bytes are damaged, cut off or too large");
        }
        output.insert(output.end(), chunk.begin(), chunk.begin() + static_cast<long>(produced));
    }
    // Input left after the end marker does not belong to the stream.
    const bool trailing = stream.avail_in != 0;
    inflateEnd(&stream);
    if (trailing) {
        throw CompressionError("Bytes follow the compressed stream");
    }
    return output;
}

} // namespace sys
