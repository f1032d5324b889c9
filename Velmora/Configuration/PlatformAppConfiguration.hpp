// The app configuration that the platform start-up decodes from the configuration file shipped
// with the app: a JSON object of the deployment's settings (service endpoints, ids and keys,
// video search phrases).
#pragma once

#include "system/foundation/Decoder.hpp"

#include <filesystem>

namespace velmora {

/// Read once, on first use, from "PlatformAppConfig.json" in the app's resources folder; an
/// empty object when the file is missing or not a JSON object (the reason goes to the standard
/// error stream, without the file's content).
const sys::JSONNode& platformAppConfiguration();

/// The JSON object in `file`; an empty object when there is none.
sys::JSONNode readAppConfiguration(const std::filesystem::path& file);

} // namespace velmora
