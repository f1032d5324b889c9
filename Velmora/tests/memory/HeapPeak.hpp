// Test support: the most bytes held on the heap at once while a job runs. The program that
// includes this links HeapPeak.cpp, which takes the place of the C allocation functions to count.
#pragma once

#include <cstddef>
#include <functional>

namespace velmora::testing {

// The address sanitizer brings allocation functions of its own, which a program cannot replace.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELMORA_HEAP_PEAK_UNCOUNTED 1
#endif
#endif
#if defined(VELMORA_HEAP_PEAK_UNCOUNTED)
inline constexpr bool heapPeakCounted = false;
#else
inline constexpr bool heapPeakCounted = true;
#endif

// The peak of the bytes allocated and not yet freed while `job` runs, counted from what was held
// when it started (block sizes as the allocator hands them out). 0 when `heapPeakCounted` is
// false.
std::size_t heapPeakDuring(const std::function<void()>& job);

} // namespace velmora::testing
