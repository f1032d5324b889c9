#include "tools/services/InkPage.hpp"

#include <algorithm>
#include <cmath>
#include <leptonica/allheaders.h>
#include <memory>
#include <numbers>

namespace tools {
namespace {

constexpr int margin = 32;
/// Rows and columns with fewer ink pixels than this are specks, not print.
constexpr int inkPerLine = 3;

std::vector<std::uint8_t> grey(const sys::ui::Image& photo) {
    const auto pixels = photo.pixels();
    std::vector<std::uint8_t> values(pixels.size() / 4);
    for (std::size_t i = 0; i < values.size(); ++i) {
        const auto* rgba = &pixels[i * 4];
        values[i] =
            static_cast<std::uint8_t>((299 * rgba[0] + 587 * rgba[1] + 114 * rgba[2]) / 1000);
    }
    return values;
}

/// A 7×7 box blur in two passes of running sums: time linear in the pixels.
std::vector<std::uint8_t> smoothed(const std::vector<std::uint8_t>& values, int width, int height) {
    constexpr int radius = 3;
    std::vector<std::uint8_t> across(values.size());
    for (int y = 0; y < height; ++y) {
        const auto* row = &values[static_cast<std::size_t>(y) * width];
        for (int x = 0; x < width; ++x) {
            int sum = 0;
            int count = 0;
            for (int dx = std::max(0, x - radius); dx <= std::min(width - 1, x + radius); ++dx) {
                sum += row[dx];
                ++count;
            }
            across[static_cast<std::size_t>(y) * width + x] =
                static_cast<std::uint8_t>(sum / count);
        }
    }
    std::vector<std::uint8_t> result(values.size());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            int sum = 0;
            int count = 0;
            for (int dy = std::max(0, y - radius); dy <= std::min(height - 1, y + radius); ++dy) {
                sum += across[static_cast<std::size_t>(dy) * width + x];
                ++count;
            }
            result[static_cast<std::size_t>(y) * width + x] =
                static_cast<std::uint8_t>(sum / count);
        }
    }
    return result;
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

struct PixRelease {
    void operator()(PIX* pix) const { pixDestroy(&pix); }
};
using OwnedPix = std::unique_ptr<PIX, PixRelease>;

/// Sauvola's threshold, the local mean less a share of it that shrinks as the local deviation
/// grows, over windows wider than the print's strokes; the small factor keeps faint ink (low
/// contrast, shadows) while the smoothed paper's noise stays well above the threshold.
constexpr int sauvolaHalfWindow = 32;
constexpr float sauvolaFactor = 0.1F;
/// The page's turn is searched up to this many degrees either way.
constexpr float largestTurn = 16;

/// Turns smaller than this are left: they cost the engine nothing.
constexpr float smallestTurn = 0.3F;

/// The binary page (1 ink) of a grey one, or none when Leptonica fails.
OwnedPix binarised(PIX* grey) {
    PIX* binary = nullptr;
    if (pixSauvolaBinarize(grey, sauvolaHalfWindow, sauvolaFactor, 1, nullptr, nullptr, nullptr,
                           &binary) != 0) {
        return nullptr;
    }
    return OwnedPix(binary);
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
    const auto values = smoothed(grey(photo), width, height);
    const OwnedPix greyPage(pixCreate(width, height, 8));
    if (!greyPage) {
        return {};
    }
    for (int y = 0; y < height; ++y) {
        l_uint32* line = pixGetData(greyPage.get()) + y * pixGetWpl(greyPage.get());
        for (int x = 0; x < width; ++x) {
            SET_DATA_BYTE(line, x, values[static_cast<std::size_t>(y) * width + x]);
        }
    }
    const auto ink = binarised(greyPage.get());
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
    const OwnedPix turned(pixRotate(greyPage.get(), angle * std::numbers::pi_v<float> / 180,
                                    L_ROTATE_AREA_MAP, L_BRING_IN_WHITE, 0, 0));
    const auto upright = turned ? binarised(turned.get()) : nullptr;
    return upright ? croppedToInk(upright.get()) : InkPage{};
}

} // namespace tools
