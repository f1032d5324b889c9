/*
 * Checks that a label's font size for one class of screen height changes the label on such a
 * screen and leaves it alone on others.
 */
#include "Velmora/Articles/Views/LabelScreenFont.hpp"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(LabelScreenFont, EachSizeAppliesOnlyOnItsScreenClassAndKeepsTheFace) {
    struct Case {
        double screenHeight;
        double afterIPhone4, afterIPhone5;
    };
    // Heights 480 and 400 take the small size 11, and 568 takes 12. The taller screens keep 17,
    // the size the label started with.
    const Case cases[] = {
        {480, 11, 17}, {400, 11, 17}, {568, 17, 12}, {667, 17, 17}, {844, 17, 17},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.screenHeight);
        const VLScreen screen = VLScreen::facts(each.screenHeight, 2, false);
        const sys::ui::Font face("Avenir Next", 17, sys::ui::FontWeight::bold);

        sys::ui::Label small;
        small.setFont(face);
        setFontIPhone4(small, 11, screen);
        EXPECT_EQ(fontIPhone4(small), each.afterIPhone4);
        // Comparing whole fonts, not just sizes, shows that family and weight survive.
        EXPECT_EQ(small.font(), face.withSize(each.afterIPhone4));

        sys::ui::Label medium;
        medium.setFont(face);
        setFontIPhone5(medium, 12, screen);
        EXPECT_EQ(fontIPhone5(medium), each.afterIPhone5);
    }
}

} // namespace
} // namespace velmora
