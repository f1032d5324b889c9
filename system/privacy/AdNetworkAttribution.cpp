/*
 * Keeps a list in memory of the attribution calls that were accepted. An update first passes the
 * system version and value checks, and a refused one returns false and leaves no trace;
 * registration skips both checks. The list is read, extended and cleared under one mutex, so calls
 * may come from several threads.
 */
#include "system/privacy/AdNetworkAttribution.hpp"

namespace sys::privacy {
namespace {

bool isFineValue(std::int64_t value) {
    // Both ends count: 0 and 63 pass, -1 and 64 are refused.
    return value >= 0 && value <= 63;
}

} // namespace

AdNetworkAttribution& AdNetworkAttribution::shared() {
    static AdNetworkAttribution service;
    return service;
}

void AdNetworkAttribution::registerAppForAdNetworkAttribution() {
    const std::lock_guard lock(mutex_);
    accepted_.push_back(
        {Accepted::Kind::registration, 0, std::nullopt, false, OperatingSystemVersion::current()});
}

bool AdNetworkAttribution::updateConversionValue(std::int64_t fineValue) {
    if (!isOperatingSystemAtLeast(14) || !isFineValue(fineValue)) {
        return false;
    }
    const std::lock_guard lock(mutex_);
    // This call takes no coarse value or window lock, so they are recorded as empty and false.
    accepted_.push_back({Accepted::Kind::conversionValue, fineValue, std::nullopt, false,
                         OperatingSystemVersion::current()});
    return true;
}

bool AdNetworkAttribution::updatePostbackConversionValue(std::int64_t fineValue,
                                                         CoarseValue coarseValue, bool lockWindow) {
    if (!isOperatingSystemAtLeast(16, 1) || !isFineValue(fineValue)) {
        return false;
    }
    const std::lock_guard lock(mutex_);
    accepted_.push_back({Accepted::Kind::postbackConversionValue, fineValue, coarseValue,
                         lockWindow, OperatingSystemVersion::current()});
    return true;
}

std::vector<AdNetworkAttribution::Accepted> AdNetworkAttribution::accepted() const {
    const std::lock_guard lock(mutex_);
    // The copy is made while the lock is held, so later calls do not change what the caller got.
    return accepted_;
}

void AdNetworkAttribution::reset() {
    const std::lock_guard lock(mutex_);
    accepted_.clear();
}

} // namespace sys::privacy
