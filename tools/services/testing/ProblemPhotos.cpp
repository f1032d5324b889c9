/*
 * Turns a seed into printed problems, and problems into JPEG bytes that look like phone pictures.
 * shape() writes each problem twice from the same numbers: as text runs to draw and as the LaTeX
 * expected back. photographed() draws the runs, then passes one buffer of four-byte pixels through
 * slant, shadow, blur and noise before encoding it. The random generators are all seeded from the
 * arguments, so a corpus can be made again from its count and seed. distortedCorpus() joins
 * problems, settings and labels by one running index, which relies on the order of the name lists
 * matching the switch cases.
 */
#include "tools/services/testing/ProblemPhotos.hpp"

#include "system/ui/BezierPath.hpp"
#include "system/ui/graphics/DrawingContext.hpp"
#include "system/ui/graphics/ImageCodec.hpp"
#include "system/ui/graphics/PangoTextEngine.hpp"

#include <algorithm>
#include <cmath>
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

// A name's position is its case number in shape(), with the last one reached through the default
// branch. The list's size is also the modulus that picks a shape, so a name added without its own
// case would label more "system with minus" problems.
const std::vector<std::string> shapeNames = {"linear",
                                             "linear with minus",
                                             "quadratic with ^",
                                             "quadratic with raised 2",
                                             "fraction",
                                             "system",
                                             "inequality",
                                             "brackets",
                                             "raised power of a number",
                                             "system with minus"};

PrintedProblem shape(int index, std::mt19937& random) {
    const auto pick = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    // All three numbers are drawn for every shape, even the quadratics that use none of them.
    // Adding, dropping or reordering a draw changes every later problem of the same seed.
    const int a = pick(2, 9);
    const int b = pick(1, 19);
    // b is at most 19, so this range is never empty, and c is always greater than b. In ax + b = c
    // that keeps x positive: a = 4, b = 3, c = 11 gives x = 2. Nothing makes x a whole number.
    const int c = pick(b + 1, 60);
    switch (index % static_cast<int>(shapeNames.size())) {
    case 0:
        return linearProblem(a, b, c);
    case 1:
        return oneLine({{times(a, "x") + " - " + number(b) + " = " + number(c)}},
                       times(a, "x") + "-" + number(b) + "=" + number(c));
    case 2:
    case 3: {
        // p and q are the roots, so the equation always has whole solutions: p = 2 and q = 3 print
        // "x^2 - 5x + 6 = 0", which is (x - 2)(x - 3) = 0.
        const int p = pick(2, 9);
        const int q = pick(2, 9);
        const std::string tail = " - " + times(p + q, "x") + " + " + number(p * q) + " = 0";
        const std::string latex = "x^{2}-" + times(p + q, "x") + "+" + number(p * q) + "=0";
        // Both notations expect the same LaTeX; only the print differs, one run with a caret here
        // and three runs with a raised "2" below.
        if (index % static_cast<int>(shapeNames.size()) == 2) {
            return oneLine({{"x^2" + tail}}, latex);
        }
        return oneLine({{"x"}, {"2", true}, {tail}}, latex);
    }
    case 4:
        return oneLine({{"x/" + number(a) + " + " + number(b) + " = " + number(c)}},
                       "\\frac{x}{" + number(a) + "}+" + number(b) + "=" + number(c));
    case 5: {
        // d = 1 prints a bare y: a = 2, b = 3, c = 10 and d = 1 give "2x + y = 10" above "x - y =
        // 3". The LaTeX keeps both rows in one array, parted by a double backslash.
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
    case 7:
        return oneLine({{number(a) + "(x + " + number(b) + ") = " + number(c)}},
                       number(a) + "(x+" + number(b) + ")=" + number(c));
    case 8: {
        // An expression without an equals sign: a = 5, power = 3 and b = 7 print 5 with a small 3
        // and " - 7", for the LaTeX 5^{3}-7.
        const int power = pick(2, 4);
        return oneLine({{number(a)}, {number(power), true}, {" - " + number(b)}},
                       number(a) + "^{" + number(power) + "}-" + number(b));
    }
    default:
        return {{{{"x + y = " + number(c)}}, {{times(a, "x") + " - y = " + number(b)}}},
                "\\begin{array}{l}x+y=" + number(c) + "\\\\" + times(a, "x") + "-y=" + number(b) +
                    "\\end{array}"};
    }
}

// Measures by laying the run out without drawing it. photographed() needs this once to centre a
// line and again to step from run to run, both times with the font the run is drawn in.
double widthOf(const PrintedRun& run, const sys::ui::Font& font) {
    return sys::ui::PangoTextEngine::shared()
        ->layout(sys::ui::AttributedString(run.text), font, {})
        .size.width;
}

using Pixels = std::vector<std::uint8_t>;

Pixels pixelsOf(const sys::ui::Image& image) {
    return Pixels(image.pixels().begin(), image.pixels().end());
}

/// Every channel moved by up to `noise`, from `seed`.
void addNoise(Pixels& pixels, int noise, unsigned seed) {
    std::mt19937 random(seed);
    // The range needs a noise of zero or more; with 0 each shift is 0 and the picture stays as it
    // was.
    std::uniform_int_distribution<int> shift(-noise, noise);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // Every fourth byte is alpha and keeps its value. The sum below is an int, so it can leave
        // the byte range before the clamp: 250 + 12 ends at 255 instead of wrapping to 6.
        if (i % 4 != 3) {
            pixels[i] = static_cast<std::uint8_t>(std::clamp(pixels[i] + shift(random), 0, 255));
        }
    }
}

/// A box blur of `radius` pixels, across then down, by running sums.
void blur(Pixels& pixels, int width, int height, int radius) {
    // `at` maps a line and a position on it to a byte offset, so one pass serves rows and columns
    // alike. The two passes together average a square of side 2 * radius + 1, and the work per
    // pixel does not grow with the radius.
    const auto pass = [&](int lines, int length, auto at) {
        std::vector<int> line(static_cast<std::size_t>(length));
        for (int l = 0; l < lines; ++l) {
            for (int channel = 0; channel < 3; ++channel) {
                for (int i = 0; i < length; ++i) {
                    // The line is copied out first because the averages overwrite `pixels` while
                    // the window still needs the old values.
                    line[i] = pixels[at(l, i) + channel];
                }
                int sum = 0;
                int count = 0;
                // Fills the window with positions 0 to radius - 1 only; the first turn of the next
                // loop adds position `radius`.
                for (int i = 0; i < std::min(radius, length); ++i) {
                    sum += line[i];
                    ++count;
                }
                // The window covers i - radius to i + radius, cut at the ends. For radius 2 and
                // length 5 the counts are 3, 4, 5, 4, 3. Dividing by the real count keeps the
                // borders from darkening, and since the window contains i itself the count is
                // never 0.
                for (int i = 0; i < length; ++i) {
                    if (i + radius < length) {
                        sum += line[i + radius];
                        ++count;
                    }
                    if (i - radius - 1 >= 0) {
                        sum -= line[i - radius - 1];
                        --count;
                    }
                    pixels[at(l, i) + channel] = static_cast<std::uint8_t>(sum / count);
                }
            }
        }
    };
    pass(height, width,
         [&](int y, int x) { return (static_cast<std::size_t>(y) * width + x) * 4; });
    pass(width, height,
         [&](int x, int y) { return (static_cast<std::size_t>(y) * width + x) * 4; });
}

/// The left part of the page darkened by `depth`, its edge a soft diagonal band.
void castShadow(Pixels& pixels, int width, int height, double depth) {
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Distance from the middle of the shadow's edge, in units of 8% of the width. The 0.4
            // * y term moves the edge left going down, which makes it diagonal: at width 1000 it
            // lies at x = 450 in row 0 and at x = 410 in row 100.
            const double across = (x + 0.4 * y - 0.45 * width) / (0.08 * width);
            // A logistic curve: far left the factor is 1 - depth, on the edge 1 - depth / 2, far
            // right 1. A depth from 0 to 1 keeps it within 0 to 1, so the product still fits a
            // byte.
            const double shade = 1 - depth / (1 + std::exp(across * 3));
            auto* pixel = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
            for (int channel = 0; channel < 3; ++channel) {
                pixel[channel] = static_cast<std::uint8_t>(pixel[channel] * shade);
            }
        }
    }
}

/// The page seen from below: each row narrowed about the middle, the top by `slant`, the
/// bottom not at all; what comes from outside the picture is `paper`.
Pixels slanted(const Pixels& pixels, int width, int height, double slant, std::uint8_t paper) {
    Pixels result(pixels.size(), paper);
    for (int y = 0; y < height; ++y) {
        // The row's scale, from 1 - slant at the top to almost 1 at the bottom. It is a divisor
        // below, so it has to stay above 0; the corpus's slants leave at least 0.7.
        const double narrowing = 1 - slant * (1 - static_cast<double>(y) / height);
        for (int x = 0; x < width; ++x) {
            // Works backwards from each target pixel to its source, so no gaps appear. At width
            // 1000 and narrowing 0.8, x = 180 reads column 100, while x = 50 would read column -63
            // and stays paper.
            const int from =
                static_cast<int>(std::lround(width / 2.0 + (x - width / 2.0) / narrowing));
            auto* pixel = &result[(static_cast<std::size_t>(y) * width + x) * 4];
            if (from >= 0 && from < width) {
                std::copy_n(&pixels[(static_cast<std::size_t>(y) * width + from) * 4], 4, pixel);
            }
            // The fill value above went into the alpha byte too, so opacity is restored here.
            pixel[3] = 255;
        }
    }
    return result;
}

} // namespace

// A raised run gets a caret, so the "^" and raised-2 quadratics describe themselves with the same
// text.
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
    // One generator runs through the whole corpus, so a longer corpus begins with the same
    // problems as a shorter one of the same seed.
    std::mt19937 random(seed);
    std::vector<PrintedProblem> problems;
    for (int i = 0; i < count; ++i) {
        problems.push_back(shape(i, random));
    }
    return problems;
}

PhotoSettings phonePhotoSettings(int index, unsigned seed) {
    // Seeding by seed + index lets the settings of one photo be made again without those before
    // it. The same sum seeds the noise, so each photo of a corpus has its own grain.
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
    const sys::ui::Font font(settings.font, settings.fontSize);
    const sys::ui::Font raisedFont = font.withSize(settings.fontSize * 0.6);
    constexpr double paperGrey = 0.95;
    // Blends from paper to ink: at contrast 1 the result is `dark`, at 0 it is the paper's grey,
    // and at 0.2 a dark of 0.12 becomes 0.784.
    const auto inkGrey = [&](double dark) {
        return paperGrey - (paperGrey - dark) * settings.inkContrast;
    };
    const auto ink = sys::ui::Color::sRGB(inkGrey(0.12), inkGrey(0.12), inkGrey(0.16), 1);
    // Scale 1 gives one pixel per unit, which the pixel functions below rely on when they index by
    // settings.width and settings.height.
    const auto picture = sys::ui::ImageRenderer(size, 1).image([&](sys::ui::DrawingContext& page) {
        page.fill(sys::ui::BezierPath::rect({{0, 0}, size}),
                  sys::ui::Color::sRGB(paperGrey, 0.94, 0.90, 1));
        // Moving the origin to the centre before rotating turns the text about the middle of the
        // page, and the positions below count from there.
        page.translate(size.width / 2, size.height / 2);
        page.rotate(settings.degrees * std::numbers::pi / 180);
        const double lineHeight = settings.fontSize * 1.6;
        // Half the block's height above the centre: two lines at size 64 are 102.4 apart and start
        // at -102.4 and 0.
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
    const int width = settings.width;
    const int height = settings.height;
    auto pixels = pixelsOf(picture);
    // The order matters from here on: the paper filled in by the slant is shaded and blurred like
    // the rest, and noise comes last because a blur after it would average it away.
    if (settings.slant > 0) {
        pixels = slanted(pixels, width, height, settings.slant,
                         static_cast<std::uint8_t>(paperGrey * 255));
    }
    if (settings.shadow > 0) {
        castShadow(pixels, width, height, settings.shadow);
    }
    if (settings.blur > 0) {
        blur(pixels, width, height, settings.blur);
    }
    addNoise(pixels, settings.noise, settings.seed);
    const sys::ui::Image photo(picture.size(), picture.scale(), picture.imageOrientation(),
                               std::span<const std::uint8_t>(pixels));
    return sys::ui::ImageCodec::jpegData(photo, settings.jpegQuality);
}

} // namespace tools::testing

namespace tools::testing {

const std::vector<std::string>& problemKinds() {
    return shapeNames;
}

std::vector<CorpusPhoto> distortedCorpus(int count, unsigned seed) {
    static const std::vector<std::string> distortions = {
        "turn within 3°",   "turn 4-8°",    "turn 8-15°", "blur",        "heavy noise",
        "JPEG quality 0.3", "low contrast", "shadow",     "slanted page"};
    static const std::vector<std::string> fonts = {
        "DejaVu Sans",      "DejaVu Serif",    "DejaVu Sans Mono", "Liberation Sans",
        "Liberation Serif", "Liberation Mono", "FreeSans",         "FreeSerif",
        "FreeMono",         "Comic Neue",      "Humor Sans"};
    const auto problems = problemCorpus(count, seed);
    // A different seed from the one problemCorpus() uses keeps the font and amount draws from
    // repeating the sequence behind the problems' numbers.
    std::mt19937 random(seed ^ 0x9e3779b9U);
    const auto real = [&](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    };
    const auto side = [&] {
        return std::uniform_int_distribution<int>(0, 1)(random) == 0 ? -1 : 1;
    };
    std::vector<CorpusPhoto> photos;
    for (int i = 0; i < count; ++i) {
        const auto& distortion = distortions[static_cast<std::size_t>(i) % distortions.size()];
        // Each distortion is added to an ordinary phone photo, so a blurred page, for instance,
        // still has its small turn and light noise. Case 0 changes nothing further.
        auto settings = phonePhotoSettings(i, seed);
        settings.font =
            fonts[std::uniform_int_distribution<std::size_t>(0, fonts.size() - 1)(random)];
        switch (i % static_cast<int>(distortions.size())) {
        case 1:
            settings.degrees = side() * real(4, 8);
            break;
        case 2:
            settings.degrees = side() * real(8, 15);
            break;
        case 3:
            // The cast drops the fraction, so the radius is 2 or 3.
            settings.blur = static_cast<int>(real(2, 4));
            break;
        case 4:
            settings.noise = static_cast<int>(real(40, 60));
            break;
        case 5:
            settings.jpegQuality = 0.3;
            break;
        case 6:
            settings.inkContrast = real(0.15, 0.25);
            break;
        case 7:
            settings.shadow = real(0.4, 0.6);
            break;
        case 8:
            settings.slant = real(0.15, 0.3);
            break;
        default:
            break;
        }
        // The kind uses the same modulus as shape(), so it names the shape problemCorpus() made at
        // this index. Photo 10, for example, is "linear" again but with the second distortion.
        photos.push_back({problems[static_cast<std::size_t>(i)], settings,
                          shapeNames[static_cast<std::size_t>(i) % shapeNames.size()], distortion});
    }
    return photos;
}

} // namespace tools::testing
