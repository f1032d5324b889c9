#include "system/foundation/RegularExpression.hpp"
#include "system/foundation/UUID.hpp"

#include <gtest/gtest.h>

namespace sys {
namespace {

TEST(UUID, WritesUpperCaseGroupsOfVersionFourIdentifiers) {
    const auto form = RegularExpression::compile(
        R"(\A[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}\z)");
    const UUID first;
    const UUID second;
    EXPECT_TRUE(form->firstMatch(first.uuidString()).has_value()) << first.uuidString();
    EXPECT_NE(first, second);
}

TEST(UUID, ReadsItsOwnTextAndLowerCaseButNothingMalformed) {
    const UUID id;
    EXPECT_EQ(UUID::fromString(id.uuidString()), id);
    const auto lower = UUID::fromString("0a1b2c3d-4e5f-4a7b-8c9d-0e1f2a3b4c5d");
    ASSERT_TRUE(lower.has_value());
    EXPECT_EQ(lower->uuidString(), "0A1B2C3D-4E5F-4A7B-8C9D-0E1F2A3B4C5D");
    for (const char* text :
         {"", "0A1B2C3D4E5F4A7B8C9D0E1F2A3B4C5D", "0A1B2C3D-4E5F-4A7B-8C9D-0E1F2A3B4C5G",
          "0A1B2C3D-4E5F-4A7B-8C9D0-E1F2A3B4C5D"}) {
        EXPECT_FALSE(UUID::fromString(text).has_value()) << text;
    }
}

} // namespace
} // namespace sys
