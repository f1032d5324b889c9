// The captured photo's way to the upload: every EXIF orientation of a real photo turned upright
// and cut to the viewfinder as the preview showed it, and the 1024 fit.
#include "Velmora/Capture/CapturedPhoto.hpp"
#include "Velmora/Capture/tests/CaptureScreenFixture.hpp"
#include "system/ui/graphics/ImageTransforms.hpp"

#include <cmath>

namespace velmora::testing {
namespace {

using sys::ui::Image;
using sys::ui::ImageOrientation;

// The EXIF value of each orientation.
int exifValue(ImageOrientation orientation) {
    // There is no default case, so a compiler can warn when an orientation is added; the return
    // after the switch covers values outside the enumeration.
    switch (orientation) {
    case ImageOrientation::up:
        return 1;
    case ImageOrientation::upMirrored:
        return 2;
    case ImageOrientation::down:
        return 3;
    case ImageOrientation::downMirrored:
        return 4;
    case ImageOrientation::leftMirrored:
        return 5;
    case ImageOrientation::right:
        return 6;
    case ImageOrientation::rightMirrored:
        return 7;
    case ImageOrientation::left:
        return 8;
    }
    return 1;
}

// The JPEG a camera writes for the upright picture held in `orientation`: the stored rows turned
// so that the EXIF orientation shows them upright again.
sys::Data cameraJpeg(const Image& upright, ImageOrientation orientation) {
    const int width = upright.pixelWidth();
    const int height = upright.pixelHeight();
    // A blank image is made just to ask whether the orientation swaps the sides. For a turned one,
    // an upright 480 × 360 picture is stored as 360 × 480.
    const bool turned = Image(upright.size(), 1, orientation).isTurned();
    const int w = turned ? height : width;
    const int h = turned ? width : height;
    sys::ui::ImagePixels stored(static_cast<std::size_t>(w * h * 4));
    const auto shown = upright.pixels();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Walks the upright picture and asks where each shown pixel lies in storage, so every
            // orientation goes through the same loop. The last two arguments are the stored size,
            // not the shown one.
            const auto [sx, sy] = sys::ui::storedPixelPosition(orientation, x, y, w, h);
            std::copy_n(shown.begin() + (y * width + x) * 4, 4, stored.begin() + (sy * w + sx) * 4);
        }
    }
    // The pixels are already turned, so they are encoded as plain upright rows, and the
    // orientation is declared only by the segment inserted below. Full quality keeps the loss
    // small for the later comparison.
    auto jpeg = sys::ui::ImageCodec::jpegData(
        Image({double(w), double(h)}, 1, ImageOrientation::up, std::move(stored)), 1.0);
    // An APP1 segment with a big-endian TIFF block holding the one orientation tag.
    const auto value = static_cast<std::uint8_t>(exifValue(orientation));
    const sys::Data exif{0xFF, 0xE1, 0x00, 0x22, 'E', 'x',   'i', 'f', 0,    0,    'M', 'M',
                         0,    42,   0,    0,    0,   8,     0,   1,   0x01, 0x12, 0,   3,
                         0,    0,    0,    1,    0,   value, 0,   0,   0,    0,    0,   0};
    // A JPEG begins with a two-byte start marker, and the segment has to come directly after it.
    jpeg.insert(jpeg.begin() + 2, exif.begin(), exif.end());
    return jpeg;
}

// The mean difference per channel of two pictures as shown, over the part both cover.
double meanDifference(const Image& a, const Image& b) {
    // Both are turned upright first, so pictures stored differently can be compared pixel by pixel
    // as a viewer sees them.
    const Image left = sys::ui::orientationFixed(a);
    const Image right = sys::ui::orientationFixed(b);
    // Only the common area is measured, so a wrong size does not show in the result; the tests
    // check sizes separately.
    const int width = std::min(left.pixelWidth(), right.pixelWidth());
    const int height = std::min(left.pixelHeight(), right.pixelHeight());
    double sum = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Covers the three colour channels and leaves out alpha, which matches the factor 3 in
            // the divisor.
            for (int c = 0; c < 3; ++c) {
                sum += std::abs(
                    int(left.pixels()[std::size_t((y * left.pixelWidth() + x) * 4 + c)]) -
                    int(right.pixels()[std::size_t((y * right.pixelWidth() + x) * 4 + c)]));
            }
        }
    }
    return sum / (3.0 * width * height);
}

// The order also numbers the photo files of the crop test, whose failure messages look the
// orientation up by the same index.
const std::vector<ImageOrientation> allOrientations{
    ImageOrientation::up,           ImageOrientation::down,         ImageOrientation::left,
    ImageOrientation::right,        ImageOrientation::upMirrored,   ImageOrientation::downMirrored,
    ImageOrientation::leftMirrored, ImageOrientation::rightMirrored};

TEST(CaptureImageTest, EveryExifOrientationOfAPhotoIsTurnedUprightMirroredOnesFlippedBack) {
    const Image upright = sys::ui::ImageCodec::decode(readFile(photoFixture()));
    // Unequal sides matter here: a photo left lying on its side would come out as 360 × 480 and
    // fail the size check.
    ASSERT_EQ(upright.size(), (sys::ui::Size{480, 360}));
    for (const auto orientation : allOrientations) {
        const Image decoded = sys::ui::ImageCodec::decode(cameraJpeg(upright, orientation));
        // Checks the hand-made tag first, so that a fault in the helper is not blamed on
        // fixedOrientation.
        ASSERT_EQ(decoded.imageOrientation(), orientation) << exifValue(orientation);
        const Image fixed = fixedOrientation(decoded);
        EXPECT_EQ(fixed.imageOrientation(), ImageOrientation::up);
        EXPECT_EQ(fixed.size(), upright.size()) << exifValue(orientation);
        // Encoding again as JPEG changes pixels slightly, so a small mean difference is allowed,
        // not an exact match demanded.
        EXPECT_LT(meanDifference(fixed, upright), 3) << exifValue(orientation);
    }
    // Compares buffer addresses, not contents: a copy with equal pixels would fail.
    EXPECT_EQ(fixedOrientation(upright).pixels().data(), upright.pixels().data())
        << "an upright picture stays the same";
}

TEST(CaptureImageTest, UploadsFitIn1024PointsKeepingTheirShape) {
    struct Case {
        sys::ui::Size size, sent;
    };
    // The longer side decides the scale: 2000 × 500 is scaled by 1024 / 2000 = 0.512 to 1024 ×
    // 256. A picture that already fits, such as 800 × 600, is not enlarged, and 1024 × 1024 tests
    // the exact limit.
    const std::vector<Case> cases{{{2000, 500}, {1024, 256}},
                                  {{800, 600}, {800, 600}},
                                  {{500, 2000}, {256, 1024}},
                                  {{1024, 1024}, {1024, 1024}},
                                  {{3000, 3000}, {1024, 1024}}};
    for (const auto& c : cases) {
        const Image image(c.size, 1, ImageOrientation::up,
                          sys::ui::ImagePixels(std::size_t(c.size.width * c.size.height * 4), 200));
        const Image sent = resizedToFit(image, 1024, 1024);
        EXPECT_EQ(sent.size(), c.sent) << c.size.width << " × " << c.size.height;
        EXPECT_EQ(sent.scale(), 1);
    }
}

class CaptureCropTest : public CaptureScreenTest {};

TEST_F(CaptureCropTest, APhotoOfEveryOrientationIsCutToWhatTheViewfinderShowed) {
    const Image upright = sys::ui::ImageCodec::decode(readFile(photoFixture()));
    // SetUp puts the plain fixture photo in this folder; without removing it, one snap would take
    // that one and not a generated photo.
    std::filesystem::remove(photos.path() / "a.jpg");
    for (std::size_t i = 0; i < allOrientations.size(); ++i) {
        writeFile(photos.path() / ("photo-" + std::to_string(i) + ".jpg"),
                  cameraJpeg(upright, allOrientations[i]));
    }
    sys::camera::Camera::shared().setPhotoFolder(photos.path());
    show();
    // Comes after show(), because the path monitor that setOnline reports to is made by the
    // screen.
    setOnline(true);
    // The preview fills the screen with the upright picture (aspect fill): the viewfinder's
    // rectangle maps to this part of it.
    const auto area = camera->previewView->bounds();
    // Aspect fill takes the larger ratio and lets the other axis overflow evenly. For an area of
    // 390 × 844 the scale is 2.344, the picture is 1125.3 wide and `left` is -367.7, so a
    // viewfinder from 55, 280 wide, maps to x = 180.3 and width 119.4 in the photo.
    const double scale = std::max(area.width() / 480, area.height() / 360);
    const double left = (area.width() - 480 * scale) / 2;
    const double top = (area.height() - 360 * scale) / 2;
    const auto finder = camera->finderView->equationViewFinder->frame();
    const Image expected = sys::ui::cropped(
        upright, sys::ui::Rect{{(finder.minX() - left) / scale, (finder.minY() - top) / scale},
                               {finder.width() / scale, finder.height() / scale}});
    for (std::size_t i = 0; i < allOrientations.size(); ++i) {
        snap();
        ASSERT_EQ(recognition.requests.size(), i + 1);
        const Image sent = recognition.sentImage(i);
        // Cropping to whole pixels may round either way, hence the tolerance of one.
        EXPECT_NEAR(sent.size().width, expected.size().width, 1) << exifValue(allOrientations[i]);
        EXPECT_NEAR(sent.size().height, expected.size().height, 1) << exifValue(allOrientations[i]);
        EXPECT_LT(meanDifference(sent, expected), 6) << exifValue(allOrientations[i]);
        // Ends this request before the next snap, so each round starts with no recognition
        // pending.
        recognition.answer(i, MathPixError(MathPixError::Kind::noLatex, "none"));
        settle();
    }
}

} // namespace
} // namespace velmora::testing
