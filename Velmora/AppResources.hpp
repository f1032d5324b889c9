// Where the app's shipped resources are.
#pragma once

#include <filesystem>

namespace velmora {

/// The folder named by the setting VELMORA_BUNDLE_DIR, else the resources/ folder of the source
/// tree the app was built from: the main bundle's folder.
std::filesystem::path appResourcesFolder();

} // namespace velmora
