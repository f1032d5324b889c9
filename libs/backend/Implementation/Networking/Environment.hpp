// The facts every backend request's standard headers are read from, built once per client:
// fixed values of the moment it was built, and functions asked afresh for every request.
#pragma once

#include "system/runtime/Task.hpp"

#include <functional>
#include <optional>
#include <string>

namespace kestrin {

struct Environment {
    // The app bundle's facts the headers carry.
    struct Bundle {
        enum class Distribution { debug, testFlight, appStore };
        std::optional<std::string> version; // "CFBundleShortVersionString"
        std::optional<std::string> build;   // "CFBundleVersion"
        Distribution environment = Distribution::appStore;
    };
    // Each read on the main thread.
    struct Device {
        std::function<sys::Task<std::string>()> systemVersion;
        std::function<sys::Task<std::string>()> systemName;
        std::function<sys::Task<std::optional<std::string>>()> platform;
        std::function<sys::Task<std::string>()> model;
        std::function<sys::Task<std::optional<std::string>>()> identifierForVendor;
    };
    struct UserLocale {
        std::string identifier;
        std::optional<std::string> languageCode;
        std::optional<std::string> regionCode;
    };

    Bundle qbundle;
    std::string torvID;
    std::function<std::string()> advertisingIdentifier;
    Device device;
    UserLocale locale;
    std::function<std::string()> baseURL;
    std::string userDefaultsID;
    std::string keychainID;
    std::string keychainUserDefaultsID;
    std::string notBackuppableKeychainFileID;
    bool installedBeforeVesko = false;
    std::function<std::string()> adid;
    std::function<std::optional<std::string>()> lastSettingsHash;
    std::optional<std::string> vorbinSecret;
    // On the main thread; none without an application object.
    std::function<sys::Task<std::optional<bool>>()> isAppRunningInBackground;
};

} // namespace kestrin
