// Starts a timing with nothing of the work's memory in the processor caches. A growth step
// compares two sizes of one job made afresh, and the allocator hands out first what was freed
// last: the smaller job otherwise finds much of its memory still cached from the job torn down
// just before it, which the larger one, past the caches' size, cannot.
#pragma once

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstddef>
#include <unistd.h>
#include <vector>

namespace bench {

/// Reads a buffer of four times the last-level cache (at least 128 MiB), a byte a cache line,
/// which takes the place of what the caches held.
inline void scrubCaches() {
    static const std::vector<unsigned char> buffer = [] {
        const long lastLevel = std::max(sysconf(_SC_LEVEL3_CACHE_SIZE), 0L);
        const std::size_t bytes =
            std::max(std::size_t{128} << 20, 4 * static_cast<std::size_t>(lastLevel));
        return std::vector<unsigned char>(bytes, 1);
    }();
    constexpr std::size_t cacheLine = 64;
    unsigned sum = 0;
    for (std::size_t at = 0; at < buffer.size(); at += cacheLine) {
        sum += buffer[at];
    }
    benchmark::DoNotOptimize(sum);
}

} // namespace bench
