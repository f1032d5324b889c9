/*
 * Checks the codec and the image transforms on pictures built in memory, so no fixture files are
 * needed. A test encodes a small picture, then decodes it as it is or after cutting it short,
 * patching its header or inserting an EXIF segment. Lossless PNG results are compared byte for
 * byte and JPEG ones within a tolerance. The refusal tests go through `decodeFailure`, which also
 * fails the test when the data decodes after all.
 */
#include "system/ui/graphics/ImageCodec.hpp"
#include "system/ui/graphics/ImageTransforms.hpp"
#include "system/ui/graphics/tests/DecodeFailure.hpp"

#include <array>
#include <cstdlib>
#include <gtest/gtest.h>

namespace sys::ui {
namespace {

using Reason = ImageDecodingError::Reason;
using Bytes = std::vector<std::uint8_t>;
using Rgba = std::array<int, 4>;

Bytes bytesOf(const Image& image) {
    return Bytes(image.pixels().begin(), image.pixels().end());
}

Rgba pixelAt(const Image& image, int x, int y) {
    // Rows are packed at four bytes a pixel with no padding: (16, 8) in a picture 64 wide starts
    // at byte (8 × 64 + 16) × 4 = 2112. Nothing checks the range, so `x` and `y` must lie inside.
    const auto* p =
        image.pixels().data() + (static_cast<std::size_t>(y) * image.pixelWidth() + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// JPEG is lossy, so the tolerance applies to each channel separately, alpha included.
bool near(Rgba a, Rgba b, int tolerance) {
    for (std::size_t i = 0; i < 4; ++i) {
        if (std::abs(a[i] - b[i]) > tolerance) {
            return false;
        }
    }
    return true;
}

// A w × h picture: red top-left quarter, green top-right, blue bottom half.
Image quarters(int w, int h) {
    Bytes pixels;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const Rgba c = y >= h / 2  ? Rgba{0, 0, 255, 255}
                           : x < w / 2 ? Rgba{255, 0, 0, 255}
                                       : Rgba{0, 255, 0, 255};
            pixels.insert(pixels.end(), c.begin(), c.end());
        }
    }
    return Image(Size{static_cast<double>(w), static_cast<double>(h)}, 1, ImageOrientation::up,
                 pixels);
}

// JPEG data with an EXIF segment naming `orientation`, in either byte order, after the SOI.
Bytes withExif(const Bytes& jpeg, int orientation, bool bigEndian) {
    const auto u16 = [bigEndian](int v) {
        return bigEndian ? Bytes{static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)}
                         : Bytes{static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)};
    };
    // The TIFF part starts with its byte-order mark, the number 42 and the offset of the first
    // directory, 8, counted from this mark.
    Bytes tiff = bigEndian ? Bytes{'M', 'M'} : Bytes{'I', 'I'};
    const auto add = [&tiff](const Bytes& b) { tiff.insert(tiff.end(), b.begin(), b.end()); };
    add(u16(42));
    add(bigEndian ? Bytes{0, 0, 0, 8} : Bytes{8, 0, 0, 0});
    // Two directory entries follow, 12 bytes each: tag, type, count and a four-byte value field.
    add(u16(2));
    add(u16(0x010f)); // the camera maker, an ASCII tag that must be stepped over
    add(u16(2));
    add(bigEndian ? Bytes{0, 0, 0, 4} : Bytes{4, 0, 0, 0});
    // Four ASCII bytes just fill the value field, so they stand in it directly rather than behind
    // an offset.
    add(Bytes{'a', 'b', 'c', 0});
    add(u16(0x0112));
    add(u16(3));
    add(bigEndian ? Bytes{0, 0, 0, 1} : Bytes{1, 0, 0, 0});
    add(u16(orientation));
    // A 16-bit value takes the first two bytes of its field in either byte order; these zeros fill
    // the rest.
    add(Bytes{0, 0});
    // A next-directory offset of zero ends the chain.
    add(Bytes{0, 0, 0, 0});
    Bytes segment{'E', 'x', 'i', 'f', 0, 0};
    segment.insert(segment.end(), tiff.begin(), tiff.end());
    // The segment length counts its own two bytes but not the marker: 6 + 38 + 2 = 46.
    const std::size_t length = segment.size() + 2;
    Bytes out{0xff,
              0xd8,
              0xff,
              0xe1,
              static_cast<std::uint8_t>(length >> 8),
              static_cast<std::uint8_t>(length)};
    out.insert(out.end(), segment.begin(), segment.end());
    // The source's own SOI is skipped because `out` already begins with one.
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}

// The CRC-32 that PNG chunks carry, worked out bit by bit. The mask `0u - (crc & 1)` is all ones
// when the low bit is set and zero otherwise, so the polynomial is applied without a branch.
std::uint32_t crc32(const std::uint8_t* data, std::size_t length) {
    std::uint32_t crc = 0xffffffff;
    for (std::size_t i = 0; i < length; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ (0xedb88320 & (0u - (crc & 1)));
        }
    }
    return ~crc;
}

// PNG stores integers with the high byte first: 10000 is written as 00 00 27 10.
void putBigEndian32(std::uint8_t* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
    }
}

TEST(ImageCodecTests, PngRoundTripKeepsEveryPixelAndAlpha) {
    Bytes pixels;
    // The largest values are 14 × 17 = 238 and 14 × 18 = 252, so no byte wraps. The first pixel
    // has alpha 0 but green 200, so losing the colour of transparent pixels would show.
    for (int i = 0; i < 5 * 3; ++i) {
        pixels.insert(pixels.end(), {static_cast<std::uint8_t>(i * 17), 200, 3,
                                     static_cast<std::uint8_t>(i * 18)});
    }
    const Image image(Size{2.5, 1.5}, 2, ImageOrientation::up, pixels);
    const Image decoded = ImageCodec::decode(ImageCodec::pngData(image), 2);
    EXPECT_EQ(decoded.size(), (Size{2.5, 1.5}));
    EXPECT_EQ(decoded.scale(), 2);
    EXPECT_EQ(bytesOf(decoded), pixels);
}

TEST(ImageCodecTests, JpegRoundTripKeepsTheColoursAndDropsAlphaOverBlack) {
    Image image = quarters(64, 32);
    const Image decoded = ImageCodec::decode(ImageCodec::jpegData(image, 0.9));
    EXPECT_EQ(decoded.size(), (Size{64, 32}));
    // The samples sit at the middle of each colour area, away from the edges where JPEG
    // compression blends neighbours.
    EXPECT_TRUE(near(pixelAt(decoded, 16, 8), {255, 0, 0, 255}, 12));
    EXPECT_TRUE(near(pixelAt(decoded, 48, 8), {0, 255, 0, 255}, 12));
    EXPECT_TRUE(near(pixelAt(decoded, 32, 24), {0, 0, 255, 255}, 12));

    Bytes half(8 * 8 * 4, 0);
    for (std::size_t i = 0; i < half.size(); i += 4) {
        half[i] = 255;
        half[i + 3] = 128;
    }
    const Image translucent(Size{8, 8}, 1, ImageOrientation::up, half);
    const Image flattened = ImageCodec::decode(ImageCodec::jpegData(translucent, 1));
    // Red 255 at alpha 128 over black gives 255 × 128 / 255 = 128, and the result is opaque.
    EXPECT_TRUE(near(pixelAt(flattened, 4, 4), {128, 0, 0, 255}, 6));
}

TEST(ImageCodecTests, JpegTakesItsExifOrientationAndShowsUpright) {
    const Bytes plain = ImageCodec::jpegData(quarters(64, 32), 0.95);
    // `red` and `green` are where the centres of those stored quarters land once the picture is
    // upright. With tag 6, a clockwise quarter turn takes red from (16, 8) to about (24, 16). Tags
    // 5 to 8 swap width and height.
    struct Case {
        int tag;
        ImageOrientation orientation;
        Size shown;
        std::array<int, 2> red;
        std::array<int, 2> green;
    };
    const Case cases[] = {
        {1, ImageOrientation::up, {64, 32}, {16, 8}, {48, 8}},
        {2, ImageOrientation::upMirrored, {64, 32}, {48, 8}, {16, 8}},
        {3, ImageOrientation::down, {64, 32}, {48, 24}, {16, 24}},
        {4, ImageOrientation::downMirrored, {64, 32}, {16, 24}, {48, 24}},
        {5, ImageOrientation::leftMirrored, {32, 64}, {8, 16}, {8, 48}},
        {6, ImageOrientation::right, {32, 64}, {24, 16}, {24, 48}},
        {7, ImageOrientation::rightMirrored, {32, 64}, {24, 48}, {24, 16}},
        {8, ImageOrientation::left, {32, 64}, {8, 48}, {8, 16}},
    };
    for (const Case& c : cases) {
        for (const bool bigEndian : {false, true}) {
            SCOPED_TRACE(testing::Message() << "tag " << c.tag << " big-endian " << bigEndian);
            const Image decoded = ImageCodec::decode(withExif(plain, c.tag, bigEndian));
            EXPECT_EQ(decoded.imageOrientation(), c.orientation);
            EXPECT_EQ(decoded.size(), c.shown);
            const Image upright = orientationFixed(decoded);
            EXPECT_EQ(upright.imageOrientation(), ImageOrientation::up);
            EXPECT_EQ(upright.pixelWidth(), static_cast<int>(c.shown.width));
            EXPECT_TRUE(near(pixelAt(upright, c.red[0], c.red[1]), {255, 0, 0, 255}, 16));
            EXPECT_TRUE(near(pixelAt(upright, c.green[0], c.green[1]), {0, 255, 0, 255}, 16));
            // Writing draws the orientation in, so what is written reads back upright.
            const Image again = ImageCodec::decode(ImageCodec::pngData(decoded));
            EXPECT_EQ(bytesOf(again), bytesOf(upright));
        }
    }
    // Tags run from 1 to 8; a value outside that range must fall back to upright instead of
    // failing the decode.
    EXPECT_EQ(ImageCodec::decode(withExif(plain, 9, false)).imageOrientation(),
              ImageOrientation::up);
}

TEST(ImageCodecTests, TruncatedDataIsATypedError) {
    const Bytes png = ImageCodec::pngData(quarters(40, 40));
    const Bytes jpeg = ImageCodec::jpegData(quarters(64, 64), 0.8);
    // Eight bytes are the PNG signature alone, and 30 end inside the header chunk's checksum,
    // which starts at byte 29.
    for (const std::size_t length : {std::size_t{8}, std::size_t{30}, png.size() / 2}) {
        EXPECT_EQ(decodeFailure(Bytes(png.begin(), png.begin() + length)), Reason::truncated)
            << length;
    }
    for (const std::size_t length : {std::size_t{3}, std::size_t{100}, jpeg.size() / 2}) {
        EXPECT_EQ(decodeFailure(Bytes(jpeg.begin(), jpeg.begin() + length)), Reason::truncated)
            << length;
    }
}

TEST(ImageCodecTests, BadAndOversizedDataAreTypedErrors) {
    EXPECT_EQ(decodeFailure({}), Reason::unknownFormat);
    EXPECT_EQ(decodeFailure(Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 0}), Reason::unknownFormat);

    Bytes png = ImageCodec::pngData(quarters(4, 4));
    Bytes garbled = png;
    garbled[20] ^= 0xff; // inside the header chunk: its checksum no longer matches
    // The flipped byte also makes the claimed height enormous, yet the expected reason is the bad
    // checksum, not the size.
    EXPECT_EQ(decodeFailure(garbled), Reason::malformed);

    // A header claiming 10000 × 10000 pixels, with a valid checksum.
    putBigEndian32(&png[16], 10000);
    putBigEndian32(&png[20], 10000);
    // The checksum covers the chunk's type and data, 4 + 13 = 17 bytes from offset 12, so it has
    // to be computed after both dimensions are written.
    putBigEndian32(&png[29], crc32(&png[12], 17));
    EXPECT_EQ(decodeFailure(png), Reason::tooLarge);

    Bytes jpeg = ImageCodec::jpegData(quarters(16, 16), 0.8);
    // Looks for the baseline frame header, FF C0. After the marker come two length bytes and one
    // of precision, then the height at `i + 5` and the width at `i + 7`; the loop bound keeps `i +
    // 8` inside the data.
    for (std::size_t i = 2; i + 8 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xff && jpeg[i + 1] == 0xc0) {
            jpeg[i + 5] = jpeg[i + 7] = 0x27; // 10000 = 0x2710
            jpeg[i + 6] = jpeg[i + 8] = 0x10;
            break;
        }
    }
    EXPECT_EQ(decodeFailure(jpeg), Reason::tooLarge);
}

TEST(ImageTransformsTests, ResizeAndCropWorkOnThePictureAsShown) {
    // Stored as 64 × 32 but shown as 32 × 64: blue fills the left half, red the top right and
    // green the bottom right.
    const Image turned(Size{32, 64}, 1, ImageOrientation::right, quarters(64, 32).pixels());
    const Image small = resized(turned, Size{8, 16}, 2);
    EXPECT_EQ(small.size(), (Size{8, 16}));
    EXPECT_EQ(small.pixelWidth(), 16);
    ASSERT_EQ(small.pixels().size(), 16u * 32 * 4);
    EXPECT_TRUE(near(pixelAt(small, 12, 8), {255, 0, 0, 255}, 8));
    EXPECT_TRUE(near(pixelAt(small, 2, 16), {0, 0, 255, 255}, 8));

    // The rectangle runs past the picture and is cut to what remains: 32 − 16 = 16 wide and 64 −
    // 40 = 24 high.
    const Image corner = cropped(turned, Rect{{16, 40}, {100, 100}});
    EXPECT_EQ(corner.size(), (Size{16, 24}));
    // Cropping does not resample, so the colour must match exactly.
    EXPECT_EQ(pixelAt(corner, 4, 4), (Rgba{0, 255, 0, 255}));
    // Starting at x = 40, beyond the shown width of 32, the rectangle misses the picture and the
    // result has no pixels.
    EXPECT_FALSE(cropped(turned, Rect{{40, 0}, {5, 5}}).hasPixels());
}

} // namespace
} // namespace sys::ui
