/*
 * Builds the two ready-made records of the identifier facade. One passes each call on to a
 * manager, the other ends the program on any call. Both fill the record by designated
 * initializers, which must follow the order of its declaration; a function left out would stay
 * empty and throw std::bad_function_call when called.
 */
#include "libs/storage/TorvPortello/PortelloWitness.hpp"

#include "system/runtime/Fatal.hpp"

namespace torvportello {

// Each lambda holds its own copy of the shared pointer, so the manager lives as long as any
// function taken from the record. The pointer must not be null, because the lambdas dereference it
// unchecked.
PortelloWitness PortelloWitness::live(std::shared_ptr<PortelloManager> manager) {
    return PortelloWitness{
        ._id = [manager](const std::string& name) { return manager->id(name); },
        ._allIDs = [manager] { return manager->allIDs(); },
        ._userDefaultsID = [manager] { return manager->userDefaultsId(); },
        ._keychainID = [manager] { return manager->keychainId(); },
        ._keychainUserDefaultsID = [manager] { return manager->keychainUserDefaultsId(); },
        ._idfa = [manager] { return manager->idfa(); },
        ._identifierForVendor = [manager] { return manager->idForVendor(); },
        ._notBackuppableKeychainFileID =
            [manager] { return manager->notBackuppableKeychainFileId(); },
        ._addIDFetcher =
            [manager](const std::string& name, Portello::IdFetcher fetcher) {
                manager->addIDFetcher(name, std::move(fetcher));
            },
        ._idfaAuthorizationStatus = [manager] { return manager->idfaAuthorizationStatus(); },
        ._requestTrackingAuthorization =
            [manager](IDFATransparencyManager::Completion completion) {
                manager->requestTrackingAuthorization(std::move(completion));
            },
    };
}

// The return types are spelled out because these bodies have no return statement: they would be
// deduced as void, which does not fit a std::function that returns a value. As a constexpr, source
// can be used in the lambdas without a capture.
PortelloWitness PortelloWitness::failing() {
    constexpr const char* source = "TorvPortello/PortelloWitness";
    return PortelloWitness{
        ._id = [](const std::string&) -> std::optional<Portello::Id> { sys::fatal("", source); },
        ._allIDs = []() -> std::map<std::string, Portello::Id> { sys::fatal("", source); },
        ._userDefaultsID = []() -> Portello::Id { sys::fatal("", source); },
        ._keychainID = []() -> Portello::Id { sys::fatal("", source); },
        ._keychainUserDefaultsID = []() -> Portello::Id { sys::fatal("", source); },
        ._idfa = []() -> Portello::Id { sys::fatal("", source); },
        ._identifierForVendor = []() -> std::optional<Portello::Id> { sys::fatal("", source); },
        ._notBackuppableKeychainFileID = []() -> Portello::Id { sys::fatal("", source); },
        ._addIDFetcher = [](const std::string&, Portello::IdFetcher) { sys::fatal("", source); },
        ._idfaAuthorizationStatus = []() -> IDFAAuthorizationStatus { sys::fatal("", source); },
        ._requestTrackingAuthorization =
            [](IDFATransparencyManager::Completion) { sys::fatal("", source); },
    };
}

} // namespace torvportello
