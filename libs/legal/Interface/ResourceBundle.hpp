// The legal module's resource bundle "TorvLegal_TorvLegal.bundle", located once per process.
#pragma once

#include "system/bundle/Bundle.hpp"

#include <filesystem>
#include <span>

namespace torvlegal {

inline constexpr const char* resourceBundleName = "TorvLegal_TorvLegal.bundle";

// The bundle, looked for in the main bundle's resource folder, then the folder of the legal
// module's own resources, then the main bundle's folder. None there stops the program with
// "unable to find bundle named TorvLegal_TorvLegal".
const sys::Bundle& legalResourceBundle();

// The first candidate folder that holds the bundle, opened with the user's language.
sys::Bundle locateResourceBundle(std::span<const std::filesystem::path> candidates);

} // namespace torvlegal
