#include "tools/services/testing/ProblemPhotos.hpp"

#include "system/ui/BezierPath.hpp"
#include "system/ui/graphics/DrawingContext.hpp"
#include "system/ui/graphics/ImageCodec.hpp"
#include "system/ui/graphics/PangoTextEngine.hpp"

#include <algorithm>
#include <numbers>
#include <random>

namespace tools::testing {
namespace {

std::string number(int value) {
    return std::to_string(value);
}

/// "3x" for 3, "x" for 1.
std::string times(int coefficient, const std::string& letter) {
    return coefficient == 1 ? letter : number(coefficient) + letter;
}

PrintedProblem oneLine(std::vector<PrintedRun> runs, std::string latex) {
    return {{std::move(runs)}, std::move(latex)};
}

PrintedProblem shape(int index, std::mt19937& random) {
    const auto pick = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    const int a = pick(2, 9);
    const int b = pick(1, 19);
    const int c = pick(b + 1, 60);
    switch (index % 8) {
    case 0:
        return linearProblem(a, b, c);
    case 1:
        return oneLine({{times(a, "x") + " - " + number(b) + " = " + number(c)}},
                       times(a, "x") + "-" + number(b) + "=" + number(c));
    case 2:
    case 3: {
        const int p = pick(2, 9);
        const int q = pick(2, 9);
        const std::string tail = " - " + times(p + q, "x") + " + " + number(p * q) + " = 0";
        const std::string latex = "x^{2}-" + times(p + q, "x") + "+" + number(p * q) + "=0";
        if (index % 8 == 2) {
            return oneLine({{"x^2" + tail}}, latex);
        }
        return oneLine({{"x"}, {"2", true}, {tail}}, latex);
    }
    case 4:
        return oneLine({{"x/" + number(a) + " + " + number(b) + " = " + number(c)}},
                       "\\frac{x}{" + number(a) + "}+" + number(b) + "=" + number(c));
    case 5: {
        const int d = pick(1, 9);
        return {{{{times(a, "x") + " + y = " + number(c)}},
                 {{"x - " + times(d, "y") + " = " + number(b)}}},
                "\\begin{array}{l}" + times(a, "x") + "+y=" + number(c) + "\\\\x-" + times(d, "y") +
                    "=" + number(b) + "\\end{array}"};
    }
    case 6: {
        const std::string sign = pick(0, 1) == 0 ? "<" : ">";
        return oneLine({{times(a, "x") + " + " + number(b) + " " + sign + " " + number(c)}},
                       times(a, "x") + "+" + number(b) + sign + number(c));
    }
    default:
        return oneLine({{number(a) + "(x + " + number(b) + ") = " + number(c)}},
                       number(a) + "(x+" + number(b) + ")=" + number(c));
    }
}

double widthOf(const PrintedRun& run, const sys::ui::Font& font) {
    return sys::ui::PangoTextEngine::shared()
        ->layout(sys::ui::AttributedString(run.text), font, {})
        .size.width;
}

/// The picture with every channel moved by up to `noise`, from `seed`.
sys::ui::Image withNoise(const sys::ui::Image& image, int noise, unsigned seed) {
    std::vector<std::uint8_t> pixels(image.pixels().begin(), image.pixels().end());
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> shift(-noise, noise);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        if (i % 4 != 3) {
            pixels[i] = static_cast<std::uint8_t>(std::clamp(pixels[i] + shift(random), 0, 255));
        }
    }
    return sys::ui::Image(image.size(), image.scale(), image.imageOrientation(),
                          std::span<const std::uint8_t>(pixels));
}

} // namespace

std::string PrintedProblem::describe() const {
    std::string text;
    for (const auto& line : lines) {
        text += text.empty() ? "" : " / ";
        for (const auto& run : line) {
            text += run.raised ? "^" + run.text : run.text;
        }
    }
    return text;
}

PrintedProblem linearProblem(int slope, int constant, int right) {
    return oneLine({{times(slope, "x") + " + " + number(constant) + " = " + number(right)}},
                   times(slope, "x") + "+" + number(constant) + "=" + number(right));
}

std::vector<PrintedProblem> problemCorpus(int count, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<PrintedProblem> problems;
    for (int i = 0; i < count; ++i) {
        problems.push_back(shape(i, random));
    }
    return problems;
}

PhotoSettings phonePhotoSettings(int index, unsigned seed) {
    std::mt19937 random(seed + static_cast<unsigned>(index));
    PhotoSettings settings;
    if (index % 2 == 1) {
        settings.width = 1280;
        settings.height = 960;
    }
    settings.fontSize = std::uniform_real_distribution<double>(52, 76)(random);
    settings.degrees = std::uniform_real_distribution<double>(-3, 3)(random);
    settings.noise = std::uniform_int_distribution<int>(4, 24)(random);
    settings.seed = seed + static_cast<unsigned>(index);
    return settings;
}

sys::Data photographed(const PrintedProblem& problem, const PhotoSettings& settings) {
    const sys::ui::Size size{static_cast<double>(settings.width),
                             static_cast<double>(settings.height)};
    const sys::ui::Font font("DejaVu Sans", settings.fontSize);
    const sys::ui::Font raisedFont = font.withSize(settings.fontSize * 0.6);
    const auto ink = sys::ui::Color::sRGB(0.12, 0.12, 0.16, 1);
    const auto picture = sys::ui::ImageRenderer(size, 1).image([&](sys::ui::DrawingContext& page) {
        page.fill(sys::ui::BezierPath::rect({{0, 0}, size}),
                  sys::ui::Color::sRGB(0.95, 0.94, 0.90, 1));
        page.translate(size.width / 2, size.height / 2);
        page.rotate(settings.degrees * std::numbers::pi / 180);
        const double lineHeight = settings.fontSize * 1.6;
        double top = -lineHeight * static_cast<double>(problem.lines.size()) / 2;
        for (const auto& line : problem.lines) {
            double width = 0;
            for (const auto& run : line) {
                width += widthOf(run, run.raised ? raisedFont : font);
            }
            double left = -width / 2;
            for (const auto& run : line) {
                const auto& runFont = run.raised ? raisedFont : font;
                const double raise = run.raised ? -settings.fontSize * 0.15 : 0;
                page.drawText(sys::ui::AttributedString(run.text), runFont, {left, top + raise}, {},
                              ink);
                left += widthOf(run, runFont);
            }
            top += lineHeight;
        }
    });
    const auto photo = withNoise(picture, settings.noise, settings.seed);
    return sys::ui::ImageCodec::jpegData(photo, 0.8);
}

} // namespace tools::testing
