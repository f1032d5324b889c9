// What the local backend knows, in memory: the settings documents (default and overrides) with
// their hash, the legal documents' versions, the experiments, and one record per user (keyed
// by the app's user-defaults id): their id, the legal versions they accepted, their forced
// experiment segments and whether they are excluded from segmentation; and one record per
// device, keyed the same way, that says whether it is a staff device. Seeded from a JSON file:
//   {"defaultSettings": {…}, "overrides": {…}, "staffDevices": ["<user-defaults id>", …],
//    "legal": {"termsOfServiceVersion", "termsOfServiceURL", "termsOfServiceEffectiveDate",
//              "privacyPolicyVersion", "privacyPolicyURL"},
//    "experiments": [{"name", "description", "segments": [{"name", "weight"}], "state",
//                     "is_compatible"}]}
// Safe to use from several threads.
#pragma once

#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace tools {

class BackendState {
public:
    struct User {
        std::string id;
        std::optional<std::string> acceptedTermsVersion;
        std::optional<std::string> acknowledgedPrivacyVersion;
        std::map<std::string, int> forcedSegments;
        bool excludedFromSegmentation = false;
    };

    struct Device {
        bool staff = false;
    };

    /// Throws `std::runtime_error` naming what the seed lacks ("staffDevices" may be left out).
    BackendState(const nlohmann::json& seed, std::string encryptionPublicKey);

    /// The setup response for the user (made on first sight), with the document URLs under
    /// `documentsOrigin` unless `lastSettingsHash` is the current hash (the app's cached
    /// settings are current then). `isStaff` marks the device as the maker's.
    nlohmann::json setupResponse(const std::string& userKey,
                                 const std::optional<std::string>& lastSettingsHash,
                                 const std::string& documentsOrigin, bool isStaff);

    /// The default or the overrides document ("default", "overrides"), if it exists.
    std::optional<nlohmann::json> document(const std::string& name) const;
    /// Sets the default setting `key` to `value` when the seed leaves it an empty text, as for
    /// URLs of the services that are known only once they listen.
    void fillEmptyDefaultSetting(const std::string& key, const std::string& value);
    /// A digest of both documents: it changes whenever either does.
    std::string settingsHash() const;

    /// The experiments, all or only the running ones.
    nlohmann::json experiments(bool all) const;

    /// Changes to a user's record; each makes the record when it does not exist yet. The
    /// setters return false for a request that names no such experiment or segment.
    bool forceSegments(const std::string& userKey, const std::map<std::string, int>& segments);
    void setExcludedFromSegmentation(const std::string& userKey, bool excluded);
    void acceptTerms(const std::string& userKey, std::optional<std::string> version);
    void acknowledgePrivacy(const std::string& userKey, std::optional<std::string> version);
    /// Marks the user's acceptance as of an older version, so that the app asks again.
    void outdateTerms(const std::string& userKey);
    void outdatePrivacy(const std::string& userKey);
    void deleteUser(const std::string& userKey);

    std::optional<User> user(const std::string& userKey) const;

    /// Marks the device of that key as staff or not, making its record when there is none.
    void markStaffDevice(const std::string& deviceKey, bool staff);
    /// Whether the device of that key is marked as staff.
    bool isStaffDevice(const std::string& deviceKey) const;

private:
    User& userLocked(const std::string& userKey);
    nlohmann::json assignedSegments(const User& user) const;

    mutable std::mutex mutex_;
    nlohmann::json defaultSettings_;
    nlohmann::json overrides_;
    nlohmann::json legal_;
    nlohmann::json experiments_;
    std::string encryptionPublicKey_;
    std::map<std::string, User> users_;
    std::map<std::string, Device> devices_;
};

} // namespace tools
