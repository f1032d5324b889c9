/*
 * Reads and writes a flat section of ten texts, of which only googleAppID and gcmSenderID are
 * required; the names in the coded form equal the field names.
 */
#include "platform/config/FirebaseConfig.hpp"

namespace tilvane {

// The parameters after the first two all have the same type and are given by position, so swapped
// arguments compile without complaint; a change of their order has to reach the callers too.
FirebaseConfig::FirebaseConfig(
    std::string googleAppID, std::string gcmSenderID, std::optional<std::string> apiKey,
    std::optional<std::string> bundleID, std::optional<std::string> clientID,
    std::optional<std::string> projectID, std::optional<std::string> databaseURL,
    std::optional<std::string> deepLinkURLScheme, std::optional<std::string> storageBucket,
    std::optional<std::string> appGroupID)
    : googleAppID(std::move(googleAppID))
    , gcmSenderID(std::move(gcmSenderID))
    , apiKey(std::move(apiKey))
    , bundleID(std::move(bundleID))
    , clientID(std::move(clientID))
    , projectID(std::move(projectID))
    , databaseURL(std::move(databaseURL))
    , deepLinkURLScheme(std::move(deepLinkURLScheme))
    , storageBucket(std::move(storageBucket))
    , appGroupID(std::move(appGroupID)) {}

// The first two members are required; the other eight may stay absent, which keeps a missing text
// distinct from an empty one.
FirebaseConfig::FirebaseConfig(const sys::Decoder& decoder)
    : googleAppID(decoder.decode<std::string>("googleAppID"))
    , gcmSenderID(decoder.decode<std::string>("gcmSenderID"))
    , apiKey(decoder.decodeIfPresent<std::string>("apiKey"))
    , bundleID(decoder.decodeIfPresent<std::string>("bundleID"))
    , clientID(decoder.decodeIfPresent<std::string>("clientID"))
    , projectID(decoder.decodeIfPresent<std::string>("projectID"))
    , databaseURL(decoder.decodeIfPresent<std::string>("databaseURL"))
    , deepLinkURLScheme(decoder.decodeIfPresent<std::string>("deepLinkURLScheme"))
    , storageBucket(decoder.decodeIfPresent<std::string>("storageBucket"))
    , appGroupID(decoder.decodeIfPresent<std::string>("appGroupID")) {}

// The names repeat those of the decoding constructor and must change together with them, or a
// written section would not read back.
void FirebaseConfig::encode(sys::Encoder& encoder) const {
    encoder.encode("googleAppID", googleAppID);
    encoder.encode("gcmSenderID", gcmSenderID);
    encoder.encode("apiKey", apiKey);
    encoder.encode("bundleID", bundleID);
    encoder.encode("clientID", clientID);
    encoder.encode("projectID", projectID);
    encoder.encode("databaseURL", databaseURL);
    encoder.encode("deepLinkURLScheme", deepLinkURLScheme);
    encoder.encode("storageBucket", storageBucket);
    encoder.encode("appGroupID", appGroupID);
}

} // namespace tilvane
