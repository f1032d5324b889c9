/*
 * Decides at each start whether this launch counts as an install or a version change, and if so
 * rewrites the stored record and tracks an event. The record lives in the keychain and in the
 * key-value store; reads go field by field, keychain first, so one copy can fill gaps in the
 * other. Start must come first, since the other methods need its dependencies. It moves legacy
 * records over, reads the old values, compares them with the running app, then stores the new
 * record before tracking. Each store has its own lock, held for a single read or write.
 */
#include "libs/analytics/Sources/Core/InstallManager.hpp"

#include "libs/analytics/Sources/Core/KeyedArchive.hpp"
#include "libs/analytics/Sources/Core/UserInfo.hpp"
#include "libs/storage/Storages/SecretsStorageError.hpp"
#include "system/foundation/JSONEncoder.hpp"
#include "system/runtime/Fatal.hpp"

namespace vesko {
namespace {

using tamblin::JSONValue;
using CreationType = torvportello::Portello::Id::CreationType;

// Matches the stored alternative exactly and converts nothing: an integer 5 asked for as double
// gives nullopt, the same answer as a missing key.
template <class T>
std::optional<T> member(const JSONValue::Object& values, const std::string& name) {
    const auto found = values.find(name);
    if (found == values.end()) {
        return std::nullopt;
    }
    if (const T* value = std::get_if<T>(&found->second.payload())) {
        return *value;
    }
    return std::nullopt;
}

// Accepts a timestamp stored either way: 1700000000 held as an integer comes back as 1700000000.0.
// Without the second lookup a whole-number install time would be lost.
std::optional<double> number(const JSONValue::Object& values, const std::string& name) {
    if (auto value = member<double>(values, name)) {
        return value;
    }
    if (auto value = member<std::int64_t>(values, name)) {
        return static_cast<double>(*value);
    }
    return std::nullopt;
}

// A legacy dictionary's three keys, each taken only with its own type.
StoredInformations fromLegacy(const JSONValue::Object& legacy) {
    // The bundle version stays empty here, since no legacy key supplies it.
    StoredInformations informations;
    informations.appVersion = member<std::string>(legacy, "Last-App-Version");
    informations.firstInstallTimestamp = number(legacy, "Install-Timestamp");
    informations.installedBeforeVesko = member<bool>(legacy, "Installed-Before-Vesko");
    return informations;
}

// Flattens the top level only. A value goes in under the first type that accepts it, and one that
// fits none of the four is left out, so later lookups see its key as missing.
JSONValue::Object fromPropertyList(const sys::PropertyListValue::Dictionary& dictionary) {
    JSONValue::Object values;
    for (const auto& [name, value] : dictionary) {
        if (auto text = value.as<std::string>()) {
            values.emplace(name, JSONValue::string(*text));
        } else if (auto flag = value.as<bool>()) {
            values.emplace(name, JSONValue::bool_(*flag));
        } else if (auto real = value.as<double>()) {
            values.emplace(name, JSONValue::double_(*real));
        } else if (auto whole = value.as<std::int64_t>()) {
            values.emplace(name, JSONValue::int_(*whole));
        }
    }
    return values;
}

// Chooses per field, not per record. The test asks whether the field is present, not whether it is
// true: a stored false in the first record wins over a true in the second. With an app version
// only in the second record and an install time only in the first, each is taken from where it
// exists.
template <class T, class U>
std::optional<T> firstOf(const std::optional<StoredInformations>& first,
                         const std::optional<StoredInformations>& second,
                         std::optional<T> StoredInformations::* field, U fallback) {
    if (first && *first.*field) {
        return *first.*field;
    }
    if (second && *second.*field) {
        return *second.*field;
    }
    return fallback;
}

} // namespace

const InstallManagerDependencies& InstallManagerImpl::dependencies() const {
    if (!unwrappedDependencies_) {
        sys::fatal("Call start before using the InstallManager");
    }
    return *unwrappedDependencies_;
}

// A failed keychain read and an absent record both come back as nullopt, so callers turn to the
// key-value copy in either case.
std::optional<StoredInformations> InstallManagerImpl::secretsStorageInformations() {
    const auto& deps = dependencies();
    const std::scoped_lock lock(ssLock_);
    try {
        return deps.secretsStorage->decodable(
            storages::SecretsStorageKey<StoredInformations>(storageKey));
    } catch (const storages::SecretsStorageError&) {
        return std::nullopt;
    }
}

void InstallManagerImpl::setSecretsStorageInformations(const StoredInformations& informations) {
    const auto& deps = dependencies();
    const std::scoped_lock lock(ssLock_);
    try {
        deps.secretsStorage->setEncodable(
            informations, storages::SecretsStorageKey<StoredInformations>(storageKey));
    } catch (const storages::SecretsStorageError&) {
        // the keychain refused the write: the key-value copy still holds the record
    }
}

std::optional<StoredInformations> InstallManagerImpl::kvStorageInformations() {
    const auto& deps = dependencies();
    const std::scoped_lock lock(kvLock_);
    return deps.kvStorage->decodable(storages::KVStorageKey<StoredInformations>(storageKey));
}

void InstallManagerImpl::setKVStorageInformations(const StoredInformations& informations) {
    const auto& deps = dependencies();
    const std::scoped_lock lock(kvLock_);
    try {
        // Encoding finishes before set is called, so when it throws the earlier entry remains
        // untouched.
        deps.kvStorage->set(sys::JSONEncoder().encode(informations),
                            storages::KVStorageKey<sys::Data>(storageKey));
    } catch (const sys::EncodingError&) {
        // nothing is stored
    }
}

std::optional<double> InstallManagerImpl::firstInstallTimestamp() {
    return firstOf(secretsStorageInformations(), kvStorageInformations(),
                   &StoredInformations::firstInstallTimestamp, std::optional<double>());
}

// The dereference always finds a value: firstOf returns a stored field only when it is present,
// and the fallback here holds false.
bool InstallManagerImpl::installedBeforeVesko() {
    return *firstOf(secretsStorageInformations(), kvStorageInformations(),
                    &StoredInformations::installedBeforeVesko, std::optional<bool>(false));
}

// Each store is migrated on its own, and only while it yields no record under the current key.
// Once a converted record can be read back, later starts skip the legacy entry, which is left in
// place.
void InstallManagerImpl::migrateLegacyInformations() {
    const auto& deps = dependencies();
    if (!kvStorageInformations()) {
        const auto legacy = deps.kvStorage->dictionary(
            storages::KVStorageKey<storages::KVStorage::Dictionary>(legacyStorageKey));
        if (legacy) {
            setKVStorageInformations(fromLegacy(fromPropertyList(*legacy)));
        }
    }
    if (!secretsStorageInformations()) {
        std::optional<sys::Data> bytes;
        try {
            bytes =
                deps.secretsStorage->data(storages::SecretsStorageKey<sys::Data>(legacyStorageKey));
        } catch (const storages::SecretsStorageError&) {
            bytes = std::nullopt;
        }
        if (bytes) {
            // The keychain's legacy entry is a keyed archive, unlike the key-value store's
            // property list, so it needs its own decoding. Bytes that do not unarchive leave the
            // keychain without a record.
            if (const auto legacy = unarchiveKeyedDictionary(*bytes)) {
                setSecretsStorageInformations(fromLegacy(*legacy));
            }
        }
    }
}

// Writes the same record to both stores, which also evens out any difference between them. A known
// first-install time is kept, for example 1600000000 across every update; the current time is used
// only when none was found.
void InstallManagerImpl::storeInformations(bool installedBefore,
                                           std::optional<double> firstInstall) {
    const auto& deps = dependencies();
    const double firstInstallTime = firstInstall.value_or(deps.now().timeIntervalSince1970());
    userinfo::updateUserInfo(*deps.secretsStorage,
                             {{"app_version", JSONValue::string(deps.currentAppVersion)},
                              {"bundle_version", JSONValue::string(deps.currentBundleVersion)},
                              {"installed_before_vesko", JSONValue::bool_(installedBefore)}});
    StoredInformations informations;
    informations.firstInstallTimestamp = firstInstallTime;
    informations.installedBeforeVesko = installedBefore;
    informations.appVersion = deps.currentAppVersion;
    informations.bundleVersion = deps.currentBundleVersion;
    setKVStorageInformations(informations);
    setSecretsStorageInformations(informations);
}

void InstallManagerImpl::start(InstallManagerDependencies newDependencies) {
    unwrappedDependencies_ = std::move(newDependencies);
    const auto& deps = *unwrappedDependencies_;
    // Must follow the assignment above, because the migration asks for the dependencies and would
    // end in a fatal error without them. It must also precede the reads below, so that they see
    // the converted records.
    migrateLegacyInformations();

    const auto legacyAppVersion =
        member<std::string>(userinfo::legacyUserInfo(*deps.secretsStorage), "app_version");
    // Each record is read once and reused, so all four choices below work from the same two
    // snapshots.
    const auto keychain = secretsStorageInformations();
    const auto kv = kvStorageInformations();
    const auto oldFirstInstall =
        firstOf(keychain, kv, &StoredInformations::firstInstallTimestamp, std::optional<double>());
    const auto oldAppVersion =
        firstOf(keychain, kv, &StoredInformations::appVersion, legacyAppVersion);
    const auto oldBundleVersion =
        firstOf(keychain, kv, &StoredInformations::bundleVersion, std::optional<std::string>());
    // The value passed in by the app counts only until one is stored; from then on the stored
    // answer wins, even if it is false.
    const bool installedBefore = *firstOf(keychain, kv, &StoredInformations::installedBeforeVesko,
                                          std::optional<bool>(deps.installedBeforeVesko));

    const auto userDefaultsId = deps.idProvider->userDefaultsId();
    const auto keychainId = deps.idProvider->keychainId();
    const sys::UUID eventId;
    const double eventTime = sys::Date::now().timeIntervalSince1970();

    // With 2.0 stored, 2.0 running and both ids read from file, nothing is written or tracked. A
    // stored 1.9, no stored version, or one id not read from file goes on to the event. The bundle
    // version is not compared, so a change in it alone ends here and leaves the stored one as it
    // was.
    if (userDefaultsId.creation == CreationType::readFromFile &&
        keychainId.creation == CreationType::readFromFile && oldAppVersion &&
        *oldAppVersion == deps.currentAppVersion) {
        return;
    }
    InstallPayload payload;
    payload.installedBeforeVesko = installedBefore;
    payload.keychainStatus = keychainId.creation;
    payload.userdefaultStatus = userDefaultsId.creation;
    payload.oldBundleVersion = oldBundleVersion;
    payload.oldAppVersion = oldAppVersion;
    payload.newAppVersion = deps.currentAppVersion;
    payload.documentDirectoryCreationTimestamp =
        documentDirectoryCreationTimestamp(*deps.fileManager);
    payload.id = eventId;
    payload.timestamp = eventTime;

    // Passes on the old first-install time, so a version change does not reset it. From here the
    // stored version equals the running one, and the next start with both ids read from file
    // returns early.
    storeInformations(installedBefore, oldFirstInstall);
    deps.eventManager->trackInstall(payload);
}

// Uses the last folder in the list. The empty check has to come first, since back() on an empty
// list is undefined, and a failure while reading attributes gives nullopt so that the install
// event can still be sent without this time.
std::optional<double> documentDirectoryCreationTimestamp(const sys::FileManager& fileManager) {
    const auto folders = fileManager.urls(sys::SearchPathDirectory::documentDirectory);
    if (folders.empty()) {
        return std::nullopt;
    }
    try {
        const auto attributes = fileManager.attributesOfItem(folders.back());
        if (!attributes.creationDate) {
            return std::nullopt;
        }
        return attributes.creationDate->timeIntervalSince1970();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace vesko
