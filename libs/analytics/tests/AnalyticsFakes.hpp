// Doubles for the analytics tests: an identifier provider with fixed identifiers, in-memory
// stores and a recording upload client.
#pragma once

#include "libs/analytics/Sources/Core/APIManager/VeskoAPIManager.hpp"
#include "libs/storage/Storages/KVStorage.hpp"
#include "libs/storage/Storages/SecretsStorage.hpp"
#include "libs/storage/TorvPortello/PortelloManager.hpp"
#include "system/security/KeychainStore.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace vesko::testing {

using torvportello::Portello::Id;

// Builds its identifiers anew on each call from the public fields, so a test can change them
// between two events and the next ask sees the change.
class FakeIdProvider : public torvportello::PortelloManager {
public:
    // `readFromFile` plays a launch that finds its identifiers stored; a test sets `justGenerated`
    // before the start to play a first launch, which then reports an install.
    Id::CreationType keychainCreation = Id::CreationType::readFromFile;
    Id::CreationType userDefaultsCreation = Id::CreationType::readFromFile;
    // Further identifiers by name, offered through `allIDs` and `id` beside the two fixed ones.
    std::map<std::string, Id> extra;

    void start(torvportello::PortelloDependencies) override {}
    std::optional<Id> id(const std::string& named) const override {
        // Looks in the same map that `allIDs` gives out, so a name outside it, such as one for the
        // sample identifiers below, answers nothing.
        auto all = allIDs();
        auto found = all.find(named);
        return found == all.end() ? std::nullopt : std::optional<Id>(found->second);
    }
    std::map<std::string, Id> allIDs() const override {
        auto all = extra;
        // `emplace` leaves an existing key alone: an `extra` entry called "keychain_id" wins here,
        // while `keychainId()` still answers "KC-1".
        all.emplace("keychain_id", keychainId());
        all.emplace("userdefaults_id", userDefaultsId());
        return all;
    }
    Id userDefaultsId() const override {
        return Id{userDefaultsCreation, "userdefaults_id", "UD-1", "User defaults"};
    }
    Id keychainId() const override {
        return Id{keychainCreation, "keychain_id", "KC-1", "Keychain"};
    }
    Id keychainUserDefaultsId() const override { return Id::sample(); }
    Id idfa() const override { return Id::sample(); }
    std::optional<Id> idForVendor() const override { return std::nullopt; }
    Id notBackuppableKeychainFileId() const override { return Id::sample(); }
    void addIDFetcher(const std::string&, torvportello::Portello::IdFetcher) override {}
    torvportello::IDFAAuthorizationStatus idfaAuthorizationStatus() const override {
        return torvportello::IDFAAuthorizationStatus::notDetermined;
    }
    void requestTrackingAuthorization(torvportello::IDFATransparencyManager::Completion) override {}
};

// A keychain store over its own in-memory keychain.
struct MemorySecrets {
    // Must stay declared before `store`, whose initializer uses it, because members are
    // initialized in the order of their declaration.
    sys::security::KeychainStore keychain;
    std::shared_ptr<storages::SecretsStorage> store = std::make_shared<storages::SecretsStorage>(
        "com.example.velmora", storages::SecretsStorageOptions{},
        storages::Keychain::live(keychain));
};

// A test that plays two launches has to pass the same returned store to both managers.
inline std::shared_ptr<storages::KVStorage> memoryKVStorage() {
    return std::make_shared<storages::KVStorage>(sys::UserDefaults::inMemory());
}

// Without the variable the name is taken relative to the current folder. A file that cannot be
// opened gives empty data, not an error.
inline sys::Data testData(const std::string& name) {
    const char* folder = std::getenv("VELMORA_TEST_DATA");
    const std::filesystem::path path = std::filesystem::path(folder ? folder : "") / name;
    std::ifstream file(path, std::ios::binary);
    return sys::Data(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Answers every batch at once with the outcome the test sets, and records the batches.
class RecordingAPIManager : public VeskoAPIManager {
public:
    bool succeed = true;
    // Passed on only while `succeed` is false; a successful answer carries no error even if one is
    // set.
    std::optional<UploadError> error;
    std::vector<std::vector<StoredEvent>> batches;

    void start(APIManagerDependencies) override {}
    void sendEvents(std::vector<StoredEvent> events, UploadCompletion completion) override {
        // Recorded before the completion runs, so the completion already finds the batch in
        // `batches`. It runs on the caller's thread, before `sendEvents` returns.
        batches.push_back(events);
        completion(events, succeed, succeed ? std::nullopt : error);
    }
};

} // namespace vesko::testing
