// Two kinds of work timed against each other in one run, pair by pair, for a machine whose speed
// drifts: a pair times one of each back to back, the first kind first in even pairs and the
// second first in odd ones, so that a drift falls on both alike, and the ratio is taken within
// each pair. A single pair's ratio swings with what the machine does meanwhile, so there are
// many, and the report gives their median, the middle half of them and their range.
#pragma once

#include "bench/support/ProcessorTime.hpp"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace bench {

/// The value that a `fraction` of the values lie below, between the nearest two.
inline double quantile(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    const double at = fraction * double(values.size() - 1);
    const auto below = static_cast<std::size_t>(at);
    const auto above = std::min(below + 1, values.size() - 1);
    return values[below] + (at - double(below)) * (values[above] - values[below]);
}

inline double median(std::vector<double> values) {
    return quantile(std::move(values), 0.5);
}

/// The seconds of each kind, pair by pair, and each pair's ratio first ÷ second.
struct PairedTimes {
    std::vector<double> first;
    std::vector<double> second;
    std::vector<double> ratios;

    void add(double firstSeconds, double secondSeconds) {
        first.push_back(firstSeconds);
        second.push_back(secondSeconds);
        ratios.push_back(firstSeconds / secondSeconds);
    }
};

/// Times `pairs` pairs of `timeFirst()` and `timeSecond()`, each returning the seconds of one
/// piece of its kind of work, in alternating order.
template <class TimeFirst, class TimeSecond>
PairedTimes timePairs(int pairs, TimeFirst timeFirst, TimeSecond timeSecond) {
    PairedTimes times;
    for (int pair = 0; pair < pairs; ++pair) {
        if (pair % 2 == 0) {
            const double first = timeFirst();
            times.add(first, timeSecond());
        } else {
            const double second = timeSecond();
            times.add(timeFirst(), second);
        }
    }
    return times;
}

/// `timePairs` after one piece of each kind that is not counted: a first piece pays for what
/// the later ones find ready (caches filled, room grown, files opened).
template <class TimeFirst, class TimeSecond>
PairedTimes timePairsAfterWarmUp(int pairs, TimeFirst timeFirst, TimeSecond timeSecond) {
    timeFirst();
    timeSecond();
    return timePairs(pairs, timeFirst, timeSecond);
}

/// `timePairs` of two pieces of work each timed whole in the thread's processor time.
template <class WorkFirst, class WorkSecond>
PairedTimes timeProcessorPairs(int pairs, WorkFirst workFirst, WorkSecond workSecond) {
    return timePairs(
        pairs, [&] { return processorSecondsOf(workFirst); },
        [&] { return processorSecondsOf(workSecond); });
}

/// Reports the pairs as `<first>_ms` and `<second>_ms` (each kind's median), `ratio` (the median
/// of the pairs' ratios), `ratio_q1` to `ratio_q3` (their middle half) and `ratio_low` and
/// `ratio_high`; the iteration's time is the first kind's median (a manual-time benchmark).
inline void reportPairs(benchmark::State& state, const PairedTimes& times, const std::string& first,
                        const std::string& second) {
    state.SetIterationTime(median(times.first));
    state.counters[first + "_ms"] = 1e3 * median(times.first);
    state.counters[second + "_ms"] = 1e3 * median(times.second);
    state.counters["ratio"] = median(times.ratios);
    state.counters["ratio_q1"] = quantile(times.ratios, 0.25);
    state.counters["ratio_q3"] = quantile(times.ratios, 0.75);
    state.counters["ratio_low"] = quantile(times.ratios, 0);
    state.counters["ratio_high"] = quantile(times.ratios, 1);
}

} // namespace bench
