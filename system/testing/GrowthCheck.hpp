// Test support: tells linear from quadratic work by timing one job at size n and at 8n in one
// process, instead of comparing wall-clock time with a fixed limit (which fails on a busy machine).
#pragma once

#include <algorithm>
#include <cstddef>
#include <ctime>
#include <functional>
#include <vector>

namespace sys::testing {

struct GrowthMeasurement {
    double smallSeconds = 0;
    double largeSeconds = 0;
    double ratio() const { return largeSeconds / std::max(smallSeconds, 1e-9); }
};

// The processor time the process has used, in seconds: unlike wall-clock time it does not grow
// while other processes of a busy machine hold the processors, which would make the longer run
// look slower than it is.
inline double processorSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Runs `work(n)` and `work(8 * n)` `runs` times each, interleaved, after one untimed run at 8n
// (which pays for first uses of memory and lazy set-up), and returns the medians of the
// processor time they took. `prepare(size)`, when given, runs untimed before each timed call
// (to build the input).
inline GrowthMeasurement measureGrowth(std::size_t n, const std::function<void(std::size_t)>& work,
                                       int runs = 5,
                                       const std::function<void(std::size_t)>& prepare = {}) {
    auto timeOnce = [&](std::size_t size) {
        if (prepare) {
            prepare(size);
        }
        const double start = processorSeconds();
        work(size);
        return processorSeconds() - start;
    };
    timeOnce(8 * n);
    std::vector<double> small;
    std::vector<double> large;
    for (int run = 0; run < runs; ++run) {
        small.push_back(timeOnce(n));
        large.push_back(timeOnce(8 * n));
    }
    auto median = [](std::vector<double>& values) {
        std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
        return values[values.size() / 2];
    };
    return {median(small), median(large)};
}

// Like `measureGrowth`, for work on an input that is built untimed: `makeInput(size)` returns
// the input of a size, and `work(input)` is timed.
template <typename MakeInput, typename Work>
GrowthMeasurement measureGrowthOn(std::size_t n, MakeInput makeInput, Work work, int runs = 5) {
    decltype(makeInput(n)) input{};
    return measureGrowth(
        n, [&](std::size_t) { work(input); }, runs,
        [&](std::size_t size) { input = makeInput(size); });
}

// Linear work grows about 8x from n to 8n, quadratic about 64x; 24x separates them with a wide
// margin either way, also when the small run is dominated by fixed costs.
inline constexpr double linearGrowthBound = 24.0;

} // namespace sys::testing
