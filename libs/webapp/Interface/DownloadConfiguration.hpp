// Where and how the web app is obtained: the versioning file on the server, the entry page of
// the copy that ships inside the app, and the key that verifies downloaded bundles.
#pragma once

#include "system/foundation/URL.hpp"

#include <string>

namespace wirelet {

struct DownloadConfiguration {
    sys::URL versioningFileURL;
    // A file URL: the built-in copy's "index.html".
    sys::URL hardcodedWebAppURL;
    // Base64 text (60 characters) of the DER public-key structure of an Ed25519 key.
    std::string signaturePublicKey;
};

} // namespace wirelet
