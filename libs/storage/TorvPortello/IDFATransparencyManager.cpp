/*
 * Status reads and requests pass through a replaceable pair of functions, which start() stores and
 * dependencies() hands out after checking that it is there. The platform pair converts raw values
 * on both paths with the same helper, so a status read and a request's answer agree on what a
 * number means. Where the service is unavailable, the pair does not touch it again.
 */
#include "libs/storage/TorvPortello/IDFATransparencyManager.hpp"

#include "system/runtime/Fatal.hpp"

namespace torvportello {
namespace {

// The fallback keeps an unknown value from counting as permission: 4 matches no case, so it
// becomes denied.
IDFAAuthorizationStatus statusFromPlatform(sys::privacy::TrackingAuthorization::RawStatus raw) {
    return IDFAAuthorizationStatus::fromRawValue(raw).value_or(IDFAAuthorizationStatus::denied);
}

} // namespace

IDFATransparencyManager::Dependencies
IDFATransparencyManager::Dependencies::platform(sys::privacy::TrackingAuthorization& service) {
    if (!service.isAvailable()) {
        return Dependencies{
            .trackingAuthorizationStatus = [] { return IDFAAuthorizationStatus::authorized; },
            .requestTrackingAuthorization =
                [](const Completion& completion) {
                    completion(IDFAAuthorizationStatus::authorized);
                },
        };
    }
    // Both lambdas hold the service by reference, so it must outlive these dependencies and any
    // copy of them.
    return Dependencies{
        .trackingAuthorizationStatus = [&service] { return statusFromPlatform(service.status()); },
        .requestTrackingAuthorization =
            [&service](Completion completion) {
                service.request([completion = std::move(completion)](auto raw) {
                    completion(statusFromPlatform(raw));
                });
            },
    };
}

void IDFATransparencyManager::start(Dependencies dependencies) {
    optionalDependencies_ = std::move(dependencies);
}

const IDFATransparencyManager::Dependencies& IDFATransparencyManager::dependencies() const {
    if (!optionalDependencies_) {
        sys::fatal("Invoke start(_:) before using the manager.",
                   "TorvPortello/IDFATransparencyManager.cpp");
    }
    return *optionalDependencies_;
}

IDFAAuthorizationStatus IDFATransparencyManager::authorizationStatus() const {
    return dependencies().trackingAuthorizationStatus();
}

void IDFATransparencyManager::requestTrackingAuthorization(Completion completion) const {
    dependencies().requestTrackingAuthorization(std::move(completion));
}

} // namespace torvportello
