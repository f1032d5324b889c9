/*
 * Checks that the cache keeps one value, for the bytes last decoded successfully, and calls the
 * decoder only for other bytes.
 */
#include "libs/analytics/Sources/Core/DecodedCache.hpp"

#include <gtest/gtest.h>
#include <string>

namespace vesko {
namespace {

TEST(DecodedCache, DecodesOnlyBytesItHasNotSeenLast) {
    DecodedCache<std::string> cache;
    int decodes = 0;
    const auto decode = [&](const sys::Data& bytes) -> std::optional<std::string> {
        ++decodes;
        if (bytes.empty()) {
            return std::nullopt;
        }
        return sys::stringFromData(bytes);
    };
    EXPECT_EQ(*cache.value(sys::dataFromString("a"), decode), "a");
    EXPECT_EQ(*cache.value(sys::dataFromString("a"), decode), "a");
    EXPECT_EQ(decodes, 1);

    // Empty bytes do reach the decoder, which makes the second decode, and its nullopt comes back
    // as a null pointer.
    EXPECT_EQ(cache.value(sys::Data(), decode), nullptr);
    EXPECT_EQ(*cache.value(sys::dataFromString("a"), decode), "a")
        << "bytes that do not decode leave the kept value as it was";
    EXPECT_EQ(decodes, 2);

    EXPECT_EQ(*cache.value(sys::dataFromString("b"), decode), "b");
    EXPECT_EQ(*cache.value(sys::dataFromString("a"), decode), "a");
    // "b" displaced "a", so both calls decoded again: 2 + 2.
    EXPECT_EQ(decodes, 4);
}

} // namespace
} // namespace vesko
