/*
 * Pins which screen class flags are set for given heights, scales and the tablet flag. Facts are
 * computed from plain numbers, so no device or window is needed.
 */
#include "Velmora/Shared/VLScreen.hpp"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(VLScreen, ClassifiesScreensByTheirExactHeights) {
    struct Case {
        double height;
        double scale;
        bool iPhone4, iPhone5, iPhoneX, xsMax, xr, series;
    };
    // Height alone does not decide: 896 is xsMax at scale 3 and xr at scale 2, and both count as
    // series along with 812. The smallest class is not tied to 480, since 400 falls into it as
    // well.
    const std::vector<Case> cases{
        {480, 2, true, false, false, false, false, false},
        {400, 2, true, false, false, false, false, false},
        {568, 2, false, true, false, false, false, false},
        {812, 3, false, false, true, false, false, true},
        {896, 3, false, false, false, true, false, true},
        {896, 2, false, false, false, false, true, true},
        // heights of other phones belong to no class: the status bar hides on them
        {844, 3, false, false, false, false, false, false},
        {932, 3, false, false, false, false, false, false},
        {736, 3, false, false, false, false, false, false},
        {667, 2, false, false, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        const auto facts = VLScreen::facts(c.height, c.scale, false);
        EXPECT_EQ(facts.iPhone4, c.iPhone4);
        EXPECT_EQ(facts.iPhone5, c.iPhone5);
        EXPECT_EQ(facts.iPhoneX, c.iPhoneX);
        EXPECT_EQ(facts.iPhoneXS_Max, c.xsMax);
        EXPECT_EQ(facts.iPhoneXR, c.xr);
        EXPECT_EQ(facts.iPhoneX_series, c.series);
    }
    // With the tablet flag set, the iPad fact holds and the series flag stays off, which is what
    // code asking for that flag sees on a tablet.
    const auto tablet = VLScreen::facts(1024, 2, true);
    EXPECT_TRUE(tablet.iPad);
    EXPECT_FALSE(tablet.iPhoneX_series);
}

} // namespace
} // namespace velmora
