#include "system/ui/ImagePixels.hpp"

#include <cstddef>
#include <gtest/gtest.h>
#include <vector>

namespace sys::ui {
namespace {

// Blocks below and above the size that gets a mapping of its own (32 MiB), of sizes that are
// not whole pages: a byte written in every page, the last one included, reads back, while
// blocks of both kinds are alive together and after they move.
TEST(ImagePixelsTests, KeepsEveryPageOfSmallAndMappedBlocks) {
    constexpr std::size_t mib = std::size_t{1} << 20;
    const auto offsets = [](std::size_t size) {
        std::vector<std::size_t> out;
        for (std::size_t i = 0; i < size; i += 4093) {
            out.push_back(i);
        }
        out.push_back(size - 1);
        return out;
    };
    std::vector<ImagePixels> blocks;
    for (const std::size_t size : {std::size_t{4000}, 32 * mib, 40 * mib + 4099}) {
        ImagePixels pixels(size);
        for (const std::size_t i : offsets(size)) {
            pixels[i] = static_cast<std::uint8_t>(i * 7 + i / 4096);
        }
        blocks.push_back(std::move(pixels));
    }
    for (const ImagePixels& pixels : blocks) {
        SCOPED_TRACE(pixels.size());
        std::size_t wrong = 0;
        for (const std::size_t i : offsets(pixels.size())) {
            wrong += pixels[i] != static_cast<std::uint8_t>(i * 7 + i / 4096);
        }
        EXPECT_EQ(wrong, 0u);
    }
}

} // namespace
} // namespace sys::ui
