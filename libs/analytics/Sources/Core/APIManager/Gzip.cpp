/*
 * Turns text into one gzip member held in memory. Writing and finishing run the same deflate loop,
 * which differs only in when it stops. zlib's total_out serves as the write position in a buffer
 * that grows on demand and is cut to size at the end.
 */
#include "libs/analytics/Sources/Core/APIManager/Gzip.hpp"

#include <algorithm>
#include <limits>
#include <zlib.h>

namespace vesko {

GzipStream::GzipStream()
    : stream_(std::make_unique<z_stream_s>()) {
    // The 31 asks zlib for a 15-bit window, plus 16 for the gzip wrapper.
    if (deflateInit2(stream_.get(), Z_DEFAULT_COMPRESSION, Z_DEFLATED, 31, 9, Z_DEFAULT_STRATEGY) !=
        Z_OK) {
        const std::string message = stream_->msg ? stream_->msg : "deflateInit2 failed";
        stream_.reset();
        throw GzipError(message);
    }
}

GzipStream::~GzipStream() {
    if (stream_) {
        deflateEnd(stream_.get());
    }
}

void GzipStream::write(std::string_view bytes) {
    // avail_in is a uInt, so longer input goes in slices; deflateInput returns only once a slice
    // is used up.
    while (!bytes.empty()) {
        const auto piece = std::min<std::size_t>(bytes.size(), std::numeric_limits<uInt>::max());
        stream_->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
        stream_->avail_in = static_cast<uInt>(piece);
        deflateInput(Z_NO_FLUSH);
        bytes.remove_prefix(piece);
    }
}

sys::Data GzipStream::finish() {
    stream_->next_in = nullptr;
    stream_->avail_in = 0;
    deflateInput(Z_FINISH);
    output_.resize(stream_->total_out);
    return std::move(output_);
}

// Runs deflate until it has taken all the input (and, when finishing, written the trailer),
// growing the output as it fills.
void GzipStream::deflateInput(int flush) {
    for (;;) {
        // Grows only when full: 0 bytes become 16384, then 32768. next_out is set again each round
        // because resizing can move the buffer.
        if (output_.size() == stream_->total_out) {
            output_.resize(std::max<std::size_t>(output_.size() * 2, 16 * 1024));
        }
        const std::size_t room = output_.size() - stream_->total_out;
        stream_->next_out = output_.data() + stream_->total_out;
        stream_->avail_out =
            static_cast<uInt>(std::min<std::size_t>(room, std::numeric_limits<uInt>::max()));
        const int status = deflate(stream_.get(), flush);
        if (status == Z_STREAM_END) {
            return;
        }
        if (status != Z_OK && status != Z_BUF_ERROR) {
            throw GzipError(stream_->msg ? stream_->msg : "deflate failed");
        }
        // A full output buffer may leave bytes pending inside zlib, so used-up input alone does
        // not end the loop.
        if (flush != Z_FINISH && stream_->avail_in == 0 && stream_->avail_out > 0) {
            return;
        }
    }
}

sys::Data gzipCompress(std::string_view bytes) {
    GzipStream stream;
    stream.write(bytes);
    return stream.finish();
}

} // namespace vesko
