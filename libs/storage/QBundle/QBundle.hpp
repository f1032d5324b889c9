// The facts of the app's bundle that the libraries report: version, build, display name,
// bundle identifier and distribution environment.
#pragma once

#include "system/bundle/Bundle.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace qbundle {

class QBundle {
public:
    enum class Environment { debug, testFlight, appStore };

    static std::string_view rawValue(Environment environment);
    // Exactly "debug", "testFlight" or "appStore"; any other text gives nothing.
    static std::optional<Environment> environmentFromRawValue(std::string_view rawValue);

    // A debug build of this library reports `debug`; any other build decides from the receipt.
    explicit QBundle(sys::Bundle appleBundle);
    // For tests: whether the build counts as a debug build is given.
    QBundle(sys::Bundle appleBundle, bool debugBuild);

    const sys::Bundle& appleBundle() const { return appleBundle_; }
    const sys::Bundle::InfoDictionary& infoDictionary() const { return infoDictionary_; }
    Environment environment() const { return environment_; }

    // "CFBundleShortVersionString", "CFBundleVersion" and "CFBundleDisplayName" when they are
    // text.
    std::optional<std::string> version() const;
    std::optional<std::string> build() const;
    std::optional<std::string> displayName() const;
    std::optional<std::string> bundleIdentifier() const { return appleBundle_.bundleIdentifier(); }

private:
    std::optional<std::string> text(const std::string& key) const;

    sys::Bundle appleBundle_;
    sys::Bundle::InfoDictionary infoDictionary_;
    Environment environment_;
};

} // namespace qbundle
