// The versioning file of the web app: the latest build, and the builds frozen for older app
// builds, each a zip archive's URL and the Base64 of its Ed25519 signature.
//   {"latest": {"build_native": "latest", "build_url", "signature"},
//    "freezes": [{"build_native": <highest app build served>, "build_url", "signature"}]}
#pragma once

#include "system/foundation/Data.hpp"
#include "system/foundation/Decoder.hpp"
#include "system/foundation/Encoder.hpp"
#include "system/foundation/URL.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace wirelet {

struct VersioningFile {
    struct LatestVersion {
        sys::URL webAppUrl;
        std::string signature;

        /// Every key is required; a "build_native" other than "latest" fails with "Expected
        /// 'latest' but found " and the text.
        explicit LatestVersion(const sys::Decoder& decoder);
        LatestVersion(sys::URL url, std::string signature_)
            : webAppUrl(std::move(url))
            , signature(std::move(signature_)) {}
        void encode(sys::Encoder& encoder) const;
    };

    struct Freeze {
        std::int64_t nativeBuildNumber;
        sys::URL webAppUrl;
        std::string signature;

        explicit Freeze(const sys::Decoder& decoder);
        Freeze(std::int64_t buildNumber, sys::URL url, std::string signature_)
            : nativeBuildNumber(buildNumber)
            , webAppUrl(std::move(url))
            , signature(std::move(signature_)) {}
        void encode(sys::Encoder& encoder) const;
    };

    /// The build's URL and signature text that the versioning file picks for an app build.
    struct Selection {
        sys::URL webAppUrl;
        std::string signature;
    };

    LatestVersion latestVersion;
    std::vector<Freeze> freezeVersions;

    explicit VersioningFile(const sys::Decoder& decoder);
    VersioningFile(LatestVersion latest, std::vector<Freeze> freezes)
        : latestVersion(std::move(latest))
        , freezeVersions(std::move(freezes)) {}
    void encode(sys::Encoder& encoder) const;

    /// Throws the decoder's error for text that is not such a file.
    static VersioningFile decoded(const sys::Data& body);

    /// The freeze with the smallest number not below `appBuildNumber` (the first in the file
    /// among equals), else the latest build.
    Selection selectWebAppBuild(std::int64_t appBuildNumber) const;
};

} // namespace wirelet
