// The hardware model the app runs on: the kernel's identifier and the model name it maps to.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tamblin {

// The raw value of each case is its own name, spelled as the case.
enum class PlatformName {
    notAvailable,
    iPhone2G,
    iPhone3G,
    iPhone3GS,
    iPhone4,
    iPhone4S,
    iPhone5,
    iPhone5C,
    iPhone5S,
    iPhone6,
    iPhone6Plus,
    iPhone6S,
    iPhone6SPlus,
    iPhone7,
    iPhone7Plus,
    iPhone8,
    iPhone8Plus,
    iPhoneX,
    iPhoneXS,
    iPhoneXSMax,
    iPhoneXR,
    iPhone11,
    iPhone11Pro,
    iPhone11ProMax,
    iPhone12Mini,
    iPhone12,
    iPhone12Pro,
    iPhone12ProMax,
    iPhone13Mini,
    iPhone13,
    iPhone13Pro,
    iPhone13ProMax,
    iPhone14,
    iPhone14Plus,
    iPhone14Pro,
    iPhone14ProMax,
    iPhoneSE,
    iPhoneSE2,
    iPhoneSE3,
    iPodTouch1G,
    iPodTouch2G,
    iPodTouch3G,
    iPodTouch4G,
    iPodTouch5G,
    iPodTouch6G,
    iPodTouch7G,
    iPad,
    iPad2,
    iPad3,
    iPad4,
    iPad5,
    iPad6,
    iPad7,
    iPad8,
    iPad9,
    iPadMini,
    iPadMiniRetina,
    iPadMini3,
    iPadMini4,
    iPadMini5,
    iPadMini6,
    iPadAir,
    iPadAir2,
    iPadAir3,
    iPadAir4,
    iPadAir5,
    iPadPro9Inch,
    iPadPro12Inch,
    iPadPro12Inch2,
    iPadPro10Inch,
    iPadPro11Inch,
    iPadPro12Inch3,
    iPadPro11Inch2,
    iPadPro12Inch4,
    iPadPro11Inch3,
    iPadPro12Inch5,
    simulator,
};

// The hardware identifier of the running device, read again on every call.
std::string modelIdentifier();

// The case for modelIdentifier(): simulator for "i386", "x86_64" and "arm64", the table's case
// for a listed identifier, notAvailable for anything else.
PlatformName currentPlatformName();

// The case for an identifier, by exact, case-sensitive comparison.
PlatformName platformName(std::string_view modelIdentifier);

std::string_view rawValue(PlatformName name);
// The case whose name equals the text exactly; absent for any other text.
std::optional<PlatformName> platformNameFromRawValue(std::string_view rawValue);

} // namespace tamblin

template <>
struct std::hash<tamblin::PlatformName> {
    std::size_t operator()(tamblin::PlatformName name) const {
        return std::hash<std::string_view>{}(tamblin::rawValue(name));
    }
};
