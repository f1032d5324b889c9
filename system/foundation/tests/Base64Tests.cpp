/*
 * Pins both directions of the Base64 helpers: encoding pads its text to a multiple of four
 * characters, and decoding gives an empty optional for text that is not strictly padded.
 */
#include "system/foundation/Base64.hpp"

#include <gtest/gtest.h>

namespace sys {
namespace {

TEST(Base64, EncodesAndDecodesEveryPaddingLength) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
    };
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(base64EncodedString(dataFromString(plain)), encoded);
        EXPECT_EQ(dataFromBase64(encoded), dataFromString(plain)) << encoded;
    }
    // 256 bytes are 85 groups of three and one byte over, so the trip covers each byte value and
    // ends in two padding characters.
    const Data allBytes = [] {
        Data bytes;
        for (int i = 0; i < 256; ++i) {
            bytes.push_back(static_cast<std::uint8_t>(i));
        }
        return bytes;
    }();
    EXPECT_EQ(dataFromBase64(base64EncodedString(allBytes)), allBytes);
}

TEST(Base64, RejectsAnythingButStrictPaddedText) {
    for (const char* text :
         {"Zg", "Zg=", "Zm9v\n", " Zm9v", "Zm=v", "Z===", "====", "Zm9v!A==", "Zg==Zg=="}) {
        EXPECT_FALSE(dataFromBase64(text).has_value()) << text;
    }
}

} // namespace
} // namespace sys
