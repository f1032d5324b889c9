/*
 * Turns the hardware's model identifier into a PlatformName, and converts that name to and from
 * its text. currentPlatformName chains two steps: modelIdentifier asks the system, and
 * platformName looks the answer up, first among three architecture names and then in the
 * identifiers table. The text conversions do not use that table; they rely on caseNames alone,
 * where a name's position stands for its enum value. Both tables are compile-time constants and no
 * state is kept between calls, so the functions can be called in any order.
 */
#include "libs/foundation/PlatformName.hpp"

#include "system/foundation/HardwareModel.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace tamblin {
namespace {

// Indexed by the enum's numeric value, so the order here must be the order of the PlatformName
// enumerators: "notAvailable" is at 0, "iPhoneX" at 17 and "simulator" at 76. A name inserted in
// one place only would shift the text of all later ones. The size must change with the list: too
// many names do not compile, but too few leave empty texts at the end without an error.
constexpr std::array<std::string_view, 77> caseNames{
    "notAvailable",   "iPhone2G",       "iPhone3G",       "iPhone3GS",      "iPhone4",
    "iPhone4S",       "iPhone5",        "iPhone5C",       "iPhone5S",       "iPhone6",
    "iPhone6Plus",    "iPhone6S",       "iPhone6SPlus",   "iPhone7",        "iPhone7Plus",
    "iPhone8",        "iPhone8Plus",    "iPhoneX",        "iPhoneXS",       "iPhoneXSMax",
    "iPhoneXR",       "iPhone11",       "iPhone11Pro",    "iPhone11ProMax", "iPhone12Mini",
    "iPhone12",       "iPhone12Pro",    "iPhone12ProMax", "iPhone13Mini",   "iPhone13",
    "iPhone13Pro",    "iPhone13ProMax", "iPhone14",       "iPhone14Plus",   "iPhone14Pro",
    "iPhone14ProMax", "iPhoneSE",       "iPhoneSE2",      "iPhoneSE3",      "iPodTouch1G",
    "iPodTouch2G",    "iPodTouch3G",    "iPodTouch4G",    "iPodTouch5G",    "iPodTouch6G",
    "iPodTouch7G",    "iPad",           "iPad2",          "iPad3",          "iPad4",
    "iPad5",          "iPad6",          "iPad7",          "iPad8",          "iPad9",
    "iPadMini",       "iPadMiniRetina", "iPadMini3",      "iPadMini4",      "iPadMini5",
    "iPadMini6",      "iPadAir",        "iPadAir2",       "iPadAir3",       "iPadAir4",
    "iPadAir5",       "iPadPro9Inch",   "iPadPro12Inch",  "iPadPro12Inch2", "iPadPro10Inch",
    "iPadPro11Inch",  "iPadPro12Inch3", "iPadPro11Inch2", "iPadPro12Inch4", "iPadPro11Inch3",
    "iPadPro12Inch5", "simulator",
};

// Several identifiers may share one name, but no identifier appears twice, so the order of the
// rows does not affect the result. The numbers in an identifier cannot be used to work out the
// name, which is why each is spelled out: "iPhone14,5" is iPhone13, "iPhone14,7" is iPhone14 and
// "iPhone14,6" is iPhoneSE3.
constexpr std::pair<std::string_view, PlatformName> identifiers[] = {
    {"iPhone1,1", PlatformName::iPhone2G},
    {"iPhone1,2", PlatformName::iPhone3G},
    {"iPhone2,1", PlatformName::iPhone3GS},
    {"iPhone3,1", PlatformName::iPhone4},
    {"iPhone3,2", PlatformName::iPhone4},
    {"iPhone3,3", PlatformName::iPhone4},
    {"iPhone4,1", PlatformName::iPhone4S},
    {"iPhone5,1", PlatformName::iPhone5},
    {"iPhone5,2", PlatformName::iPhone5},
    {"iPhone5,3", PlatformName::iPhone5C},
    {"iPhone5,4", PlatformName::iPhone5C},
    {"iPhone6,1", PlatformName::iPhone5S},
    {"iPhone6,2", PlatformName::iPhone5S},
    {"iPhone7,2", PlatformName::iPhone6},
    {"iPhone7,1", PlatformName::iPhone6Plus},
    {"iPhone8,1", PlatformName::iPhone6S},
    {"iPhone8,2", PlatformName::iPhone6SPlus},
    {"iPhone9,1", PlatformName::iPhone7},
    {"iPhone9,3", PlatformName::iPhone7},
    {"iPhone9,2", PlatformName::iPhone7Plus},
    {"iPhone9,4", PlatformName::iPhone7Plus},
    {"iPhone10,1", PlatformName::iPhone8},
    {"iPhone10,4", PlatformName::iPhone8},
    {"iPhone10,2", PlatformName::iPhone8Plus},
    {"iPhone10,5", PlatformName::iPhone8Plus},
    {"iPhone10,3", PlatformName::iPhoneX},
    {"iPhone10,6", PlatformName::iPhoneX},
    {"iPhone11,2", PlatformName::iPhoneXS},
    {"iPhone11,4", PlatformName::iPhoneXSMax},
    {"iPhone11,6", PlatformName::iPhoneXSMax},
    {"iPhone11,8", PlatformName::iPhoneXR},
    {"iPhone12,1", PlatformName::iPhone11},
    {"iPhone12,3", PlatformName::iPhone11Pro},
    {"iPhone12,5", PlatformName::iPhone11ProMax},
    {"iPhone13,1", PlatformName::iPhone12Mini},
    {"iPhone13,2", PlatformName::iPhone12},
    {"iPhone13,3", PlatformName::iPhone12Pro},
    {"iPhone13,4", PlatformName::iPhone12ProMax},
    {"iPhone14,4", PlatformName::iPhone13Mini},
    {"iPhone14,5", PlatformName::iPhone13},
    {"iPhone14,2", PlatformName::iPhone13Pro},
    {"iPhone14,3", PlatformName::iPhone13ProMax},
    {"iPhone14,7", PlatformName::iPhone14},
    {"iPhone14,8", PlatformName::iPhone14Plus},
    {"iPhone15,2", PlatformName::iPhone14Pro},
    {"iPhone15,3", PlatformName::iPhone14ProMax},
    {"iPhone8,4", PlatformName::iPhoneSE},
    {"iPhone12,8", PlatformName::iPhoneSE2},
    {"iPhone14,6", PlatformName::iPhoneSE3},
    {"iPod1,1", PlatformName::iPodTouch1G},
    {"iPod2,1", PlatformName::iPodTouch2G},
    {"iPod3,1", PlatformName::iPodTouch3G},
    {"iPod4,1", PlatformName::iPodTouch4G},
    {"iPod5,1", PlatformName::iPodTouch5G},
    {"iPod7,1", PlatformName::iPodTouch6G},
    {"iPod9,1", PlatformName::iPodTouch7G},
    {"iPad1,1", PlatformName::iPad},
    {"iPad1,2", PlatformName::iPad},
    {"iPad2,1", PlatformName::iPad2},
    {"iPad2,2", PlatformName::iPad2},
    {"iPad2,3", PlatformName::iPad2},
    {"iPad2,4", PlatformName::iPad2},
    {"iPad3,1", PlatformName::iPad3},
    {"iPad3,2", PlatformName::iPad3},
    {"iPad3,3", PlatformName::iPad3},
    {"iPad3,4", PlatformName::iPad4},
    {"iPad3,5", PlatformName::iPad4},
    {"iPad3,6", PlatformName::iPad4},
    {"iPad6,11", PlatformName::iPad5},
    {"iPad5,12", PlatformName::iPad5},
    {"iPad7,5", PlatformName::iPad6},
    {"iPad7,6", PlatformName::iPad6},
    {"iPad7,11", PlatformName::iPad7},
    {"iPad7,12", PlatformName::iPad7},
    {"iPad11,6", PlatformName::iPad8},
    {"iPad11,7", PlatformName::iPad8},
    {"iPad12,1", PlatformName::iPad9},
    {"iPad12,2", PlatformName::iPad9},
    {"iPad2,5", PlatformName::iPadMini},
    {"iPad2,6", PlatformName::iPadMini},
    {"iPad2,7", PlatformName::iPadMini},
    {"iPad4,4", PlatformName::iPadMiniRetina},
    {"iPad4,5", PlatformName::iPadMiniRetina},
    {"iPad4,6", PlatformName::iPadMiniRetina},
    {"iPad4,7", PlatformName::iPadMini3},
    {"iPad4,8", PlatformName::iPadMini3},
    {"iPad5,1", PlatformName::iPadMini4},
    {"iPad5,2", PlatformName::iPadMini4},
    {"iPad11,1", PlatformName::iPadMini5},
    {"iPad11,2", PlatformName::iPadMini5},
    {"iPad14,1", PlatformName::iPadMini5},
    {"iPad14,2", PlatformName::iPadMini5},
    {"iPad4,1", PlatformName::iPadAir},
    {"iPad4,2", PlatformName::iPadAir},
    {"iPad4,3", PlatformName::iPadAir},
    {"iPad5,3", PlatformName::iPadAir2},
    {"iPad5,4", PlatformName::iPadAir2},
    {"iPad11,3", PlatformName::iPadAir3},
    {"iPad11,4", PlatformName::iPadAir3},
    {"iPad13,1", PlatformName::iPadAir4},
    {"iPad13,2", PlatformName::iPadAir4},
    {"iPad13,16", PlatformName::iPadAir5},
    {"iPad13,17", PlatformName::iPadAir5},
    {"iPad6,3", PlatformName::iPadPro9Inch},
    {"iPad6,4", PlatformName::iPadPro9Inch},
    {"iPad6,7", PlatformName::iPadPro12Inch},
    {"iPad6,8", PlatformName::iPadPro12Inch},
    {"iPad7,1", PlatformName::iPadPro12Inch2},
    {"iPad7,2", PlatformName::iPadPro12Inch2},
    {"iPad7,3", PlatformName::iPadPro10Inch},
    {"iPad7,4", PlatformName::iPadPro10Inch},
    {"iPad8,1", PlatformName::iPadPro11Inch},
    {"iPad8,2", PlatformName::iPadPro11Inch},
    {"iPad8,3", PlatformName::iPadPro11Inch},
    {"iPad8,4", PlatformName::iPadPro11Inch},
    {"iPad8,5", PlatformName::iPadPro12Inch3},
    {"iPad8,6", PlatformName::iPadPro12Inch3},
    {"iPad8,7", PlatformName::iPadPro12Inch3},
    {"iPad8,8", PlatformName::iPadPro12Inch3},
    {"iPad8,9", PlatformName::iPadPro11Inch2},
    {"iPad8,10", PlatformName::iPadPro11Inch2},
    {"iPad8,11", PlatformName::iPadPro12Inch4},
    {"iPad8,12", PlatformName::iPadPro12Inch4},
    {"iPad13,4", PlatformName::iPadPro11Inch3},
    {"iPad13,5", PlatformName::iPadPro11Inch3},
    {"iPad13,6", PlatformName::iPadPro11Inch3},
    {"iPad13,7", PlatformName::iPadPro11Inch3},
    {"iPad13,8", PlatformName::iPadPro12Inch5},
    {"iPad13,9", PlatformName::iPadPro12Inch5},
    {"iPad13,10", PlatformName::iPadPro12Inch5},
    {"iPad13,11", PlatformName::iPadPro12Inch5},
};

} // namespace

std::string modelIdentifier() {
    return sys::hardwareModelIdentifier();
}

PlatformName currentPlatformName() {
    // The identifier is asked for again on each call, not cached here. The temporary string
    // outlives the lookup, which answers an enum value and keeps no view of the text.
    return platformName(modelIdentifier());
}

PlatformName platformName(std::string_view modelIdentifier) {
    // A simulator reports its processor architecture instead of a device model. These texts have
    // no row in the table, so without this test they would end as notAvailable.
    if (modelIdentifier == "i386" || modelIdentifier == "x86_64" || modelIdentifier == "arm64") {
        return PlatformName::simulator;
    }
    // A linear scan comparing whole identifiers, case included: "iPhone1,1" does not match
    // "iPhone10,1" or "iphone1,1".
    for (const auto& [identifier, name] : identifiers) {
        if (identifier == modelIdentifier) {
            return name;
        }
    }
    // An identifier without a row is not an error: "iPhone16,1", for example, gives notAvailable.
    // Supporting another device takes a row in identifiers and, if its name is new, an enumerator
    // and a text at the same position in caseNames.
    return PlatformName::notAvailable;
}

std::string_view rawValue(PlatformName name) {
    // The index is not checked, so `name` must be a real enumerator, not a number cast to the
    // type. The view points to a string literal and stays valid for the whole run of the program.
    return caseNames[static_cast<std::size_t>(name)];
}

std::optional<PlatformName> platformNameFromRawValue(std::string_view rawValue) {
    // The match is exact. The text "notAvailable" is itself a listed name and gives
    // PlatformName::notAvailable, whereas an unknown text gives nothing, so callers can tell the
    // two apart.
    const auto found = std::ranges::find(caseNames, rawValue);
    if (found == caseNames.end()) {
        return std::nullopt;
    }
    // The distance from the start is the enum value, the reverse of the indexing in rawValue:
    // "iPhone4S" is found at position 5 and becomes the enumerator with value 5.
    return static_cast<PlatformName>(found - caseNames.begin());
}

} // namespace tamblin
