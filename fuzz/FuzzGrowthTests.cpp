// Each text reader's time grows linearly with its input: every seed of its fuzz program,
// repeated in whole copies to about 2 KiB and 16 KiB, is read through the same entry point
// libFuzzer calls.
#include "fuzz/GrowthReaders.hpp"
#include "system/testing/GrowthCheck.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

namespace {

// `seed` repeated in whole copies to about `size` bytes. Whole copies keep the two inputs of a
// check alike: a cut in the middle of a construct could make one of them fail early and the
// other read to its end, which would look like growth that is not there.
std::string repeatedTo(const std::string& seed, std::size_t size) {
    const std::size_t copies = std::max<std::size_t>(1, size / seed.size());
    std::string text;
    text.reserve(copies * seed.size());
    for (std::size_t copy = 0; copy < copies; ++copy) {
        text += seed;
    }
    return text;
}

class FuzzGrowth : public ::testing::TestWithParam<fuzzing::GrowthReader> {};

TEST_P(FuzzGrowth, ReadingTimeGrowsLinearlyFromEverySeed) {
    const fuzzing::GrowthReader& reader = GetParam();
    const std::filesystem::path folder = std::filesystem::path(FUZZ_CORPUS_FOLDER) / reader.name;
    std::size_t seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream file(entry.path(), std::ios::binary);
        const std::string seed{std::istreambuf_iterator<char>(file), {}};
        if (seed.empty()) {
            continue;
        }
        ++seeds;
        SCOPED_TRACE(entry.path().filename().string());
        const auto growth = sys::testing::measureGrowthOn(
            2048, [&](std::size_t size) { return repeatedTo(seed, size); },
            [&](const std::string& input) {
                reader.read(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
            });
        EXPECT_LT(growth.ratio(), sys::testing::linearGrowthBound);
    }
    EXPECT_GT(seeds, 0u) << "no seeds in " << folder;
}

INSTANTIATE_TEST_SUITE_P(TextReaders, FuzzGrowth, ::testing::ValuesIn(fuzzing::growthReaders()),
                         [](const auto& info) { return info.param.name; });

} // namespace
