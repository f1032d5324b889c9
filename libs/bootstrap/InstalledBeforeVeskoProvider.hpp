// Whether the user first obtained the app before this device kept the analytics library's
// records: decided from the store receipt and then kept in the keychain and the user defaults
// (the keychain winning); without a readable receipt, guessed from the age of the documents
// folder without keeping the guess.
#pragma once

#include "libs/bootstrap/BootstrapPlatform.hpp"
#include "libs/storage/TorvChronel/TimeProvider.hpp"
#include "system/bundle/Bundle.hpp"
#include "system/defaults/UserDefaults.hpp"
#include "system/foundation/Date.hpp"
#include "system/security/KeychainStore.hpp"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace wrapton {

struct InstalledBeforeVeskoProvider {
    static constexpr const char* flagKey = "installedBeforeVeskoCached";
    static constexpr const char* firstBuildNumberKey = "firstTorvBuildNumberCached";

    // What the live provider reads; the platform's by default.
    struct Sources {
        sys::Bundle bundle = sys::Bundle::main();
        std::function<std::optional<std::string>()> originalApplicationVersion;
        sys::security::KeychainStore* keychain = &sys::security::KeychainStore::shared();
        sys::UserDefaults userDefaults = sys::UserDefaults::standard();
        std::function<std::optional<std::filesystem::path>()> documentsFolder;
        std::function<std::optional<sys::Date>(const std::filesystem::path&)> creationDate;
        torvchronel::TimeProvider timeProvider = torvchronel::TimeProvider::live;

        // The platform's receipt and documents folder, over the given platform objects.
        static Sources platform(const BootstrapPlatform& platform = {});
    };

    std::function<bool()> get;

    static InstalledBeforeVeskoProvider live(Sources sources = Sources::platform());
};

} // namespace wrapton
