/*
 * Moves the section's three required texts and two optional flags between the fields and their
 * coded members, under the same names in both directions.
 */
#include "platform/config/FacebookConfig.hpp"

namespace tilvane {

FacebookConfig::FacebookConfig(std::string appID, std::string clientToken, std::string displayName,
                               bool isAutoLogAppEventsEnabled, bool isAdvertiserIDCollectionEnabled)
    : appID(std::move(appID))
    , clientToken(std::move(clientToken))
    , displayName(std::move(displayName))
    , isAutoLogAppEventsEnabled(isAutoLogAppEventsEnabled)
    , isAdvertiserIDCollectionEnabled(isAdvertiserIDCollectionEnabled) {}

// A flag that is absent counts as true, while an explicit false is kept. Both constructors set the
// flags, so the defaults in the class never take effect, and a different default for decoding has
// to be set here.
FacebookConfig::FacebookConfig(const sys::Decoder& decoder)
    : appID(decoder.decode<std::string>("appID"))
    , clientToken(decoder.decode<std::string>("clientToken"))
    , displayName(decoder.decode<std::string>("displayName"))
    , isAutoLogAppEventsEnabled(
          decoder.decodeIfPresent<bool>("isAutoLogAppEventsEnabled").value_or(true))
    , isAdvertiserIDCollectionEnabled(
          decoder.decodeIfPresent<bool>("isAdvertiserIDCollectionEnabled").value_or(true)) {}

void FacebookConfig::encode(sys::Encoder& encoder) const {
    encoder.encode("appID", appID);
    encoder.encode("clientToken", clientToken);
    encoder.encode("displayName", displayName);
    encoder.encode("isAutoLogAppEventsEnabled", isAutoLogAppEventsEnabled);
    encoder.encode("isAdvertiserIDCollectionEnabled", isAdvertiserIDCollectionEnabled);
}

} // namespace tilvane
