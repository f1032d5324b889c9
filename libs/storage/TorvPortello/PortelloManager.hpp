// The identifier manager as the identifier facade reaches it.
#pragma once

#include "libs/storage/TorvPortello/IDFAAuthorizationStatus.hpp"
#include "libs/storage/TorvPortello/IDFATransparencyManager.hpp"
#include "libs/storage/TorvPortello/InternalIds.hpp"
#include "libs/storage/TorvPortello/PortelloDependencies.hpp"
#include "libs/storage/TorvPortello/PortelloId.hpp"

#include <map>
#include <optional>
#include <string>

namespace torvportello {

// PortelloWitness::live holds an implementation through a shared pointer and forwards every
// function of the record to it, so a changed signature here has to be followed there.
class PortelloManager {
public:
    // Lets an implementation be destroyed through a pointer to this interface.
    virtual ~PortelloManager() = default;

    // The witness has no counterpart for this call: the owner of the manager makes it before the
    // live record is used.
    virtual void start(PortelloDependencies dependencies) = 0;
    // An empty result has to be handled by the caller, as with idForVendor below.
    virtual std::optional<Portello::Id> id(const std::string& named) const = 0;
    virtual std::map<std::string, Portello::Id> allIDs() const = 0;
    virtual Portello::Id userDefaultsId() const = 0;
    virtual Portello::Id keychainId() const = 0;
    virtual Portello::Id keychainUserDefaultsId() const = 0;
    virtual Portello::Id idfa() const = 0;
    virtual std::optional<Portello::Id> idForVendor() const = 0;
    virtual Portello::Id notBackuppableKeychainFileId() const = 0;
    // Throws Portello::Error::idFetcherAlreadyAdded when an identifier of that name has a value.
    virtual void addIDFetcher(const std::string& name, Portello::IdFetcher fetcher) = 0;
    virtual IDFAAuthorizationStatus idfaAuthorizationStatus() const = 0;
    virtual void requestTrackingAuthorization(IDFATransparencyManager::Completion completion) = 0;
};

} // namespace torvportello
