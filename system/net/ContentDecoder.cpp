/*
 * Inflates a compressed body piece by piece, keeping the zlib state in a heap-held Stream between
 * calls. forCoding picks the codings handled and creates that state; each feed then takes the next
 * bytes in order and appends the decoded output. The started and ended flags carry the position
 * between members from one feed to the next, and isComplete reads them once the input is over.
 */
#include "system/net/ContentDecoder.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <zlib.h>

namespace sys::net::detail {
namespace {

std::string lowerCased(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

} // namespace

struct ContentDecoder::Stream {
    z_stream zlib{};
    bool started = false; // some coded bytes arrived
    bool ended = true;    // the last member read so far is complete

    Stream() {
        // 15 + 32: a gzip or a zlib header, told apart by its first bytes
        inflateInit2(&zlib, 15 + 32);
    }
    ~Stream() { inflateEnd(&zlib); }
    // zlib's internal state points back to its z_stream, so a Stream must stay at one address;
    // moving a decoder moves only the pointer to it.
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;
};

std::optional<ContentDecoder> ContentDecoder::forCoding(std::string_view coding) {
    const std::string name = lowerCased(coding);
    // The whole value must match: "GZip" is accepted, "gzip, br" is not. Every accepted name gets
    // the same Stream, since the header bytes settle the format.
    if (name != "gzip" && name != "x-gzip" && name != "deflate") {
        return std::nullopt;
    }
    return ContentDecoder(std::make_unique<Stream>());
}

ContentDecoder::ContentDecoder(std::unique_ptr<Stream> stream)
    : stream_(std::move(stream)) {}
// Defined here, where Stream is a complete type, as unique_ptr needs to delete it. A moved-from
// decoder holds no Stream and must not be fed or asked isComplete.
ContentDecoder::ContentDecoder(ContentDecoder&&) noexcept = default;
ContentDecoder& ContentDecoder::operator=(ContentDecoder&&) noexcept = default;
ContentDecoder::~ContentDecoder() = default;

ContentDecoder::Outcome ContentDecoder::feed(std::string_view bytes, Data& body,
                                             std::size_t maximumBytes) {
    z_stream& zlib = stream_->zlib;
    zlib.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    zlib.avail_in = static_cast<uInt>(bytes.size());
    std::array<unsigned char, 16 * 1024> chunk{};
    while (zlib.avail_in > 0) {
        // Resetting waits for further bytes, so a body that stops after a member still counts as
        // complete.
        if (stream_->ended && stream_->started) {
            inflateReset(&zlib); // another gzip member follows, or bytes that are none
        }
        stream_->started = true;
        stream_->ended = false;
        int status = Z_OK;
        // A full chunk may leave output pending inside zlib, so the loop goes on even with no
        // input left.
        while (status == Z_OK && (zlib.avail_in > 0 || zlib.avail_out == 0)) {
            zlib.next_out = chunk.data();
            zlib.avail_out = static_cast<uInt>(chunk.size());
            status = inflate(&zlib, Z_NO_FLUSH);
            if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
                return Outcome::undecodable;
            }
            const std::size_t produced = chunk.size() - zlib.avail_out;
            // Checked before appending, so body never grows past the limit here: with a limit of
            // 20000 and an empty body, a first chunk of 16384 is kept and a second full one is
            // refused.
            if (body.size() + produced > maximumBytes) {
                return Outcome::tooLarge;
            }
            body.insert(body.end(), chunk.data(), chunk.data() + produced);
            if (status == Z_BUF_ERROR) {
                status = Z_OK; // needs more input than this piece holds
                // No input left and room to spare in the chunk: nothing is pending, so this is a
                // pause and not an error.
                if (zlib.avail_in == 0 && zlib.avail_out != 0) {
                    break;
                }
            }
        }
        if (status == Z_STREAM_END) {
            stream_->ended = true;
        } else {
            break; // all input taken; the member goes on in the next piece
        }
    }
    return Outcome::ok;
}

bool ContentDecoder::isComplete() const {
    return !stream_->started || stream_->ended;
}

} // namespace sys::net::detail
