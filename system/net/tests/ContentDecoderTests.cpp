/*
 * Compresses text with zlib, feeds the coded bytes to a gzip decoder in pieces of several sizes
 * and compares what comes out with the original. The feeding helper folds both ways of failing, a
 * refused piece and an early end, into an empty optional, so one table can hold good and damaged
 * streams alike.
 */
#include "system/net/ContentDecoder.hpp"

#include <gtest/gtest.h>
#include <string>
#include <zlib.h>

namespace {

using sys::net::detail::ContentDecoder;

std::string gzipped(const std::string& input) {
    z_stream stream{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own
    // format; 15 is the largest window.
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives an upper limit for compressing in one call, so a single deflate with
    // Z_FINISH has room to end; the surplus is cut off afterwards.
    std::string output(deflateBound(&stream, static_cast<uLong>(input.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
    stream.avail_in = static_cast<uInt>(input.size());
    stream.next_out = reinterpret_cast<Bytef*>(output.data());
    stream.avail_out = static_cast<uInt>(output.size());
    deflate(&stream, Z_FINISH);
    output.resize(stream.total_out);
    deflateEnd(&stream);
    return output;
}

// Feeds `coded` in pieces of `piece` bytes: the text decoded, or nothing when the decoder
// refuses the bytes or they end before the coded stream does.
std::optional<std::string> decodedInPieces(const std::string& coded, std::size_t piece) {
    auto decoder = ContentDecoder::forCoding("gzip");
    sys::Data body;
    for (std::size_t at = 0; at < coded.size(); at += piece) {
        const auto outcome =
            decoder->feed(std::string_view(coded).substr(at, piece), body, 1 << 20);
        if (outcome != ContentDecoder::Outcome::ok) {
            return std::nullopt;
        }
    }
    // Each piece may be accepted although the stream stops early, so the end needs its own check.
    // Empty input skips the loop, and its table row expects a decoder that was fed nothing to
    // count as complete.
    if (!decoder->isComplete()) {
        return std::nullopt;
    }
    return std::string(body.begin(), body.end());
}

TEST(ContentDecoder, WholeMembersDecodeHoweverTheBytesArriveAndAnythingElseIsRefused) {
    std::string text;
    for (int line = 0; line < 3000; ++line) {
        text += "line " + std::to_string(line * 31 % 997) + "\n";
    }
    const std::string coded = gzipped(text);
    const struct {
        const char* name;
        std::string coded;
        std::optional<std::string> decoded;
    } cases[] = {
        {"one member", coded, text},
        {"two members", coded + gzipped("tail"), text + "tail"},
        {"cut inside the body", coded.substr(0, coded.size() / 2), std::nullopt},
        {"cut inside the trailer", coded.substr(0, coded.size() - 3), std::nullopt},
        {"followed by other bytes", coded + "garbage", std::nullopt},
        {"not coded", text, std::nullopt},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        // Single bytes split the header, body and trailer at every position, while 1 << 20 is
        // larger than any input here and delivers it in one call.
        for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{1} << 20}) {
            EXPECT_EQ(decodedInPieces(c.coded, piece), c.decoded) << c.name << ", " << piece;
        }
    }
    EXPECT_FALSE(ContentDecoder::forCoding("br"));
    EXPECT_FALSE(ContentDecoder::forCoding("gzip, gzip"));
    EXPECT_TRUE(ContentDecoder::forCoding("X-GZIP"));
}

} // namespace
