/*
 * Checks how many triggers a backoff record skips as failures add up, and that a success clears
 * it.
 */
#include "libs/diagnostics/Backoff.hpp"

#include <gtest/gtest.h>

namespace lurkwell {
namespace {

// How many triggers the record skips before it allows the next attempt.
int skipsBeforeNextAttempt(const Backoff& backoff) {
    int skips = 0;
    while (!backoff.shouldAttempt()) {
        backoff.registerSkip();
        ++skips;
    }
    return skips;
}

TEST(Backoff, SkipsTwoToTheFailuresMinusOneTriggersUpToTenFailures) {
    const Backoff backoff = Backoff::live();
    const int expected[] = {0, 1, 3, 7, 15, 31, 63, 127, 255, 511, 1023, 1023};
    // The index is the number of failures so far: 3 give 2^3 - 1 = 7 skips, while 10 and 11 both
    // give 1023.
    for (int failures = 0; failures <= 11; ++failures) {
        EXPECT_EQ(skipsBeforeNextAttempt(backoff), expected[failures]) << failures;
        backoff.registerAttempt();
        backoff.registerFailure();
    }
    backoff.registerSuccess();
    EXPECT_EQ(skipsBeforeNextAttempt(backoff), 0) << "a success attempts at once again";
}

} // namespace
} // namespace lurkwell
