// The web app's versioning file and bundles ("/webapp"): every zip archive in the data folder's
// "webapp" folder is a bundle, signed at start with an Ed25519 key made at start (its public
// key, Base64 of the DER SubjectPublicKeyInfo, goes into the app-side configuration). A folder
// without bundles gets a placeholder bundle with an "index.html".
//   GET /webapp/versioning.json      {"latest": {"build_native": "latest", "build_url",
//                                    "signature"}, "freezes": [{"build_native", "build_url",
//                                    "signature"}]}: the latest bundle is the last by name; the
//                                    freezes come from "freezes.json" in the folder,
//                                    [{"build_native": <app build>, "bundle": "<file>.zip"}]
//   GET /webapp/bundles/<file>.zip   the bundle's bytes
#pragma once

#include "tools/services/ServiceMount.hpp"

#include <filesystem>
#include <map>
#include <string>

namespace tools {

class WebAppService {
public:
    /// Reads and signs the bundles of `folder` (made when missing). Throws
    /// `std::runtime_error` for a freezes file that names no bundle of the folder.
    explicit WebAppService(const std::filesystem::path& folder);

    ServiceMount mount(httplib::Server& server);

    /// Base64 of the DER SubjectPublicKeyInfo of the signing key.
    const std::string& publicKey() const { return publicKey_; }

    nlohmann::json versioningFile(const std::string& origin) const;

private:
    struct Bundle {
        std::string bytes;
        std::string signature; ///< Base64 of the Ed25519 signature of the bytes
    };

    std::map<std::string, Bundle> bundles_; ///< by file name, in name order
    nlohmann::json freezes_ = nlohmann::json::array();
    std::string publicKey_;
};

} // namespace tools
