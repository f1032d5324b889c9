/*
 * Maps the versioning file between JSON and its types and picks the build for an app build number.
 * Decoding is strict: a missing key, an unusable URL or a wrong "latest" tag throws, and one bad
 * freeze fails the whole file. Selection then works on complete entries and has no failure of its
 * own.
 */
#include "libs/webapp/Implementation/Download/VersioningFile.hpp"

#include "system/foundation/JSONDecoder.hpp"

namespace wirelet {
namespace {

sys::URL decodedURL(const sys::Decoder& decoder, std::string_view key) {
    const auto text = decoder.decode<std::string>(key);
    if (auto url = sys::URL::fromString(text)) {
        return *url;
    }
    // Raised through the decoder, so a bad URL surfaces as a decoding error like any other
    // malformed field.
    throw decoder.dataCorrupted("Invalid URL string.");
}

} // namespace

VersioningFile::LatestVersion::LatestVersion(const sys::Decoder& decoder)
    : webAppUrl(decodedURL(decoder, "build_url"))
    , signature(decoder.decode<std::string>("signature")) {
    // The tag is checked and then dropped, as it has only one valid value; encode() writes it back
    // as a constant.
    const auto buildNative = decoder.decode<std::string>("build_native");
    if (buildNative != "latest") {
        throw decoder.dataCorrupted("Expected 'latest' but found " + buildNative);
    }
}

void VersioningFile::LatestVersion::encode(sys::Encoder& encoder) const {
    encoder.encode("build_native", std::string("latest"));
    encoder.encode("build_url", webAppUrl.absoluteString());
    encoder.encode("signature", signature);
}

VersioningFile::Freeze::Freeze(const sys::Decoder& decoder)
    : nativeBuildNumber(decoder.decode<std::int64_t>("build_native"))
    , webAppUrl(decodedURL(decoder, "build_url"))
    , signature(decoder.decode<std::string>("signature")) {}

void VersioningFile::Freeze::encode(sys::Encoder& encoder) const {
    encoder.encode("build_native", nativeBuildNumber);
    encoder.encode("build_url", webAppUrl.absoluteString());
    encoder.encode("signature", signature);
}

VersioningFile::VersioningFile(const sys::Decoder& decoder)
    : latestVersion(decoder.decode<LatestVersion>("latest"))
    , freezeVersions(decoder.decode<std::vector<Freeze>>("freezes")) {}

void VersioningFile::encode(sys::Encoder& encoder) const {
    encoder.encode("latest", latestVersion);
    encoder.encode("freezes", freezeVersions);
}

VersioningFile VersioningFile::decoded(const sys::Data& body) {
    return sys::JSONDecoder().decode<VersioningFile>(body);
}

VersioningFile::Selection VersioningFile::selectWebAppBuild(std::int64_t appBuildNumber) const {
    const Freeze* selected = nullptr;
    for (const auto& freeze : freezeVersions) {
        // With freezes 100 and 200, app build 100 gets 100, 150 gets 200, and 201 gets the latest
        // build. The strict comparison in the second test keeps the earlier of two equal entries.
        if (freeze.nativeBuildNumber >= appBuildNumber &&
            (!selected || freeze.nativeBuildNumber < selected->nativeBuildNumber)) {
            selected = &freeze;
        }
    }
    if (selected) {
        return {selected->webAppUrl, selected->signature};
    }
    return {latestVersion.webAppUrl, latestVersion.signature};
}

} // namespace wirelet
