#include "system/ui/Image.hpp"

#include <gtest/gtest.h>
#include <optional>

namespace sys::ui {
namespace {

// A copy of an image reads the very bytes of the original, not a duplicate of them, and keeps
// them after the original is gone.
TEST(ImageTests, CopiesShareThePixelsAndOutliveTheOriginal) {
    std::optional<Image> original(
        Image(Size{2, 1}, 1, ImageOrientation::up, ImagePixels{1, 2, 3, 4, 5, 6, 7, 8}));
    const Image copy = *original;
    EXPECT_EQ(copy.pixels().data(), original->pixels().data());
    original.reset();
    ASSERT_EQ(copy.pixels().size(), 8u);
    EXPECT_EQ(copy.pixels()[7], 8);
    EXPECT_FALSE(Image(Size{2, 1}, 1).hasPixels());
}

} // namespace
} // namespace sys::ui
