/*
 * Checks the mapping from hardware identifiers to PlatformName values, the text form of those
 * values, and the environment variable that replaces the machine's own identifier.
 */
#include "libs/foundation/PlatformName.hpp"

#include <cstdlib>
#include <gtest/gtest.h>

namespace tamblin {
namespace {

TEST(PlatformName, MapsIdentifiersByTheTableAndItsEdges) {
    // The digits in an identifier don't follow the product name: "iPhone14,2" is iPhone13Pro.
    // Matching is exact and case-sensitive, so "iphone14,2", the empty text and the unknown
    // "iPhone99,1" all give notAvailable rather than an error.
    const std::pair<const char*, PlatformName> cases[] = {
        {"iPhone14,2", PlatformName::iPhone13Pro},
        {"iPhone15,2", PlatformName::iPhone14Pro},
        {"iPhone8,4", PlatformName::iPhoneSE},
        {"iPad14,1", PlatformName::iPadMini5},
        {"iPad6,12", PlatformName::notAvailable},
        {"iPad5,12", PlatformName::iPad5},
        {"iPad13,11", PlatformName::iPadPro12Inch5},
        {"iPod9,1", PlatformName::iPodTouch7G},
        {"arm64", PlatformName::simulator},
        {"i386", PlatformName::simulator},
        {"x86_64", PlatformName::simulator},
        {"iPhone99,1", PlatformName::notAvailable},
        {"", PlatformName::notAvailable},
        {"iphone14,2", PlatformName::notAvailable},
    };
    for (const auto& [identifier, expected] : cases) {
        EXPECT_EQ(platformName(identifier), expected) << identifier;
    }
}

TEST(PlatformName, RawValuesAreTheCaseNames) {
    EXPECT_EQ(platformNameFromRawValue("iPadPro12Inch5"), PlatformName::iPadPro12Inch5);
    // The lookup from text is case-sensitive too and answers an empty optional, not notAvailable,
    // for an unknown name.
    EXPECT_FALSE(platformNameFromRawValue("ipadpro12inch5").has_value());
    EXPECT_EQ(rawValue(PlatformName::iPhone6SPlus), "iPhone6SPlus");
    EXPECT_EQ(rawValue(PlatformName::notAvailable), "notAvailable");
    EXPECT_EQ(rawValue(PlatformName::simulator), "simulator");
    EXPECT_EQ(std::hash<PlatformName>{}(currentPlatformName()),
              std::hash<PlatformName>{}(currentPlatformName()));
}

TEST(PlatformName, TheDeviceModelSettingOverridesTheKernelIdentifier) {
    ::setenv("VELMORA_DEVICE_MODEL", "iPhone14,5", 1);
    // The variable has to be read at the time of the call; an identifier remembered from before
    // the setenv would fail here.
    EXPECT_EQ(modelIdentifier(), "iPhone14,5");
    EXPECT_EQ(currentPlatformName(), PlatformName::iPhone13);
    ::unsetenv("VELMORA_DEVICE_MODEL");
    // With the variable gone the answer depends on the machine running the test, so only its
    // presence can be checked.
    EXPECT_FALSE(modelIdentifier().empty());
}

} // namespace
} // namespace tamblin
