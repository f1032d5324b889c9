#include "tools/services/InkPage.hpp"

#include "tools/services/OwnedPix.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numbers>

namespace tools {
namespace {

constexpr int margin = 32;
/// Rows and columns with fewer ink pixels than this are specks, not print.
constexpr int inkPerLine = 3;
/// The paper's brightness is the brightest level within this many pixels: wider than any
/// stroke of print, so that no ink darkens it, and narrow enough to follow a shadow's edge.
constexpr int paperWindow = 41;
/// Ink lies below the paper by more than this many times the paper's noise, and at least
/// `leastContrast` levels.
constexpr double paperNoises = 6;
constexpr double leastContrast = 8;
/// Fewer ink pixels than this are specks on a blank page.
constexpr double leastInk = 200;
/// The page's turn is searched up to this many degrees either way.
constexpr float largestTurn = 16;
/// Turns smaller than this are left: they cost the engine nothing.
constexpr float smallestTurn = 0.3F;

/// The photo's luma, or none when Leptonica cannot make the page.
OwnedPix greyOf(const sys::ui::Image& photo) {
    const int width = photo.pixelWidth();
    const int height = photo.pixelHeight();
    OwnedPix pix(pixCreate(width, height, 8));
    if (!pix) {
        return nullptr;
    }
    const auto pixels = photo.pixels();
    for (int y = 0; y < height; ++y) {
        l_uint32* line = pixGetData(pix.get()) + y * pixGetWpl(pix.get());
        for (int x = 0; x < width; ++x) {
            const auto* rgba = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
            SET_DATA_BYTE(line, x, (299 * rgba[0] + 587 * rgba[1] + 114 * rgba[2]) / 1000);
        }
    }
    return pix;
}

/// The grey page, smoothed over 3×3 pixels against sensor and JPEG noise, divided by its
/// paper's brightness (the grey closing, which lifts every stroke narrower than its window,
/// then smoothed), so that shadows and uneven light go and the paper is white everywhere.
OwnedPix normalised(PIX* grey) {
    const OwnedPix quiet(pixBlockconvGray(grey, nullptr, 1, 1));
    const OwnedPix closed(quiet ? pixCloseGray(quiet.get(), paperWindow, paperWindow) : nullptr);
    const OwnedPix paper(closed ? pixBlockconvGray(closed.get(), nullptr, 8, 8) : nullptr);
    if (!paper) {
        return nullptr;
    }
    const int width = static_cast<int>(pixGetWidth(grey));
    const int height = static_cast<int>(pixGetHeight(grey));
    OwnedPix result(pixCreate(width, height, 8));
    if (!result) {
        return nullptr;
    }
    for (int y = 0; y < height; ++y) {
        const l_uint32* ink = pixGetData(quiet.get()) + y * pixGetWpl(quiet.get());
        const l_uint32* light = pixGetData(paper.get()) + y * pixGetWpl(paper.get());
        l_uint32* out = pixGetData(result.get()) + y * pixGetWpl(result.get());
        for (int x = 0; x < width; ++x) {
            const int value = std::min(255, GET_DATA_BYTE(ink, x) * 255 /
                                                std::max<int>(1, GET_DATA_BYTE(light, x)));
            SET_DATA_BYTE(out, x, value);
        }
    }
    return result;
}

/// The level halfway between the paper and the ink: the paper is the median (print covers far
/// less of a page than half), its noise the spread of the quartile below it; what lies well
/// below that noise is ink, and the threshold is halfway to its mean. None (-1) when too little
/// lies below the paper's noise to be print.
int inkThreshold(PIX* grey) {
    std::array<double, 256> histogram{};
    const int width = static_cast<int>(pixGetWidth(grey));
    const int height = static_cast<int>(pixGetHeight(grey));
    for (int y = 0; y < height; ++y) {
        const l_uint32* line = pixGetData(grey) + y * pixGetWpl(grey);
        for (int x = 0; x < width; ++x) {
            histogram[GET_DATA_BYTE(line, x)] += 1;
        }
    }
    const double total = static_cast<double>(width) * height;
    const auto level = [&](double share) {
        double seen = 0;
        for (int i = 0; i < 256; ++i) {
            seen += histogram[i];
            if (seen >= share * total) {
                return i;
            }
        }
        return 255;
    };
    const int paper = level(0.5);
    // The median less the lower quartile is 0.674 standard deviations of normal noise.
    const double noise = std::max(1.0, (paper - level(0.25)) / 0.674);
    const int clear = paper - static_cast<int>(std::max(paperNoises * noise, leastContrast));
    double ink = 0;
    double inkSum = 0;
    for (int i = 0; i < std::max(clear, 0); ++i) {
        ink += histogram[i];
        inkSum += i * histogram[i];
    }
    if (ink < leastInk) {
        return -1;
    }
    return static_cast<int>((paper + inkSum / ink) / 2);
}

/// The first and last index whose count reaches `inkPerLine`, or {-1, -1}.
std::pair<int, int> inkSpan(const std::vector<int>& counts) {
    int first = -1;
    int last = -1;
    for (int i = 0; i < static_cast<int>(counts.size()); ++i) {
        if (counts[i] >= inkPerLine) {
            first = first < 0 ? i : first;
            last = i;
        }
    }
    return {first, last};
}

/// The binary page (1 ink) of a grey one, or none when Leptonica fails.
OwnedPix binarised(PIX* grey, int threshold) {
    return OwnedPix(pixThresholdToBinary(grey, threshold));
}

/// The ink of a binary page (1 ink, 0 paper) cropped to its span with a margin.
InkPage croppedToInk(PIX* binary) {
    const int width = static_cast<int>(pixGetWidth(binary));
    const int height = static_cast<int>(pixGetHeight(binary));
    const l_uint32* data = pixGetData(binary);
    const int wordsPerLine = pixGetWpl(binary);
    const auto isInk = [&](int x, int y) { return GET_DATA_BIT(data + y * wordsPerLine, x) != 0; };
    std::vector<int> inkInRow(height);
    std::vector<int> inkInColumn(width);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (isInk(x, y)) {
                ++inkInRow[y];
                ++inkInColumn[x];
            }
        }
    }
    const auto [top, bottom] = inkSpan(inkInRow);
    const auto [left, right] = inkSpan(inkInColumn);
    if (top < 0 || left < 0) {
        return {};
    }
    InkPage page;
    page.width = right - left + 1 + 2 * margin;
    page.height = bottom - top + 1 + 2 * margin;
    page.pixels.assign(static_cast<std::size_t>(page.width) * page.height, 255);
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            page.pixels[static_cast<std::size_t>(y - top + margin) * page.width + x - left +
                        margin] = isInk(x, y) ? 0 : 255;
        }
    }
    return page;
}

} // namespace

InkPage InkPage::of(const sys::ui::Image& photo) {
    const int width = photo.pixelWidth();
    const int height = photo.pixelHeight();
    if (!photo.hasPixels() || width <= 0 || height <= 0 ||
        photo.pixels().size() != static_cast<std::size_t>(width) * height * 4) {
        return {};
    }
    const auto grey = greyOf(photo);
    const auto even = grey ? normalised(grey.get()) : nullptr;
    if (!even) {
        return {};
    }
    const int threshold = inkThreshold(even.get());
    if (threshold < 0) {
        return {};
    }
    const auto ink = binarised(even.get(), threshold);
    if (!ink) {
        return {};
    }
    // A single printed line gives the search a weak peak, which the search reports with no
    // confidence; its angle is still the best one found, so the page is turned by it.
    l_float32 angle = 0;
    l_float32 confidence = 0;
    if (pixFindSkewSweepAndSearch(ink.get(), &angle, &confidence, 1, 1, largestTurn, 0.5F, 0.01F) !=
            0 ||
        std::abs(angle) < smallestTurn) {
        return croppedToInk(ink.get());
    }
    const OwnedPix turned(pixRotate(even.get(), angle * std::numbers::pi_v<float> / 180,
                                    L_ROTATE_AREA_MAP, L_BRING_IN_WHITE, 0, 0));
    const auto upright = turned ? binarised(turned.get(), threshold) : nullptr;
    return upright ? croppedToInk(upright.get()) : InkPage{};
}

} // namespace tools
