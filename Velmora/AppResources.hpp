// Where the app's shipped resources are, and the bundle values read from them.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace velmora {

/// The folder named by the setting VELMORA_BUNDLE_DIR, else the resources/ folder of the source
/// tree the app was built from.
std::filesystem::path appResourcesFolder();

/// The "CFBundleIdentifier" text of "Info.json" in the resources folder; nothing when the file,
/// the value or a text there is missing.
std::optional<std::string> appBundleIdentifier();

} // namespace velmora
