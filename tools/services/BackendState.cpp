/*
 * Keeps the backend's data in memory: settings documents, legal versions and experiments from the
 * seed, and the users and staff devices that calls add. The constructor checks the seed's shape
 * and throws on a bad one, so that later requests can read members without checking them again.
 * Users come into being on first use through `userLocked`, and `setupResponse` joins a user's
 * record with the seed data. The shared data is read and changed under `mutex_`; the helpers
 * `userLocked` and `assignedSegments` do not lock and rely on their caller holding it.
 */
#include "tools/services/BackendState.hpp"

#include "system/foundation/Hex.hpp"
#include "tools/services/DevelopmentKeys.hpp"

#include <openssl/evp.h>
#include <stdexcept>

namespace tools {
namespace {

// The letters of generated user ids.
constexpr std::string_view userIdAlphabet = "0123456789abcdef";

// SHA-256 gives 32 bytes, so the text has 64 hex digits; callers cut it to the length they need.
std::string sha256Hex(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr);
    return sys::hexString(std::span<const std::uint8_t>(digest, length));
}

// Returns a reference into `seed`, valid only as long as `seed` is; the constructor copies what it
// keeps. The kind must match exactly, and a missing member and one of another kind raise the same
// error.
const nlohmann::json& member(const nlohmann::json& seed, const char* name,
                             nlohmann::json::value_t type) {
    if (!seed.is_object() || !seed.contains(name) || seed[name].type() != type) {
        throw std::runtime_error(std::string("The backend seed has no valid \"") + name + "\"");
    }
    return seed[name];
}

std::string legalText(const nlohmann::json& legal, const char* name) {
    return member(legal, name, nlohmann::json::value_t::string).get<std::string>();
}

/// The same segment for the same user and experiment every time: the position in the
/// segments' cumulative weights of a number drawn from the digest of both names.
int drawnSegment(const std::string& userId, const nlohmann::json& experiment) {
    // The experiment's name is part of the digest, so a user's place in one experiment does not
    // fix the place in another. Renaming an experiment therefore draws its users again.
    const auto digest = sha256Hex(userId + "/" + experiment["name"].get<std::string>());
    // Eight hex digits are 32 bits, and dividing by 2^32 gives a number from 0 up to but not
    // including 1: "80000000" becomes 0.5.
    const double draw =
        static_cast<double>(std::stoul(digest.substr(0, 8), nullptr, 16)) / 4294967296.0;
    // The weights need not add up to 1, since each is divided by their sum below; a segment
    // without a weight counts as 0.
    double total = 0;
    for (const auto& segment : experiment["segments"]) {
        total += segment.value("weight", 0.0);
    }
    double reached = 0;
    int index = 0;
    // With weights 1 and 3 the sum reaches 0.25 and then 1.0, so a draw of 0.1 gives segment 0 and
    // a draw of 0.5 gives segment 1. If all weights are 0, the divisor 1 avoids dividing by zero
    // and no draw is below the sum.
    for (const auto& segment : experiment["segments"]) {
        reached += segment.value("weight", 0.0) / (total > 0 ? total : 1);
        if (draw < reached) {
            return index;
        }
        ++index;
    }
    // Reached when the weights are all 0 or when rounding leaves the sum just under 1; the last
    // segment is taken then.
    return std::max(0, index - 1);
}

} // namespace

BackendState::BackendState(const nlohmann::json& seed, std::string encryptionPublicKey)
    : defaultSettings_(member(seed, "defaultSettings", nlohmann::json::value_t::object))
    , overrides_(member(seed, "overrides", nlohmann::json::value_t::object))
    , legal_(member(seed, "legal", nlohmann::json::value_t::object))
    , experiments_(member(seed, "experiments", nlohmann::json::value_t::array))
    , encryptionPublicKey_(std::move(encryptionPublicKey)) {
    // The texts are read here for the exception alone, so that a missing one stops the start and
    // not a later setup call.
    for (const char* name :
         {"termsOfServiceVersion", "termsOfServiceURL", "termsOfServiceEffectiveDate",
          "privacyPolicyVersion", "privacyPolicyURL"}) {
        legalText(legal_, name);
    }
    // `drawnSegment`, `assignedSegments` and `forceSegments` read the name and segments unchecked,
    // so an experiment without them must not get past this loop.
    for (const auto& experiment : experiments_) {
        if (!experiment.is_object() || !experiment.contains("name") ||
            !experiment["name"].is_string() || !experiment.contains("segments") ||
            !experiment["segments"].is_array() || experiment["segments"].empty()) {
            throw std::runtime_error("A backend seed experiment lacks its name or segments");
        }
        // the requests read "state" and each segment's "weight" as their kinds
        if (experiment.contains("state") && !experiment["state"].is_string()) {
            throw std::runtime_error("A backend seed experiment's state is not text");
        }
        for (const auto& segment : experiment["segments"]) {
            if (!segment.is_object() ||
                (segment.contains("weight") && !segment["weight"].is_number())) {
                throw std::runtime_error("A backend seed segment's weight is not a number");
            }
        }
    }
    // The list is optional, but if it is present it must be an array of texts.
    if (seed.contains("staffDevices")) {
        for (const auto& device : member(seed, "staffDevices", nlohmann::json::value_t::array)) {
            if (!device.is_string()) {
                throw std::runtime_error("A backend seed staff device is not a text");
            }
            devices_[device.get<std::string>()].staff = true;
        }
    }
}

// Changes just a key the default settings already have; an unknown key is ignored and not added. A
// change also alters `settingsHash`, so clients holding the earlier hash are sent to the documents
// again.
void BackendState::fillEmptyDefaultSetting(const std::string& key, const std::string& value) {
    const std::scoped_lock lock(mutex_);
    const auto found = defaultSettings_.find(key);
    if (found != defaultSettings_.end() && *found == "") {
        *found = value;
    }
}

std::string BackendState::settingsHash() const {
    const std::scoped_lock lock(mutex_);
    // JSON objects are dumped with sorted keys, so the same settings give the same hash whatever
    // order the seed lists them in. The first 16 hex digits serve as the hash.
    return sha256Hex(defaultSettings_.dump() + "\n" + overrides_.dump()).substr(0, 16);
}

// Returns a copy, so the caller can use the document after the lock is released.
std::optional<nlohmann::json> BackendState::document(const std::string& name) const {
    const std::scoped_lock lock(mutex_);
    if (name == "default") {
        return defaultSettings_;
    }
    if (name == "overrides") {
        return overrides_;
    }
    return std::nullopt;
}

nlohmann::json BackendState::experiments(bool all) const {
    const std::scoped_lock lock(mutex_);
    nlohmann::json listed = nlohmann::json::array();
    for (const auto& experiment : experiments_) {
        if (all || experiment.value("state", "") == "running") {
            listed.push_back(experiment);
        }
    }
    return listed;
}

// Call with `mutex_` held, and use the returned reference only while it is held, since
// `deleteUser` can remove the record.
BackendState::User& BackendState::userLocked(const std::string& userKey) {
    auto found = users_.find(userKey);
    if (found == users_.end()) {
        User made;
        // The random id, not the key the client sends, feeds the segment draw and the identity
        // token, so both stay the same until the user is deleted.
        made.id = "user-" + randomText(20, userIdAlphabet);
        found = users_.emplace(userKey, std::move(made)).first;
    }
    return found->second;
}

// Unlike `userLocked`, this does not create an unknown user, and it returns a copy.
std::optional<BackendState::User> BackendState::user(const std::string& userKey) const {
    const std::scoped_lock lock(mutex_);
    const auto found = users_.find(userKey);
    return found == users_.end() ? std::nullopt : std::optional(found->second);
}

nlohmann::json BackendState::assignedSegments(const User& user) const {
    nlohmann::json segments = nlohmann::json::object();
    for (const auto& experiment : experiments_) {
        const auto name = experiment["name"].get<std::string>();
        // A forced segment comes first: it applies even if the experiment is not running or the
        // user is excluded. Otherwise a user who is not excluded gets the drawn segment of each
        // running experiment, and the remaining experiments are left out. Call with `mutex_` held.
        if (const auto forced = user.forcedSegments.find(name);
            forced != user.forcedSegments.end()) {
            segments[name] = forced->second;
        } else if (!user.excludedFromSegmentation && experiment.value("state", "") == "running") {
            segments[name] = drawnSegment(user.id, experiment);
        }
    }
    return segments;
}

nlohmann::json BackendState::setupResponse(const std::string& userKey,
                                           const std::optional<std::string>& lastSettingsHash,
                                           const std::string& documentsOrigin, bool isStaff) {
    // `settingsHash` takes the lock itself, so it has to run before the lock below is taken.
    const std::string hash = settingsHash();
    const std::scoped_lock lock(mutex_);
    const User& user = userLocked(userKey);
    const auto termsVersion = legalText(legal_, "termsOfServiceVersion");
    const auto privacyVersion = legalText(legal_, "privacyPolicyVersion");
    const nlohmann::json settings{
        {"__terms_of_service_version__", termsVersion},
        {"__terms_of_service_url__", legalText(legal_, "termsOfServiceURL")},
        {"__terms_of_service_effective_date__", legalText(legal_, "termsOfServiceEffectiveDate")},
        {"__privacy_policy_version__", privacyVersion},
        {"__privacy_policy_url__", legalText(legal_, "privacyPolicyURL")},
        {"__is_testflight__", false},
        {"__is_baseline__", false},
        {"__experiments__", assignedSegments(user)},
        {"__encryption_algorithm__", "RSA2048PKCS1"}, // the support client's RSA-2048 PKCS#1 v1.5
        {"__encryption_key_id__", sha256Hex(encryptionPublicKey_).substr(0, 12)},
        {"__encryption_public_key__", encryptionPublicKey_},
        {"__identity__", {{"token", sha256Hex("identity/" + user.id)}}},
        {"is_vorbin_device", isStaff},
    };
    nlohmann::json me{{"unique_id", user.id},
                      {"privacy_notice", nlohmann::json::object()},
                      {"terms_of_service", nlohmann::json::object()}};
    // The member is left out, not set to null, for a user who has acknowledged no version; the
    // terms below work the same way.
    if (user.acknowledgedPrivacyVersion) {
        me["privacy_notice"]["last_acknowledged_version"] = *user.acknowledgedPrivacyVersion;
    }
    if (user.acceptedTermsVersion) {
        me["terms_of_service"]["last_accepted_version"] = *user.acceptedTermsVersion;
    }
    // A notification needs an earlier acceptance of a different version. With current terms "3", a
    // user who accepted "2" is notified, while one who accepted "3" or nothing is not.
    nlohmann::json response{
        {"settings", settings},
        {"me", me},
        {"legal_notifications",
         {{"to_notify_privacy_policy",
           user.acknowledgedPrivacyVersion && *user.acknowledgedPrivacyVersion != privacyVersion},
          {"to_notify_terms_of_service",
           user.acceptedTermsVersion && *user.acceptedTermsVersion != termsVersion}}},
        {"settings_hash", hash},
    };
    // A missing hash differs from every hash, so a client that sends none gets the addresses; one
    // that sends the current hash is spared the download.
    if (lastSettingsHash != hash) {
        response["default_settings_url"] = documentsOrigin + "/default.json";
        response["overrides_url"] = documentsOrigin + "/overrides.json";
    }
    return response;
}

bool BackendState::forceSegments(const std::string& userKey,
                                 const std::map<std::string, int>& segments) {
    const std::scoped_lock lock(mutex_);
    // The first pass only checks, so a bad entry returns false before the user is created or
    // changed. With two segments the valid indexes are 0 and 1.
    for (const auto& [name, index] : segments) {
        const auto experiment =
            std::find_if(experiments_.begin(), experiments_.end(),
                         [&](const nlohmann::json& entry) { return entry["name"] == name; });
        if (experiment == experiments_.end() || index < 0 ||
            index >= static_cast<int>((*experiment)["segments"].size())) {
            return false;
        }
    }
    auto& user = userLocked(userKey);
    // Adds to the segments forced earlier: experiments not named in this call keep theirs.
    for (const auto& [name, index] : segments) {
        user.forcedSegments[name] = index;
    }
    return true;
}

void BackendState::setExcludedFromSegmentation(const std::string& userKey, bool excluded) {
    const std::scoped_lock lock(mutex_);
    auto& user = userLocked(userKey);
    user.excludedFromSegmentation = excluded;
    // Ending the exclusion also drops the forced segments, so the user returns to the drawn ones;
    // starting it leaves them in force.
    if (!excluded) {
        user.forcedSegments.clear();
    }
}

// Passing no version clears the acceptance, which also ends the notification about outdated terms.
void BackendState::acceptTerms(const std::string& userKey, std::optional<std::string> version) {
    const std::scoped_lock lock(mutex_);
    userLocked(userKey).acceptedTermsVersion = std::move(version);
}

void BackendState::acknowledgePrivacy(const std::string& userKey,
                                      std::optional<std::string> version) {
    const std::scoped_lock lock(mutex_);
    userLocked(userKey).acknowledgedPrivacyVersion = std::move(version);
}

void BackendState::outdateTerms(const std::string& userKey) {
    // "0" counts as an accepted version that differs from the current one, as long as the seed
    // does not itself use "0". The lock is taken in `acceptTerms`.
    acceptTerms(userKey, "0");
}

void BackendState::outdatePrivacy(const std::string& userKey) {
    acknowledgePrivacy(userKey, "0");
}

void BackendState::markStaffDevice(const std::string& deviceKey, bool staff) {
    const std::scoped_lock lock(mutex_);
    // Unmarking keeps the device's entry with the mark off, and for an unknown device it adds such
    // an entry.
    devices_[deviceKey].staff = staff;
}

bool BackendState::isStaffDevice(const std::string& deviceKey) const {
    const std::scoped_lock lock(mutex_);
    // Looks the key up without adding it, so asking about unknown devices does not make the map
    // grow.
    const auto found = devices_.find(deviceKey);
    return found != devices_.end() && found->second.staff;
}

void BackendState::deleteUser(const std::string& userKey) {
    const std::scoped_lock lock(mutex_);
    // An unknown key is ignored. The staff mark is kept apart in `devices_` and survives; the next
    // setup call with this key makes a user with a new id, whose drawn segments can differ.
    users_.erase(userKey);
}

} // namespace tools
