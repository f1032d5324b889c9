// The renderer and the JPEG reader beside the same work written directly against their
// libraries: render(view) of a phone-sized screen of 200 views at scale 3 beside the same
// rounded rectangles and borders drawn with Cairo calls, and the decoding of a 12-megapixel
// JPEG beside plain libjpeg code writing the same RGBA rows into the same kind of buffer.
#include "bench/support/DirectJpeg.hpp"
#include "bench/support/PairedRatios.hpp"
#include "bench/support/StraightRgba.hpp"
#include "system/ui/View.hpp"
#include "system/ui/graphics/ImageCodec.hpp"
#include "system/ui/graphics/ViewRenderer.hpp"

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <cmath>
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

// The screen of 200 cards as views.
std::shared_ptr<View> cardScreen() {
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
    return screen;
}

void renderViews(benchmark::State& state) {
    const auto screen = cardScreen();
    for (auto _ : state) {
        benchmark::DoNotOptimize(render(*screen, 3));
    }
}

// The same drawing straight with Cairo into a buffer of its own, ending in the same straight
// R, G, B, A bytes `render` answers. The white screen covers every pixel, so the buffer is not
// cleared first.
void drawCardsWithCairo(const std::vector<Card>& all) {
    constexpr int width = 1170;
    constexpr int height = 2532;
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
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

void drawWithCairo(benchmark::State& state) {
    const std::vector<Card> all = cards();
    for (auto _ : state) {
        drawCardsWithCairo(all);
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

// Plain libjpeg code doing the decoder's job the decoder's way.
void decodeWithLibjpeg(benchmark::State& state) {
    const auto& data = photo();
    for (auto _ : state) {
        benchmark::DoNotOptimize(bench::decodeJpegDirectly(data));
    }
}

// The two pairs again in pairs of one piece each, back to back in alternating order, the ratio
// ours ÷ direct taken within each pair (bench/support/PairedRatios.hpp), for a machine whose
// speed drifts between repetitions.
constexpr int pairs = 41;

void renderOverCairo(benchmark::State& state) {
    const auto screen = cardScreen();
    const std::vector<Card> all = cards();
    for (auto _ : state) {
        bench::reportPairs(state,
                           bench::timeProcessorPairs(
                               pairs, [&] { benchmark::DoNotOptimize(render(*screen, 3)); },
                               [&] { drawCardsWithCairo(all); }),
                           "ours", "direct");
    }
}

void decodeOverLibjpeg(benchmark::State& state) {
    const auto& data = photo();
    for (auto _ : state) {
        bench::reportPairs(state,
                           bench::timeProcessorPairs(
                               pairs, [&] { benchmark::DoNotOptimize(ImageCodec::decode(data)); },
                               [&] { benchmark::DoNotOptimize(bench::decodeJpegDirectly(data)); }),
                           "ours", "direct");
    }
}

BENCHMARK(renderViews)->Unit(benchmark::kMillisecond);
BENCHMARK(drawWithCairo)->Unit(benchmark::kMillisecond);
BENCHMARK(decodeWithImageCodec)->Unit(benchmark::kMillisecond);
BENCHMARK(decodeWithLibjpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(renderOverCairo)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(decodeOverLibjpeg)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
