// The sizes both layout benchmarks run at: 100, 1,000 and 10,000 views, and for a whole layout
// or solve also 100,000, past the processor caches; and the steps of tenfold growth between them
// (for edits, also the step to 1,000,000).
#pragma once

#include "bench/support/PairedRatios.hpp"

#include <benchmark/benchmark.h>
#include <climits>
#include <malloc.h>

namespace bench::layout {

inline void sizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->Arg(100)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMicrosecond);
}

inline void sizesAndBeyond(benchmark::internal::Benchmark* benchmark) {
    sizes(benchmark);
    benchmark->Arg(100'000);
}

/// The steps from 100 to 1,000, 1,000 to 10,000 and 10,000 to 100,000 views, by the smaller,
/// for benchmarks that time both sizes of a step in one iteration and report its growth.
inline void growthSteps(benchmark::internal::Benchmark* benchmark) {
    sizes(benchmark);
    benchmark->UseManualTime()->Iterations(1);
}

/// The steps of `growthSteps` and the one from 100,000 to 1,000,000 views, for edits: past the
/// processor caches at both sizes, that step shows whether an edit's cost per moved view stays
/// bounded once its records come from memory.
inline void growthStepsBeyond(benchmark::internal::Benchmark* benchmark) {
    growthSteps(benchmark);
    benchmark->Arg(100'000);
}

/// How many pairs a growth benchmark times for the step from `count` views: fewer where a
/// layout of the larger tree takes a good part of a second.
inline int growthPairs(int count) {
    return count >= 10'000 ? 11 : 21;
}

/// Keeps in the process the memory the allocator frees, up to 2 GiB at the heap's top and in
/// blocks below 32 MiB, instead of handing it back to the system. A tree torn down between two
/// timings otherwise gives its memory back, and the next tree is timed with the kernel's faults
/// for fresh pages, as many as its bytes, where one that fits in what was kept has none: the
/// larger of a pair paid them and the smaller mostly not, which added to the growth.
inline void keepFreedMemory() {
    mallopt(M_TRIM_THRESHOLD, INT_MAX);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
}

/// Reports the step from `count` views to ten times as many: `timeLarger()` and
/// `timeSmaller()` each answer the seconds of one piece of work at its size, timed in pairs
/// after one of each that is not counted, with the freed memory kept (`keepFreedMemory`);
/// `ratio` is the growth.
template <class TimeLarger, class TimeSmaller>
void reportGrowth(benchmark::State& state, int count, TimeLarger timeLarger,
                  TimeSmaller timeSmaller) {
    keepFreedMemory();
    reportPairs(state, timePairsAfterWarmUp(growthPairs(count), timeLarger, timeSmaller), "larger",
                "smaller");
}

} // namespace bench::layout
