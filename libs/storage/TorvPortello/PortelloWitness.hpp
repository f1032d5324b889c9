// The identifier facade through which the other libraries reach the identifier manager: one
// function per operation, so that tests can supply their own.
#pragma once

#include "libs/storage/TorvPortello/PortelloManager.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace torvportello {

// Every function may be called from any thread.
struct PortelloWitness {
    std::function<std::optional<Portello::Id>(const std::string& name)> _id;
    std::function<std::map<std::string, Portello::Id>()> _allIDs;
    std::function<Portello::Id()> _userDefaultsID;
    std::function<Portello::Id()> _keychainID;
    std::function<Portello::Id()> _keychainUserDefaultsID;
    std::function<Portello::Id()> _idfa;
    std::function<std::optional<Portello::Id>()> _identifierForVendor;
    std::function<Portello::Id()> _notBackuppableKeychainFileID;
    // Throws what the manager throws.
    std::function<void(const std::string& name, Portello::IdFetcher fetcher)> _addIDFetcher;
    std::function<IDFAAuthorizationStatus()> _idfaAuthorizationStatus;
    std::function<void(IDFATransparencyManager::Completion completion)>
        _requestTrackingAuthorization;

    // Forwards every function to the manager, which the record keeps alive. It does not start
    // the manager: the caller starts it first.
    static PortelloWitness live(std::shared_ptr<PortelloManager> manager);
    // Every function stops the program, for tests that do not expect identifiers to be used.
    static PortelloWitness failing();
};

// The facade's entry "portello" in the dependency registry. It has no live value: the app puts
// the live record there or passes it explicitly; tests and previews get the failing record.
struct PortelloWitnessKey {
    using Value = PortelloWitness;
    static constexpr const char* name = "portello";
    static Value testValue() { return PortelloWitness::failing(); }
    static Value previewValue() { return PortelloWitness::failing(); }
};

} // namespace torvportello
