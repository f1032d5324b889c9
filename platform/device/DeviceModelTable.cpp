/*
 * Resolves a hardware identifier to its row by scanning a constant array built at compile time.
 * The comparison covers the whole string and is case sensitive, so "iPad7" finds nothing while
 * "iPad7,5" gives number 31. Nothing here changes at run time, so lookups need no locking and no
 * set-up call. QeltDevice takes the name or the number from the row and supplies its own answers
 * when the lookup comes back empty.
 */
#include "platform/device/DeviceModelTable.hpp"

#include <array>

namespace qelt {
namespace {

// The declared size has to follow the rows: one row too many fails to compile, while a size larger
// than the list leaves zeroed rows whose empty identifier would match an empty lookup. Numbers may
// repeat, because variants of one model share them: "iPhone9,1" and "iPhone9,3" both carry 16.
// They run from 3 to 47; QeltDevice::deviceModel returns 0, 1 or 2 for identifiers without a row,
// so new rows must stay clear of those.
constexpr std::array<DeviceModel, 79> models{{
    {"iPod1,1", "iPod Touch 1st gen", 42},
    {"iPod2,1", "iPod Touch 2nd gen", 43},
    {"iPod3,1", "iPod Touch 3rd gen", 44},
    {"iPod4,1", "iPod Touch 4th gen", 45},
    {"iPod5,1", "iPod Touch 5th gen", 46},
    {"iPod7,1", "iPod Touch 6th gen", 47},
    {"iPhone1,1", "iPhone 1", 3},
    {"iPhone1,2", "iPhone 3G", 4},
    {"iPhone2,1", "iPhone 3GS", 5},
    {"iPhone3,1", "iPhone 4", 6},
    {"iPhone3,2", "iPhone 4 (GSM Rev A)", 6},
    {"iPhone3,3", "iPhone 4 (CDMA)", 6},
    {"iPhone4,1", "iPhone 4S", 7},
    {"iPhone5,1", "iPhone 5 (GSM)", 8},
    {"iPhone5,2", "iPhone 5 (Global)", 8},
    {"iPhone5,3", "iPhone 5c (GSM)", 9},
    {"iPhone5,4", "iPhone 5c (Global)", 9},
    {"iPhone6,1", "iPhone 5s (GSM)", 10},
    {"iPhone6,2", "iPhone 5s (Global)", 10},
    {"iPhone7,1", "iPhone 6 Plus", 13},
    {"iPhone7,2", "iPhone 6", 12},
    {"iPhone8,1", "iPhone 6s", 14},
    {"iPhone8,2", "iPhone 6s Plus", 15},
    {"iPhone8,4", "iPhone SE", 11},
    {"iPhone9,1", "iPhone 7", 16},
    {"iPhone9,2", "iPhone 7 Plus", 17},
    {"iPhone9,3", "iPhone 7", 16},
    {"iPhone9,4", "iPhone 7 Plus", 17},
    {"iPhone10,1", "iPhone 8", 18},
    {"iPhone10,2", "iPhone 8 Plus", 19},
    {"iPhone10,3", "iPhone X", 20},
    {"iPhone10,4", "iPhone 8", 18},
    {"iPhone10,5", "iPhone 8 Plus", 19},
    {"iPhone10,6", "iPhone X", 20},
    {"iPhone11,8", "iPhone XR", 21},
    {"iPhone11,2", "iPhone XS", 22},
    {"iPhone11,4", "iPhone XS Max", 23},
    {"iPhone11,6", "iPhone XS Max", 23},
    {"iPhone13,3", "iPhone 12 Pro", 24},
    {"iPhone13,4", "iPhone 12 Pro Max", 25},
    {"iPad1,1", "iPad 1", 26},
    {"iPad2,1", "iPad 2 (WiFi)", 27},
    {"iPad2,2", "iPad 2 (GSM)", 27},
    {"iPad2,3", "iPad 2 (CDMA)", 27},
    {"iPad2,4", "iPad 2 (Rev A)", 27},
    {"iPad3,1", "iPad 3 (WiFi)", 28},
    {"iPad3,2", "iPad 3 (CDMA)", 28},
    {"iPad3,3", "iPad 3 (Global)", 28},
    {"iPad3,4", "iPad 4 (WiFi)", 29},
    {"iPad3,5", "iPad 4 (GSM)", 29},
    {"iPad3,6", "iPad 4 (Global)", 29},
    {"iPad4,1", "iPad Air (WiFi)", 36},
    {"iPad4,2", "iPad Air (Cellular)", 36},
    {"iPad4,3", "iPad Air (Cellular)", 36},
    {"iPad5,3", "iPad Air 2 (WiFi)", 37},
    {"iPad5,4", "iPad Air 2 (Cellular)", 37},
    {"iPad6,3", "iPad Pro (9.7 inch) 1G (Wi-Fi)", 38},
    {"iPad6,4", "iPad Pro (9.7 inch) 1G (Cellular)", 38},
    {"iPad6,7", "iPad Pro (12.9 inch) (WiFi)", 39},
    {"iPad6,8", "iPad Pro (12.9 inch) (Cellular)", 39},
    {"iPad6,11", "iPad 5 (Wi-Fi)", 30},
    {"iPad6,12", "iPad 5 (Cellular)", 30},
    {"iPad7,1", "iPad Pro (12.9-inch, 2nd generation, Wi-Fi)", 41},
    {"iPad7,2", "iPad Pro (12.9-inch, 2nd generation, Cellular)", 41},
    {"iPad7,3", "iPad Pro (10.5-inch, Wi-Fi)", 40},
    {"iPad7,4", "iPad Pro (10.5-inch, Cellular)", 40},
    {"iPad7,5", "iPad 6 (Wi-Fi)", 31},
    {"iPad7,6", "iPad 6 (Cellular)", 31},
    {"iPad2,5", "iPad Mini 1st gen (WiFi)", 32},
    {"iPad2,6", "iPad Mini 1st gen (GSM)", 32},
    {"iPad2,7", "iPad Mini 1st gen (Global)", 32},
    {"iPad4,4", "iPad Mini 2nd gen (WiFi)", 33},
    {"iPad4,5", "iPad Mini 2nd gen (Cellular)", 33},
    {"iPad4,6", "iPad Mini 2nd gen (China)", 33},
    {"iPad4,7", "iPad Mini 3rd gen (WiFi)", 34},
    {"iPad4,8", "iPad Mini 3rd gen (Cellular)", 34},
    {"iPad4,9", "iPad Mini 3rd gen (China)", 34},
    {"iPad5,1", "iPad Mini 4th gen (WiFi)", 35},
    {"iPad5,2", "iPad Mini 4th gen (Cellular)", 35},
}};

} // namespace

std::optional<DeviceModel> deviceModelForIdentifier(std::string_view identifier) {
    // Row order does not affect the result while identifiers are unique; if one were listed twice,
    // the first row would win.
    for (const DeviceModel& model : models) {
        if (model.identifier == identifier) {
            // The caller gets a copy of the row, but its two views still point at string literals,
            // which live as long as the program.
            return model;
        }
    }
    return std::nullopt;
}

} // namespace qelt
