// The capture road's own image work from the shutter to the upload, stage by stage, beside the
// same work written directly against libjpeg and Cairo: a 12-megapixel phone photo stored
// landscape with the EXIF orientation "right" (a phone held upright) is decoded, its stored rows
// are cut to the viewfinder's rectangle of interest, turned upright, shrunk to fit 1024 × 1024
// and encoded as JPEG of quality 95.
#include "Velmora/Capture/CapturedPhoto.hpp"
#include "bench/support/DirectJpeg.hpp"
#include "system/ui/graphics/ImageCodec.hpp"

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <jpeglib.h>
#include <memory>
#include <vector>

namespace {

using namespace sys::ui;

constexpr int photoWidth = 4032;
constexpr int photoHeight = 3024;
// The viewfinder's part of the stored rows: 2601 × 1733 pixels of the upright picture.
const Rect rectOfInterest{{0.30, 0.08}, {0.43, 0.86}};

// A photo-like picture (smooth shading with printed-looking strokes and grain) as JPEG with an
// EXIF orientation of 6.
const std::vector<std::uint8_t>& phonePhoto() {
    static const std::vector<std::uint8_t> jpeg = [] {
        ImagePixels pixels(std::size_t(photoWidth) * photoHeight * 4);
        unsigned seed = 7;
        for (int y = 0; y < photoHeight; ++y) {
            for (int x = 0; x < photoWidth; ++x) {
                seed = seed * 1103515245 + 12345;
                const int grain = int((seed >> 16) % 17) - 8;
                const bool stroke = (x / 40 + y / 90) % 11 == 0 && (y / 30) % 5 == 2;
                const int shade = 190 + (x * 30) / photoWidth - (y * 20) / photoHeight + grain;
                const auto value = std::uint8_t(std::clamp(stroke ? 40 + grain : shade, 0, 255));
                std::uint8_t* p = &pixels[(std::size_t(y) * photoWidth + x) * 4];
                p[0] = value;
                p[1] = value;
                p[2] = std::uint8_t(std::clamp(int(value) - 8, 0, 255));
                p[3] = 255;
            }
        }
        auto data = ImageCodec::jpegData(
            Image({photoWidth, photoHeight}, 1, ImageOrientation::up, std::move(pixels)), 0.9);
        const std::vector<std::uint8_t> exif{
            0xFF, 0xE1, 0x00, 0x22, 'E', 'x', 'i', 'f', 0, 0, 'M', 'M', 0, 42, 0, 0, 0, 8,
            0,    1,    0x01, 0x12, 0,   3,   0,   0,   0, 1, 0,   6,   0, 0,  0, 0, 0, 0};
        data.insert(data.begin() + 2, exif.begin(), exif.end());
        return data;
    }();
    return jpeg;
}

// The app's stages, each timed on its own and all together.
void appDecode(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(ImageCodec::decode(phonePhoto()));
    }
}

void appCutAndTurn(benchmark::State& state) {
    const Image photo = ImageCodec::decode(phonePhoto());
    for (auto _ : state) {
        benchmark::DoNotOptimize(velmora::cutToRectOfInterest(photo, rectOfInterest));
    }
}

void appFitAndEncode(benchmark::State& state) {
    const Image cut =
        *velmora::cutToRectOfInterest(ImageCodec::decode(phonePhoto()), rectOfInterest);
    for (auto _ : state) {
        benchmark::DoNotOptimize(velmora::uploadJpeg(cut));
    }
}

void appShutterToUpload(benchmark::State& state) {
    for (auto _ : state) {
        const Image photo = ImageCodec::decode(phonePhoto());
        benchmark::DoNotOptimize(
            velmora::uploadJpeg(*velmora::cutToRectOfInterest(photo, rectOfInterest)));
    }
}

// The same work directly: libjpeg decodes into RGBA rows (16 a call, into the kind of buffer an
// `Image` keeps, as the app's decoder does), a loop cuts the stored rows and turns them upright
// (orientation 6: stored column x becomes shown row x), Cairo scales the result with its good
// filter to the fitted size and pads the edge pixels, libjpeg encodes it. The part's edges are
// rounded, and the picture scaled, as the app does them, so both write the same JPEG bytes.
using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

Surface directCutAndTurn(const bench::DirectPicture& picture) {
    const std::uint8_t* stored = picture.pixels.data();
    const int w = picture.width;
    const int h = picture.height;

    const int cx = int(std::lround(rectOfInterest.minX() * w));
    const int cy = int(std::lround(rectOfInterest.minY() * h));
    const int cw = int(std::lround(rectOfInterest.maxX() * w)) - cx;
    const int ch = int(std::lround(rectOfInterest.maxY() * h)) - cy;
    // Upright: shown (x, y) comes from stored (cx + y, cy + ch - 1 - x); Cairo's ARGB32 words.
    const int uw = ch;
    const int uh = cw;
    Surface upright(cairo_image_surface_create(CAIRO_FORMAT_RGB24, uw, uh), cairo_surface_destroy);
    auto* out = cairo_image_surface_get_data(upright.get());
    const int stride = cairo_image_surface_get_stride(upright.get());
    for (int y = 0; y < uh; ++y) {
        auto* line = reinterpret_cast<std::uint32_t*>(out + std::size_t(y) * stride);
        for (int x = 0; x < uw; ++x) {
            const std::uint8_t* p = &stored[(std::size_t(cy + ch - 1 - x) * w + cx + y) * 4];
            line[x] = 0xFF000000u | std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
        }
    }
    cairo_surface_mark_dirty(upright.get());
    return upright;
}

std::vector<std::uint8_t> directFitAndEncode(cairo_surface_t* upright) {
    const int uw = cairo_image_surface_get_width(upright);
    const int uh = cairo_image_surface_get_height(upright);
    const double ratio = std::min(1024.0 / uw, 1024.0 / uh);
    const int fw = int(std::lround(uw * ratio));
    const int fh = int(std::lround(uh * ratio));
    Surface fitted(cairo_image_surface_create(CAIRO_FORMAT_RGB24, fw, fh), cairo_surface_destroy);
    cairo_t* cairo = cairo_create(fitted.get());
    cairo_scale(cairo, double(fw) / uw, double(fh) / uh);
    cairo_set_source_surface(cairo, upright, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cairo), CAIRO_FILTER_GOOD);
    cairo_pattern_set_extend(cairo_get_source(cairo), CAIRO_EXTEND_PAD);
    cairo_paint(cairo);
    cairo_destroy(cairo);
    cairo_surface_flush(fitted.get());

    jpeg_compress_struct encoder{};
    jpeg_error_mgr encodeErrors{};
    encoder.err = jpeg_std_error(&encodeErrors);
    jpeg_create_compress(&encoder);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&encoder, &buffer, &size);
    encoder.image_width = unsigned(fw);
    encoder.image_height = unsigned(fh);
    encoder.input_components = 4;
    encoder.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&encoder);
    jpeg_set_quality(&encoder, 95, TRUE);
    jpeg_start_compress(&encoder, TRUE);
    const auto* pixels = cairo_image_surface_get_data(fitted.get());
    const int fittedStride = cairo_image_surface_get_stride(fitted.get());
    while (encoder.next_scanline < encoder.image_height) {
        auto* row =
            const_cast<JSAMPROW>(pixels + std::size_t(encoder.next_scanline) * fittedStride);
        jpeg_write_scanlines(&encoder, &row, 1);
    }
    jpeg_finish_compress(&encoder);
    jpeg_destroy_compress(&encoder);
    std::vector<std::uint8_t> jpeg(buffer, buffer + size);
    std::free(buffer);
    return jpeg;
}

void directDecode(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(bench::decodeJpegDirectly(phonePhoto()));
    }
}

void directCutAndTurnBenchmark(benchmark::State& state) {
    const bench::DirectPicture photo = bench::decodeJpegDirectly(phonePhoto());
    for (auto _ : state) {
        benchmark::DoNotOptimize(directCutAndTurn(photo));
    }
}

void directFitAndEncodeBenchmark(benchmark::State& state) {
    const Surface upright = directCutAndTurn(bench::decodeJpegDirectly(phonePhoto()));
    for (auto _ : state) {
        benchmark::DoNotOptimize(directFitAndEncode(upright.get()));
    }
}

void directShutterToUploadBenchmark(benchmark::State& state) {
    // The two roads do the same job only while they write the same bytes.
    const Surface check = directCutAndTurn(bench::decodeJpegDirectly(phonePhoto()));
    if (directFitAndEncode(check.get()) != velmora::uploadJpeg(*velmora::cutToRectOfInterest(
                                               ImageCodec::decode(phonePhoto()), rectOfInterest))) {
        state.SkipWithError("the direct road writes other JPEG bytes than the app's");
        return;
    }
    for (auto _ : state) {
        const Surface upright = directCutAndTurn(bench::decodeJpegDirectly(phonePhoto()));
        benchmark::DoNotOptimize(directFitAndEncode(upright.get()));
    }
}

} // namespace

BENCHMARK(appDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(appCutAndTurn)->Unit(benchmark::kMillisecond);
BENCHMARK(appFitAndEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(appShutterToUpload)->Unit(benchmark::kMillisecond);
BENCHMARK(directDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(directCutAndTurnBenchmark)->Unit(benchmark::kMillisecond);
BENCHMARK(directFitAndEncodeBenchmark)->Unit(benchmark::kMillisecond);
BENCHMARK(directShutterToUploadBenchmark)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
