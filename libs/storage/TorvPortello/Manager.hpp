// The identifier manager: four identifiers of its own kept in one or two stores each, the
// platform's two identifiers, the caller's own identifiers, and the tracking authorisation.
#pragma once

#include "libs/storage/TorvPortello/PortelloManager.hpp"
#include "system/runtime/SequenceChecker.hpp"

#include <optional>
#include <set>

namespace torvportello::Portello {

// `start` computes everything but the advertising identifier and the caller's identifiers once;
// reads then come from memory. Every operation but the two tracking ones stops the program when
// `start` has not run. The manager takes no lock: callers finish `start` before reading, and do
// not add fetchers or start again while others read. Starting, adding fetchers and asking for
// tracking authorisation come from one thread (or serial queue), which builds with sequence
// checks enforce; reads after `start` may come from any thread.
//
// A stored copy that cannot be read (the keychain of a locked device) is not taken for a missing
// one: the failure is reported through the dependencies' logger, the store is left as it is, and
// the identifier comes from its other copy; when it has none, from a provisional value made once
// per process, shared by every manager of the process and written to no store (it is marked
// just generated). A copy that is not UTF-8 text, is empty or holds a control character counts
// as no copy.
class Manager : public PortelloManager {
public:
    Manager() = default;
    Manager(const Manager&) = delete;
    Manager& operator=(const Manager&) = delete;

    void start(PortelloDependencies dependencies) override;
    std::optional<Id> id(const std::string& named) const override;
    std::map<std::string, Id> allIDs() const override;
    Id userDefaultsId() const override;
    Id keychainId() const override;
    Id keychainUserDefaultsId() const override;
    Id idfa() const override;
    std::optional<Id> idForVendor() const override;
    Id notBackuppableKeychainFileId() const override;
    void addIDFetcher(const std::string& name, IdFetcher fetcher) override;
    IDFAAuthorizationStatus idfaAuthorizationStatus() const override;
    void requestTrackingAuthorization(IDFATransparencyManager::Completion completion) override;

private:
    const PortelloDependencies& dependencies() const;
    Id required(InternalIds which, const char* message) const;
    std::map<std::string, Id> storedIds();
    void writeBack(const std::map<std::string, Id>& ids);

    std::optional<PortelloDependencies> unwrappedDependencies_;
    std::map<std::string, IdFetcher> customIdentifiers_;
    InternalIDs internalIds_;
    IDFATransparencyManager idfaTransparencyManager_;
    // Stores whose copy could not be read in this run; they are not written.
    bool keychainUnreadable_ = false;
    bool keychainCopyUnreadable_ = false;
    bool notBackedUpUnreadable_ = false;
    // Identifiers of this run that no store receives.
    std::set<InternalIds> provisional_;
    sys::SequenceChecker changes_;
};

} // namespace torvportello::Portello
