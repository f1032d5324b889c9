// The sizes both layout benchmarks run at: 100, 1,000 and 10,000 views, and for a whole layout
// or solve also 100,000, past the processor caches.
#pragma once

#include <benchmark/benchmark.h>

namespace bench::layout {

inline void sizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->Arg(100)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMicrosecond);
}

inline void sizesAndBeyond(benchmark::internal::Benchmark* benchmark) {
    sizes(benchmark);
    benchmark->Arg(100'000);
}

} // namespace bench::layout
