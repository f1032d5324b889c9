/*
 * Checks that raw deflate data survives a round trip, and that inflateRaw throws unless the stream
 * is complete, ends with the input and unpacks within the given limit.
 */
#include "system/foundation/RawDeflate.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

namespace sys {
namespace {

TEST(RawDeflate, RoundTripsWithoutZlibHeaderOrTrailer) {
    const Data text = dataFromString(std::string(5000, 'a') + "support payload {\"x\":1}");
    const Data compressed = deflateRaw(text);
    ASSERT_FALSE(compressed.empty());
    EXPECT_LT(compressed.size(), text.size());
    // A zlib stream starts with 0x78; a raw one read as zlib is refused.
    uLongf size = static_cast<uLongf>(text.size());
    // The buffer has room for the whole text, so the refusal comes from the format and not from
    // lack of space.
    Data out(text.size());
    EXPECT_NE(uncompress(out.data(), &size, compressed.data(), compressed.size()), Z_OK);
    EXPECT_EQ(inflateRaw(compressed, text.size()), text);
    EXPECT_EQ(inflateRaw(deflateRaw({}), 0), Data());
}

TEST(RawDeflate, DamagedCutOrOversizedStreamsAreRefused) {
    const Data compressed = deflateRaw(dataFromString(std::string(4000, 'z')));
    // One copy loses its end and the other gains a byte after a complete stream.
    Data cut(compressed.begin(), compressed.end() - 3);
    Data trailing = compressed;
    trailing.push_back(0);
    for (const Data& bad : {cut, trailing, dataFromString("\xff\xff\xff"), Data()}) {
        EXPECT_THROW(inflateRaw(bad, 1 << 20), CompressionError);
    }
    // The text unpacks to 4000 bytes, one more than allowed.
    EXPECT_THROW(inflateRaw(compressed, 3999), CompressionError);
}

} // namespace
} // namespace sys
