// The text readers whose fuzz entry points also run in the growth checks (fuzz_growth_tests).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzzing {

struct GrowthReader {
    std::string name; // the name of its fuzz program and of its seed folder in fuzz/corpus
    int (*read)(const std::uint8_t* bytes, std::size_t size);
};

const std::vector<GrowthReader>& growthReaders();

} // namespace fuzzing
