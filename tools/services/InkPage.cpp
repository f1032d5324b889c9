#include "tools/services/InkPage.hpp"

#include <algorithm>
#include <array>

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

/// Ink is at least this much darker than paper, on average; a page whose two classes of grey
/// are closer holds only noise.
constexpr double minimumContrast = 48;

struct Threshold {
    int level = 128;
    double contrast = 0; ///< the mean grey above the level less the mean below it
};

/// Otsu's threshold: the grey level that makes the two classes' variance between them largest.
Threshold otsuThreshold(const std::vector<std::uint8_t>& values) {
    std::array<double, 256> histogram{};
    for (const auto value : values) {
        ++histogram[value];
    }
    const double total = static_cast<double>(values.size());
    double sumAll = 0;
    for (int level = 0; level < 256; ++level) {
        sumAll += level * histogram[level];
    }
    double weightBelow = 0;
    double sumBelow = 0;
    double best = -1;
    Threshold threshold;
    for (int level = 0; level < 256; ++level) {
        weightBelow += histogram[level];
        if (weightBelow == 0) {
            continue;
        }
        const double weightAbove = total - weightBelow;
        if (weightAbove == 0) {
            break;
        }
        sumBelow += level * histogram[level];
        const double meanBelow = sumBelow / weightBelow;
        const double meanAbove = (sumAll - sumBelow) / weightAbove;
        const double between =
            weightBelow * weightAbove * (meanBelow - meanAbove) * (meanBelow - meanAbove);
        if (between > best) {
            best = between;
            threshold = {level, meanAbove - meanBelow};
        }
    }
    return threshold;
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

} // namespace

InkPage InkPage::of(const sys::ui::Image& photo) {
    const int width = photo.pixelWidth();
    const int height = photo.pixelHeight();
    if (!photo.hasPixels() || width <= 0 || height <= 0 ||
        photo.pixels().size() != static_cast<std::size_t>(width) * height * 4) {
        return {};
    }
    const auto values = smoothed(grey(photo), width, height);
    const auto [threshold, contrast] = otsuThreshold(values);
    if (contrast < minimumContrast) {
        return {};
    }
    std::vector<int> inkInRow(height);
    std::vector<int> inkInColumn(width);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (values[static_cast<std::size_t>(y) * width + x] <= threshold) {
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
            const bool ink = values[static_cast<std::size_t>(y) * width + x] <= threshold;
            page.pixels[static_cast<std::size_t>(y - top + margin) * page.width + x - left +
                        margin] = ink ? 0 : 255;
        }
    }
    return page;
}

} // namespace tools
