// The RSA key pair whose public half the backend hands the app for encrypting support mail: made
// once per data folder (the private half stays there, for reading the mail during development).
#pragma once

#include <filesystem>
#include <string>

namespace tools {

/// The public key (PEM) of "support-mail-key.pem" in `folder`, which is made when missing.
std::string supportMailPublicKey(const std::filesystem::path& folder);

} // namespace tools
