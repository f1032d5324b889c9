// The renderer and the JPEG reader beside the same work written directly against their
// libraries: render(view) of a phone-sized screen of 200 views at scale 3 beside the same
// rounded rectangles and borders drawn with Cairo calls, and the decoding of a 12-megapixel
// JPEG beside plain libjpeg code writing the same RGBA rows into the same kind of buffer.
#include "bench/support/StraightRgba.hpp"
#include "system/ui/View.hpp"
#include "system/ui/graphics/ImageCodec.hpp"
#include "system/ui/graphics/ViewRenderer.hpp"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <cmath>
#include <cstdio>
#include <jpeglib.h>
#include <memory>
#include <numbers>
#include <vector>

namespace {

using namespace sys::ui;

struct Card {
    Rect frame;
    Color color;
    double radius;
    double border;
};

// 200 cards in a 10 × 20 grid over a 390 × 844 screen, with corners and every third bordered.
std::vector<Card> cards() {
    std::vector<Card> out;
    for (int i = 0; i < 200; ++i) {
        const double x = 4 + (i % 10) * 38.6;
        const double y = 4 + (i / 10) * 42;
        out.push_back(Card{Rect{{x, y}, {34, 38}},
                           Color::sRGB((i % 7) / 7.0, (i % 5) / 5.0, (i % 3) / 3.0, 1), 6,
                           i % 3 == 0 ? 1.5 : 0});
    }
    return out;
}

void roundedRect(cairo_t* cairo, const Rect& r, double radius) {
    constexpr double quarter = std::numbers::pi / 2;
    const double x = r.minX();
    const double y = r.minY();
    const double w = r.width();
    const double h = r.height();
    cairo_new_sub_path(cairo);
    cairo_arc(cairo, x + w - radius, y + radius, radius, -quarter, 0);
    cairo_arc(cairo, x + w - radius, y + h - radius, radius, 0, quarter);
    cairo_arc(cairo, x + radius, y + h - radius, radius, quarter, 2 * quarter);
    cairo_arc(cairo, x + radius, y + radius, radius, 2 * quarter, 3 * quarter);
    cairo_close_path(cairo);
}

void renderViews(benchmark::State& state) {
    auto screen = make<View>(Rect{{0, 0}, {390, 844}});
    screen->setBackgroundColor(Color::white());
    for (const Card& card : cards()) {
        auto view = make<View>(card.frame);
        view->setBackgroundColor(card.color);
        view->layer()->setCornerRadius(card.radius);
        view->layer()->setBorderWidth(card.border);
        view->layer()->setBorderColor(Color::black());
        screen->addSubview(view);
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(render(*screen, 3));
    }
}

// The same drawing straight with Cairo into a buffer of its own, ending in the same straight
// R, G, B, A bytes `render` answers. The white screen covers every pixel, so the buffer is not
// cleared first.
void drawWithCairo(benchmark::State& state) {
    const std::vector<Card> all = cards();
    constexpr int width = 1170;
    constexpr int height = 2532;
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
    for (auto _ : state) {
        const std::unique_ptr<unsigned char[]> pixels(
            new unsigned char[static_cast<std::size_t>(stride) * height]);
        cairo_surface_t* surface = cairo_image_surface_create_for_data(
            pixels.get(), CAIRO_FORMAT_ARGB32, width, height, stride);
        cairo_t* cairo = cairo_create(surface);
        cairo_scale(cairo, 3, 3);
        cairo_set_source_rgb(cairo, 1, 1, 1);
        cairo_paint(cairo);
        for (const Card& card : all) {
            const auto c = card.color.rgba();
            roundedRect(cairo, card.frame, card.radius);
            cairo_set_source_rgba(cairo, c.red, c.green, c.blue, c.alpha);
            cairo_fill(cairo);
            if (card.border > 0) {
                roundedRect(cairo, card.frame, card.radius);
                roundedRect(cairo, card.frame.insetBy(card.border, card.border),
                            card.radius - card.border);
                cairo_set_fill_rule(cairo, CAIRO_FILL_RULE_EVEN_ODD);
                cairo_set_source_rgb(cairo, 0, 0, 0);
                cairo_fill(cairo);
                cairo_set_fill_rule(cairo, CAIRO_FILL_RULE_WINDING);
            }
        }
        cairo_destroy(cairo);
        bench::toStraightRgba(surface);
        benchmark::DoNotOptimize(pixels.get());
        cairo_surface_destroy(surface);
    }
}

// A 4000 × 3000 photo-like JPEG: smooth colour fields with fine detail.
const std::vector<std::uint8_t>& photo() {
    static const std::vector<std::uint8_t> data = [] {
        constexpr int w = 4000;
        constexpr int h = 3000;
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h * 4);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                auto* p = &pixels[(static_cast<std::size_t>(y) * w + x) * 4];
                p[0] = static_cast<std::uint8_t>(128 + 100 * std::sin(x / 300.0) + (x * y) % 17);
                p[1] = static_cast<std::uint8_t>(128 + 100 * std::cos(y / 200.0) + (x ^ y) % 13);
                p[2] = static_cast<std::uint8_t>((x + y) / 28);
                p[3] = 255;
            }
        }
        return ImageCodec::jpegData(Image(Size{w, h}, 1, ImageOrientation::up, pixels), 0.9);
    }();
    return data;
}

void decodeWithImageCodec(benchmark::State& state) {
    const auto& data = photo();
    for (auto _ : state) {
        benchmark::DoNotOptimize(ImageCodec::decode(data));
    }
}

// Plain libjpeg code decoding into RGBA rows (alpha 255), the pixels an `Image` holds, the
// other settings left at their defaults as the decoder leaves them too. Like the decoder, it
// reads 16 rows a call into the kind of buffer an `Image` keeps, which is not zeroed first and
// at this size is mapped on a 2 MiB boundary with huge-page advice.
void decodeWithLibjpeg(benchmark::State& state) {
    const auto& data = photo();
    for (auto _ : state) {
        jpeg_decompress_struct info{};
        jpeg_error_mgr errors{};
        info.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
        jpeg_read_header(&info, TRUE);
        info.out_color_space = JCS_EXT_RGBA;
        jpeg_start_decompress(&info);
        const std::size_t stride = std::size_t{info.output_width} * 4;
        ImagePixels pixels(stride * info.output_height);
        constexpr JDIMENSION batch = 16;
        JSAMPROW rows[batch];
        while (info.output_scanline < info.output_height) {
            const JDIMENSION first = info.output_scanline;
            const JDIMENSION count = std::min(batch, info.output_height - first);
            for (JDIMENSION i = 0; i < count; ++i) {
                rows[i] = pixels.data() + (first + i) * stride;
            }
            jpeg_read_scanlines(&info, rows, count);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        benchmark::DoNotOptimize(pixels.data());
    }
}

BENCHMARK(renderViews)->Unit(benchmark::kMillisecond);
BENCHMARK(drawWithCairo)->Unit(benchmark::kMillisecond);
BENCHMARK(decodeWithImageCodec)->Unit(benchmark::kMillisecond);
BENCHMARK(decodeWithLibjpeg)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
