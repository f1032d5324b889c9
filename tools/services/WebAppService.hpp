// The web app's versioning file and bundles ("/webapp"). At start the demo web app's source
// (the seed folder "webapp") is packed into two bundles in the data folder's "webapp" folder,
// "demo-latest.zip" and "demo-freeze-1.zip", each with its own "js/build.js"; every zip archive
// of that folder is then a bundle, signed with an Ed25519 key made at start (its public key,
// Base64 of the DER SubjectPublicKeyInfo, goes into the app-side configuration). Which bundles
// the versioning file names comes from "versions.json" in the folder, written at the first
// start and editable:
//   {"latest": "<file>.zip", "freezes": [{"build_native": <app build>, "bundle": "<file>.zip"}]}
//   GET /webapp/versioning.json      {"latest": {"build_native": "latest", "build_url",
//                                    "signature"}, "freezes": [{"build_native", "build_url",
//                                    "signature"}]}
//   GET /webapp/bundles/<file>.zip   the bundle's bytes
#pragma once

#include "tools/services/ServiceMount.hpp"

#include <filesystem>
#include <map>
#include <string>

namespace tools {

class WebAppService {
public:
    /// Packs the demo of `demoSource` into `folder` (made when missing), then reads and signs
    /// the bundles of `folder`. Throws `std::runtime_error` for a versions file that is not
    /// one or names a bundle the folder lacks.
    WebAppService(const std::filesystem::path& folder, const std::filesystem::path& demoSource);

    ServiceMount mount(httplib::Server& server);

    /// Base64 of the DER SubjectPublicKeyInfo of the signing key.
    const std::string& publicKey() const { return publicKey_; }

    nlohmann::json versioningFile(const std::string& origin) const;

    static constexpr const char* versioningFilePath = "/webapp/versioning.json";

private:
    struct Bundle {
        std::string bytes;
        std::string signature; ///< Base64 of the Ed25519 signature of the bytes
    };

    std::map<std::string, Bundle> bundles_; ///< by file name
    nlohmann::json versions_;
    std::string publicKey_;
};

} // namespace tools
