// Decoding JPEG pictures from outside: progressive pictures, pictures whose data stops early, and
// pictures whose few bytes declare far more work than they hold.
#include "system/ui/graphics/ImageCodec.hpp"
#include "system/ui/graphics/tests/DecodeFailure.hpp"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <vector>

namespace sys::ui {
namespace {

using Reason = ImageDecodingError::Reason;
using Bytes = std::vector<std::uint8_t>;

// One scan of a progressive script: components, spectral band, successive approximation.
struct Scan {
    std::vector<int> components;
    int ss, se, ah, al;
};

// A grey-level (one component) or RGB picture of w × h: a diagonal ramp, so every block has
// coefficients to send. Progressive with libjpeg's standard script, or with `scans` when given,
// or sequential when `progressive` is false; arithmetic-coded when `arithmetic`.
Bytes encode(int w, int h, int components, bool progressive, const std::vector<Scan>& scans = {},
             bool arithmetic = false) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(w);
    info.image_height = static_cast<JDIMENSION>(h);
    info.input_components = components;
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    info.arith_code = arithmetic ? TRUE : FALSE;
    std::vector<jpeg_scan_info> script;
    for (const Scan& scan : scans) {
        jpeg_scan_info s{};
        s.comps_in_scan = static_cast<int>(scan.components.size());
        std::copy(scan.components.begin(), scan.components.end(), s.component_index);
        s.Ss = scan.ss;
        s.Se = scan.se;
        s.Ah = scan.ah;
        s.Al = scan.al;
        script.push_back(s);
    }
    if (!script.empty()) {
        info.scan_info = script.data();
        info.num_scans = static_cast<int>(script.size());
    } else if (progressive) {
        jpeg_simple_progression(&info);
    }
    jpeg_start_compress(&info, TRUE);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(w * components));
    while (info.next_scanline < info.image_height) {
        for (int x = 0; x < w; ++x) {
            for (int c = 0; c < components; ++c) {
                row[static_cast<std::size_t>(x * components + c)] = static_cast<std::uint8_t>(
                    (x * 3 + static_cast<int>(info.next_scanline) * 5 + c * 60) % 256);
            }
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Bytes bytes(buffer, buffer + size);
    std::free(buffer);
    return bytes;
}

Bytes prefix(const Bytes& data, std::size_t length) {
    return Bytes(data.begin(), data.begin() + static_cast<long>(length));
}

// The marker that starts a scan's header.
const Bytes sos{0xff, 0xda};

// Where the last scan's header starts.
std::size_t lastScanStart(const Bytes& jpeg) {
    return static_cast<std::size_t>(
        std::find_end(jpeg.begin(), jpeg.end(), sos.begin(), sos.end()) - jpeg.begin());
}

TEST(JpegDecodingTests, APictureMissingOnlyItsEndMarkerIsShownAndOneCutEarlierIsTruncated) {
    struct Case {
        const char* name;
        Bytes jpeg;
    };
    const std::vector<Case> cases{
        {"sequential", encode(48, 40, 3, false)},
        {"progressive", encode(48, 40, 3, true)},
        {"progressive grey", encode(48, 40, 1, true)},
        {"sequential, one scan per component",
         encode(48, 40, 3, false, {{{0}, 0, 63, 0, 0}, {{1}, 0, 63, 0, 0}, {{2}, 0, 63, 0, 0}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.jpeg[c.jpeg.size() - 2], 0xff);
        ASSERT_EQ(c.jpeg.back(), 0xd9);
        const Image whole = ImageCodec::decode(c.jpeg);
        const Image withoutEnd = ImageCodec::decode(prefix(c.jpeg, c.jpeg.size() - 2));
        EXPECT_EQ(withoutEnd.size(), (Size{48, 40}));
        EXPECT_TRUE(std::equal(whole.pixels().begin(), whole.pixels().end(),
                               withoutEnd.pixels().begin(), withoutEnd.pixels().end()));
        // Cut inside the last scan's data, and cut just before the last scan.
        EXPECT_EQ(decodeFailure(prefix(c.jpeg, c.jpeg.size() - 12)), Reason::truncated);
        EXPECT_EQ(decodeFailure(prefix(c.jpeg, lastScanStart(c.jpeg))), Reason::truncated);
    }
    // The arithmetic decoder says nothing when data runs out: such a picture is whole or refused.
    const Bytes arithmetic = encode(48, 40, 3, false, {}, true);
    EXPECT_EQ(ImageCodec::decode(arithmetic).size(), (Size{48, 40}));
    EXPECT_EQ(decodeFailure(prefix(arithmetic, arithmetic.size() - 12)), Reason::truncated);
}

TEST(JpegDecodingTests, AFewBytesDeclaringAHugeProgressivePictureAreRefused) {
    // A progressive 8 × 8 picture whose header then claims 7,900 × 7,900 (under the pixel
    // limit): its first scan's data stops after one block of 975,000, and the decoding stops
    // there instead of drawing grey into the whole picture. The same picture cut inside that
    // scan (a header of 12 bytes for three components) is truncated.
    Bytes jpeg = encode(8, 8, 3, true);
    ASSERT_LT(jpeg.size(), 1000u);
    bool patched = false;
    for (std::size_t i = 2; i + 8 < jpeg.size() && !patched; ++i) {
        if (jpeg[i] == 0xff && jpeg[i + 1] == 0xc2) {
            jpeg[i + 5] = jpeg[i + 7] = 0x1e; // 7900 = 0x1edc
            jpeg[i + 6] = jpeg[i + 8] = 0xdc;
            patched = true;
        }
    }
    ASSERT_TRUE(patched);
    EXPECT_EQ(decodeFailure(jpeg), Reason::malformed);
    const auto firstScan = std::search(jpeg.begin(), jpeg.end(), sos.begin(), sos.end());
    const auto firstScanData = static_cast<std::size_t>(firstScan - jpeg.begin()) + 2 + 12;
    EXPECT_EQ(decodeFailure(prefix(jpeg, firstScanData + 1)), Reason::truncated);
}

TEST(JpegDecodingTests, APictureOfMoreThanAHundredScansIsRefused) {
    // Each AC coefficient alone, sent in two halves: a valid progression of 127 scans.
    std::vector<Scan> many{{{0}, 0, 0, 0, 0}};
    for (int k = 1; k < 64; ++k) {
        many.push_back({{0}, k, k, 0, 1});
        many.push_back({{0}, k, k, 1, 0});
    }
    const Bytes jpeg = encode(16, 16, 1, true, many);
    try {
        ImageCodec::decode(jpeg);
        ADD_FAILURE() << "decoded";
    } catch (const ImageDecodingError& error) {
        EXPECT_EQ(error.reason(), Reason::unsupported);
        EXPECT_NE(std::string(error.what()).find("100 scans"), std::string::npos) << error.what();
    }
    // The first hundred of them are read.
    many.resize(100);
    EXPECT_EQ(ImageCodec::decode(encode(16, 16, 1, true, many)).size(), (Size{16, 16}));
}

} // namespace
} // namespace sys::ui
