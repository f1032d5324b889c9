// The commands of the platform configuration tool: make the encrypted configuration the app
// ships from its readable source, and check a configuration file the way the app loads it.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>

namespace tools::platforms {

/// Writes the Base64 ciphertext of `source` to `output`, then checks it. A source that the
/// app's own loader would refuse is refused, so nothing is written that the app cannot read
/// back. 0 on success, 1 on any failure (said on `errors`).
int encryptConfiguration(const std::filesystem::path& source, const std::filesystem::path& output,
                         const std::string& key, std::ostream& report, std::ostream& errors);

/// Decrypts and decodes `file` as the app does. 0 when it loads, 1 otherwise (said on
/// `errors`); the scratch folder it loads from is removed in every case.
int checkConfiguration(const std::filesystem::path& file, const std::string& key,
                       std::ostream& report, std::ostream& errors);

} // namespace tools::platforms
