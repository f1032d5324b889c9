/*
 * Gives the shared view tests a way to read a rounding mask back as corner bits, and wraps the
 * picture checks so that their findings become test failures. The corner reader works from the
 * points of the mask's path alone and draws nothing. The two picture helpers differ in whether a
 * background colour is passed along.
 */
#include "Velmora/Shared/tests/SharedViewsTestSupport.hpp"

#include "system/ui/ShapeLayer.hpp"
#include "system/ui/testing/PictureCheck.hpp"

#include <algorithm>
#include <gtest/gtest.h>

namespace velmora::testing {

unsigned roundedCorners(const sys::ui::View& view) {
    // A dynamic cast of null yields null, so a missing mask and a mask of another layer type both
    // end in the 0 below.
    const auto* mask = dynamic_cast<const sys::ui::ShapeLayer*>(view.layer()->mask().get());
    if (!mask || !mask->path()) {
        return 0;
    }
    const sys::ui::Size size = view.bounds().size;
    const auto& elements = mask->path()->elements();
    // Points are compared exactly, and close elements are skipped so that only points the path
    // draws to are counted.
    const auto reaches = [&elements](sys::ui::Point corner) {
        return std::any_of(elements.begin(), elements.end(), [corner](const auto& element) {
            return element.kind != sys::ui::BezierPath::Element::Kind::close &&
                   element.point == corner;
        });
    };
    unsigned rounded = 0;
    const std::pair<sys::ui::Point, sys::ui::CornerMask> corners[] = {
        {{0, 0}, sys::ui::minXMinYCorner},
        {{size.width, 0}, sys::ui::maxXMinYCorner},
        {{0, size.height}, sys::ui::minXMaxYCorner},
        {{size.width, size.height}, sys::ui::maxXMaxYCorner},
    };
    // For a 300 by 203 view rounded at the bottom, the path touches (0,0) and (300,0) but not
    // (0,203) or (300,203), so only the two lower bits are set.
    for (const auto& [point, bit] : corners) {
        if (!reaches(point)) {
            rounded |= bit;
        }
    }
    return rounded;
}

void saveViewPicture(sys::ui::View& view, const char* name, const sys::ui::Color& behind) {
    const auto faults = sys::ui::testing::takeViewPicture(view, name, behind);
    // EXPECT rather than ASSERT, so the calling test goes on after a fault and the failure lists
    // all faults returned.
    EXPECT_TRUE(faults.empty()) << name << ": " << ::testing::PrintToString(faults);
}

void savePicture(sys::ui::View& view, const char* name) {
    const auto faults = sys::ui::testing::takePicture(view, name);
    EXPECT_TRUE(faults.empty()) << name << ": " << ::testing::PrintToString(faults);
}

} // namespace velmora::testing
