// The processor time of the calling thread, for benchmarks that time a piece of work alone:
// what other threads or processes do meanwhile does not count.
#pragma once

#include <time.h>

namespace bench {

/// The processor seconds this thread has spent so far.
inline double threadProcessorSeconds() {
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return double(time.tv_sec) + 1e-9 * double(time.tv_nsec);
}

/// The processor seconds this thread spends in `work()`.
template <class Work>
double processorSecondsOf(Work&& work) {
    const double start = threadProcessorSeconds();
    work();
    return threadProcessorSeconds() - start;
}

} // namespace bench
