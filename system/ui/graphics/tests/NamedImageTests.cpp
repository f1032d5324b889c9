/*
 * Checks how a picture is found by name in a bundle and drawn at a requested scale. The fixture
 * writes files into a temporary folder and opens a bundle on it, so a test first writes its files,
 * then asks for the name without its extension. The tests look at point size, scale and single
 * pixels, at which of two files of one name wins, and at the empty result for documents that
 * cannot be drawn.
 */
#include "system/bundle/Bundle.hpp"
#include "system/testing/TemporaryFolder.hpp"
#include "system/ui/graphics/ImageCodec.hpp"
#include "system/ui/graphics/NamedImage.hpp"

#include <array>
#include <fstream>
#include <gtest/gtest.h>

namespace {

// A 12 × 8 point document: its left half red, its right half clear.
constexpr const char* halfRed = R"(<svg xmlns="http://www.w3.org/2000/svg" width="12" height="8">
<rect x="0" y="0" width="6" height="8" fill="#ff0000"/></svg>)";

class NamedPictures : public testing::Test {
protected:
    sys::testing::TemporaryFolder temporary{"named-image-test"};

    void write(const std::string& file, const std::string& bytes) {
        // The stream is a temporary, closed at the end of this statement, so the bytes are in the
        // file before a test looks the picture up. Opening also empties a file of the same name.
        std::ofstream(temporary.path() / file, std::ios::binary) << bytes;
    }
    sys::Bundle bundle() const { return sys::Bundle::at(temporary.path(), std::nullopt); }
};

// The RGBA bytes of one pixel.
std::array<std::uint8_t, 4> pixel(const sys::ui::Image& image, int x, int y) {
    const auto bytes = image.pixels();
    const std::size_t at = (static_cast<std::size_t>(y) * image.pixelWidth() + x) * 4;
    return {bytes[at], bytes[at + 1], bytes[at + 2], bytes[at + 3]};
}

TEST_F(NamedPictures, AVectorPictureIsDrawnAtTheScaleAskedForInItsOwnSize) {
    write("mark.svg", halfRed);
    for (const double scale : {1.0, 2.0, 3.0}) {
        SCOPED_TRACE(scale);
        const auto image = sys::ui::imageNamed("mark", bundle(), scale);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->size(), (sys::ui::Size{12, 8}));
        EXPECT_EQ(image->scale(), scale);
        ASSERT_EQ(image->pixelWidth(), static_cast<int>(12 * scale));
        ASSERT_EQ(image->pixelHeight(), static_cast<int>(8 * scale));
        const int last = image->pixelWidth() - 1;
        EXPECT_EQ(pixel(*image, 0, 0), (std::array<std::uint8_t, 4>{255, 0, 0, 255}));
        // The last red column in the bottom row: at scale 3 the image is 36 pixels wide, red fills
        // columns 0 to 17, and 36 / 2 - 1 is 17.
        EXPECT_EQ(pixel(*image, image->pixelWidth() / 2 - 1, image->pixelHeight() - 1),
                  (std::array<std::uint8_t, 4>{255, 0, 0, 255}));
        EXPECT_EQ(pixel(*image, last, 0)[3], 0);
    }
}

TEST_F(NamedPictures, APngOfTheNameIsTakenBeforeAVectorPicture) {
    write("mark.svg", halfRed);
    // Sixteen zero bytes make 2 × 2 clear pixels; the test goes by size, not by colour.
    const sys::ui::Image green(sys::ui::Size{2, 2}, 1, sys::ui::ImageOrientation::up,
                               sys::ui::ImagePixels(16, 0));
    const auto png = sys::ui::ImageCodec::pngData(green);
    write("mark.png", std::string(png.begin(), png.end()));
    const auto image = sys::ui::imageNamed("mark", bundle(), 3);
    ASSERT_TRUE(image);
    // Two pixels at scale 3 are 2/3 of a point; the vector picture would have given 12 × 8.
    EXPECT_EQ(image->size(), (sys::ui::Size{2.0 / 3, 2.0 / 3}));
}

// Broken documents give no picture and leave the caller running.
TEST_F(NamedPictures, ADocumentThatCannotBeDrawnGivesNoPicture) {
    // The cut after 60 characters falls inside the root tag, before the closing quote of its
    // height.
    const std::pair<const char*, std::string> cases[] = {
        {"not SVG", "this is no picture"},
        {"cut short", std::string(halfRed).substr(0, 60)},
        {"no size",
         R"(<svg xmlns="http://www.w3.org/2000/svg"><rect width="4" height="4"/></svg>)"},
        {"zero size", R"(<svg xmlns="http://www.w3.org/2000/svg" width="0" height="5"/>)"},
        {"too large", R"(<svg xmlns="http://www.w3.org/2000/svg" width="90000" height="90000"/>)"},
        {"empty", ""},
    };
    for (const auto& [label, document] : cases) {
        SCOPED_TRACE(label);
        write("broken.svg", document);
        EXPECT_FALSE(sys::ui::imageNamed("broken", bundle(), 3));
    }
    EXPECT_FALSE(sys::ui::imageNamed("absent", bundle(), 3));
}

} // namespace
