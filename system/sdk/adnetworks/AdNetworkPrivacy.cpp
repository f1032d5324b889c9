/*
 * Keeps consent values in one process-wide object: a map keyed by network and flag name together,
 * and a second map holding a whole dictionary for each network. One mutex guards both maps, and
 * readers get copies, so a result stays valid after a later set or reset.
 */
#include "system/sdk/adnetworks/AdNetworkPrivacy.hpp"

namespace sys::sdk {

AdNetworkPrivacy& AdNetworkPrivacy::shared() {
    static AdNetworkPrivacy privacy;
    return privacy;
}

void AdNetworkPrivacy::set(const std::string& network, const std::string& flag,
                           const std::string& value) {
    const std::lock_guard lock(mutex_);
    flags_[{network, flag}] = value;
}

std::optional<std::string> AdNetworkPrivacy::flag(const std::string& network,
                                                  const std::string& flag) const {
    const std::lock_guard lock(mutex_);
    const auto found = flags_.find({network, flag});
    // A flag that was set to an empty string still counts as found; none means it was not set.
    return found == flags_.end() ? std::nullopt : std::optional(found->second);
}

std::optional<AdNetworkPrivacy::Flags>
AdNetworkPrivacy::adapterConsent(const std::string& network) const {
    const std::lock_guard lock(mutex_);
    const auto found = adapterConsent_.find(network);
    return found == adapterConsent_.end() ? std::nullopt : std::optional(found->second);
}

void AdNetworkPrivacy::setAdapterConsent(const std::string& network, Flags consent) {
    const std::lock_guard lock(mutex_);
    adapterConsent_[network] = std::move(consent);
}

void AdNetworkPrivacy::reset() {
    const std::lock_guard lock(mutex_);
    flags_.clear();
    adapterConsent_.clear();
}

} // namespace sys::sdk
