/*
 * Reads and writes the special settings as entries of a flat object, which they share with the
 * app's own settings. Decoding and encoding go through one table of key names, so a value written
 * here is read back from the same entries. The mock builds a value directly, without a decoder,
 * from placeholder texts and the caller's few choices.
 */
#include "libs/backend/Interface/SpecialSettings.hpp"

#include "libs/backend/Interface/URLText.hpp"

namespace kestrin::KestrinModels {
namespace {

namespace Keys {
// Both directions use these constants, so changing one changes reading and writing together, and
// documents stored under the old key would no longer decode.
constexpr const char* tosVersion = "__terms_of_service_version__";
constexpr const char* tosURL = "__terms_of_service_url__";
constexpr const char* tosEffectiveDate = "__terms_of_service_effective_date__";
constexpr const char* pnVersion = "__privacy_policy_version__";
constexpr const char* pnURL = "__privacy_policy_url__";
constexpr const char* isTestFlight = "__is_testflight__";
// The key is shorter than the name of its member, isBaselineUser.
constexpr const char* isBaseline = "__is_baseline__";
constexpr const char* experiments = "__experiments__";
constexpr const char* encryptionAlgorithm = "__encryption_algorithm__";
constexpr const char* encryptionKeyID = "__encryption_key_id__";
constexpr const char* encryptionPublicKey = "__encryption_public_key__";
// Taken from the class's public constant instead of being spelled again, so the two cannot drift
// apart.
constexpr const char* identity = SpecialSettings::identityKey;
// This key has no surrounding underscores, unlike the literal keys above, so an app setting of the
// same name would collide with it in the flat object.
constexpr const char* isVorbinDevice = "is_vorbin_device";
} // namespace Keys

} // namespace

// Every entry is required, and none has a fallback value. The two URLs go through decodeURL
// instead of a plain string decode. The members are initialised in the order of their declaration
// in the class, whatever the order of this list, and that decides which of several bad entries is
// reported.
SpecialSettings::SpecialSettings(const sys::Decoder& decoder)
    : tosVersion(decoder.decode<std::string>(Keys::tosVersion))
    , tosURL(decodeURL(decoder, Keys::tosURL))
    , tosEffectiveDateString(decoder.decode<std::string>(Keys::tosEffectiveDate))
    , pnVersion(decoder.decode<std::string>(Keys::pnVersion))
    , pnURL(decodeURL(decoder, Keys::pnURL))
    , isTestFlight(decoder.decode<bool>(Keys::isTestFlight))
    , isBaselineUser(decoder.decode<bool>(Keys::isBaseline))
    , experiments(decoder.decode<std::map<std::string, std::int64_t>>(Keys::experiments))
    , encryptionAlgorithm(decoder.decode<std::string>(Keys::encryptionAlgorithm))
    , encryptionKeyID(decoder.decode<std::string>(Keys::encryptionKeyID))
    , encryptionPublicKey(decoder.decode<std::string>(Keys::encryptionPublicKey))
    , identity(decoder.decode<UserIdentity>(Keys::identity))
    , isVorbinDevice(decoder.decode<bool>(Keys::isVorbinDevice)) {}

// Adds its entries to the encoder it is given without opening a nested object; Settings::encode
// relies on this to place them beside the app's keys. It must write each entry that the decoding
// constructor requires, or an encoded value could not be read back.
void SpecialSettings::encode(sys::Encoder& encoder) const {
    encoder.encode(Keys::tosVersion, tosVersion);
    encoder.encode(Keys::tosURL, tosURL);
    encoder.encode(Keys::tosEffectiveDate, tosEffectiveDateString);
    encoder.encode(Keys::pnVersion, pnVersion);
    encoder.encode(Keys::pnURL, pnURL);
    encoder.encode(Keys::isTestFlight, isTestFlight);
    encoder.encode(Keys::isBaseline, isBaselineUser);
    encoder.encode(Keys::experiments, experiments);
    encoder.encode(Keys::encryptionAlgorithm, encryptionAlgorithm);
    encoder.encode(Keys::encryptionKeyID, encryptionKeyID);
    encoder.encode(Keys::encryptionPublicKey, encryptionPublicKey);
    encoder.encode(Keys::identity, identity);
    encoder.encode(Keys::isVorbinDevice, isVorbinDevice);
}

// Only the two flags and the experiments come from the caller; the rest is fixed, so equal
// arguments give equal placeholder content.
SpecialSettings SpecialSettings::mock(bool isBaselineUser, bool isVorbinDevice,
                                      std::map<std::string, std::int64_t> experiments) {
    SpecialSettings settings;
    settings.tosVersion = "tosVersion";
    settings.tosURL = placeholderURL;
    // The date is held as text, here with an explicit UTC offset, and is not parsed in this code.
    settings.tosEffectiveDateString = "2021-01-01T12:00:00+00:00";
    settings.pnVersion = "pnVersion";
    settings.pnURL = placeholderURL;
    // Fixed to false, as the mock offers no parameter for it.
    settings.isTestFlight = false;
    settings.isBaselineUser = isBaselineUser;
    settings.experiments = std::move(experiments);
    settings.encryptionAlgorithm = "encryptionAlgorithm";
    settings.encryptionKeyID = "encryptionKeyID";
    settings.encryptionPublicKey = "encryptionPublicKey";
    settings.identity = UserIdentity("token");
    settings.isVorbinDevice = isVorbinDevice;
    return settings;
}

} // namespace kestrin::KestrinModels
