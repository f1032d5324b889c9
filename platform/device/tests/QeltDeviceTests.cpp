/*
 * Tests what QeltDevice derives from a model identifier, screen size, scale, idiom and system
 * version. Each device is built from explicit facts, so one run can cover many models and screens.
 * The tables pin exact numbers, some of them right beside a class boundary.
 */
#include "platform/device/QeltDevice.hpp"

#include <gtest/gtest.h>

namespace qelt {
namespace {

using sys::ui::UserInterfaceIdiom;

// Fills in what a test leaves out: a phone at scale 2 on 14.5 without a model identifier. Width
// and height are passed on in the order given, so swapping them stands for a rotated screen.
QeltDevice device(double width, double height, double scale = 2,
                  UserInterfaceIdiom idiom = UserInterfaceIdiom::phone,
                  std::optional<std::string> model = std::nullopt, std::string version = "14.5") {
    return QeltDevice(QeltDevice::Facts{std::move(model), std::nullopt, idiom,
                                        sys::ui::Size{width, height}, scale, std::move(version)});
}

TEST(QeltDevice, NamesAndNumbersModels) {
    const QeltDevice narrow = device(320, 568);
    const QeltDevice wide = device(768, 1024, 2, UserInterfaceIdiom::pad);
    EXPECT_EQ(narrow.modelNameForModelIdentifier("iPhone8,4"), "iPhone SE");
    EXPECT_EQ(narrow.modelNameForModelIdentifier("iPad6,7"), "iPad Pro (12.9 inch) (WiFi)");
    // The 320-wide phone names a simulator "iPhone Simulator" and the 768-wide pad "iPad
    // Simulator". An identifier without a name of its own, such as "arm64" or the empty text,
    // comes back unchanged.
    EXPECT_EQ(narrow.modelNameForModelIdentifier("i386"), "iPhone Simulator");
    EXPECT_EQ(wide.modelNameForModelIdentifier("x86_64"), "iPad Simulator");
    EXPECT_EQ(narrow.modelNameForModelIdentifier("arm64"), "arm64");
    EXPECT_EQ(narrow.modelNameForModelIdentifier(""), "");
    struct Case {
        const char* identifier;
        int model;
        int family;
    };
    // Two identifiers can share a number: "iPhone11,6" and "iPhone11,4" both give 23. The unknown
    // "iPhone99,1" gives 0 for model and family alike, and since known phones also have family 0,
    // only the model number tells them apart.
    for (const Case& c :
         {Case{"iPhone11,6", 23, 0}, Case{"iPhone11,4", 23, 0}, Case{"iPod3,1", 44, 1},
          Case{"iPad5,2", 35, 2}, Case{"iPhone99,1", 0, 0}, Case{"x86_64", 1, 3}}) {
        const QeltDevice d = device(320, 568, 2, UserInterfaceIdiom::phone, c.identifier);
        EXPECT_EQ(d.deviceModel(), c.model) << c.identifier;
        EXPECT_EQ(d.deviceFamily(), c.family) << c.identifier;
    }
    EXPECT_FALSE(narrow.isSimulator());
}

TEST(QeltDevice, ScreenPredicatesFollowTheCurrentOrientation) {
    EXPECT_TRUE(device(320, 568).isIPhone5());
    EXPECT_TRUE(device(568, 320).isIPhone5());
    EXPECT_FALSE(device(320, 568).isIPhone6());
    EXPECT_TRUE(device(390, 844, 3).isIPhone12Pro());
    // Size in points is not enough: 390 by 844 matches at scale 3 and fails at scale 2.
    EXPECT_FALSE(device(390, 844, 2).isIPhone12Pro());
    EXPECT_TRUE(device(414, 896, 2).isIPhoneXR());
    EXPECT_TRUE(device(414, 896, 3).isIPhoneWithNotch());
    const QeltDevice pro = device(1024, 1366, 2, UserInterfaceIdiom::pad);
    EXPECT_TRUE(pro.isIPad129());
    EXPECT_FALSE(pro.isIPad105());
    EXPECT_FALSE(device(768, 1024, 2, UserInterfaceIdiom::pad).isIPhone5());
}

TEST(QeltDevice, ComparesVersionsNumerically) {
    for (const char* version : {"14.5", "14.5.1", "15.0"}) {
        EXPECT_TRUE(device(1, 1, 1, UserInterfaceIdiom::phone, {}, version)
                        .systemVersionGreaterThanOrEqualTo("14.5"))
            << version;
    }
    // The second component settles it, 4 against 5, before the extra ".2" is of any weight.
    const QeltDevice old = device(1, 1, 1, UserInterfaceIdiom::phone, {}, "14.4.2");
    EXPECT_FALSE(old.systemVersionGreaterThanOrEqualTo("14.5"));
    EXPECT_TRUE(old.systemVersionLessThan("14.5"));
    // Compared as text, "10.2" would sort before "9.3"; compared by number, 10 is above 9.
    EXPECT_TRUE(
        device(1, 1, 1, UserInterfaceIdiom::phone, {}, "10.2").systemVersionGreaterThan("9.3"));
    EXPECT_TRUE(
        device(1, 1, 1, UserInterfaceIdiom::phone, {}, "14.5").systemVersionEqualTo("14.5"));
}

TEST(QeltDevice, ScreenClassesKeepTheirTable) {
    struct Case {
        double width;
        int widthClass;
    };
    // The step from class 1 to 2 lies between 375 and 376, and 414 is still 2. A wider screen need
    // not have a higher class: 1024 gives 5 and 1366 gives 1.
    for (const Case& c : {Case{320, 0}, Case{375, 1}, Case{376, 2}, Case{414, 2}, Case{768, 3},
                          Case{834, 4}, Case{1024, 5}, Case{1366, 1}}) {
        EXPECT_EQ(QeltDevice::screenWidthPForWidth(c.width), c.widthClass) << c.width;
    }
    // The member uses the device's own width: 390 lies between 376 and 414, hence 2.
    EXPECT_EQ(device(390, 844).screenWidthP(), 2);
    EXPECT_EQ(QeltDevice::screenHeightPForSize({320, 568}), 1);
    EXPECT_EQ(QeltDevice::screenHeightPForSize({320, 480}), 0);
    // Height alone does not raise the class: 1024 high gives 0 here, while 568 high on a 320-wide
    // screen gives 1.
    EXPECT_EQ(QeltDevice::screenHeightPForSize({768, 1024}), 0);
    // The sizes form three groups. Both 320-wide phones give 0, the tall phones with a width to
    // height ratio near 0.46 give 1, and the pads give 2. The 820 by 1180 pad shares its group
    // with 768 by 1024 despite a narrower shape, about 0.69 against 0.75.
    EXPECT_EQ(device(320, 568).screenWHCoeff(), 0);
    EXPECT_EQ(device(375, 812).screenWHCoeff(), 1);
    EXPECT_EQ(device(768, 1024, 2, UserInterfaceIdiom::pad).screenWHCoeff(), 2);
    EXPECT_EQ(device(390, 844).screenWHCoeff(), 1);
    EXPECT_EQ(device(320, 480).screenWHCoeff(), 0);
    EXPECT_EQ(device(820, 1180, 2, UserInterfaceIdiom::pad).screenWHCoeff(), 2);
}

} // namespace
} // namespace qelt
