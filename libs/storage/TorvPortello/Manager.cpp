/*
 * Settles four stored identifiers from the key-value store, the keychain and a file, and serves
 * them together with the vendor, advertising and caller-supplied ones. `start` takes over legacy
 * values, reads the stores through `storedIds`, fills the in-memory table and then writes the
 * settled values back so that the stores agree. Reads go through `id` or `allIDs`, which combine
 * that table with fetchers called at the time of the read. Failed keychain reads leave flags and
 * entries in `provisional_`, and `writeBack` consults them before it touches a store.
 */
#include "libs/storage/TorvPortello/Manager.hpp"

#include "libs/foundation/MainThread.hpp"
#include "libs/storage/TorvPortello/LegacyInstallRecord.hpp"
#include "libs/storage/TorvPortello/PortelloError.hpp"
#include "system/foundation/UUID.hpp"
#include "system/foundation/Unicode.hpp"
#include "system/runtime/Fatal.hpp"

#include <mutex>

namespace torvportello::Portello {
namespace {

using storages::KVStorageKey;
using storages::SecretsStorage;
using storages::SecretsStorageKey;

constexpr const char* source = "TorvPortello/Manager";

// These texts are the keys under which earlier runs stored the identifiers. Renaming one makes its
// stored copy look missing, and the next start generates a new value unless a second store still
// holds one.
const KVStorageKey<std::string> userDefaultsIdKey("Portello_UserDefaults_Id");
const KVStorageKey<std::string> keychainUserDefaultsIdKey("Portello_Keychain_UserDefaults_Id");
// The legacy name is used in two stores: this record is a dictionary that may hold "Client-ID",
// while the keychain item below is an archive that may hold "Unique-Device-ID".
const KVStorageKey<storages::KVStorage::Dictionary> legacyRecordKey("LegacyInstallManager");
const SecretsStorageKey<std::string> keychainIdSecret("Portello_Keychain_Id");
const SecretsStorageKey<std::string>
    keychainUserDefaultsIdSecret("Portello_Keychain_UserDefaults_Id");
const SecretsStorageKey<sys::Data> legacyRecordSecret("LegacyInstallManager");
const SecretsStorageKey<std::string> notBackuppableSecret("not_backuppable_keychain_file_id");

// One keychain read: the text found, or a failure that is not a missing item.
struct SecretRead {
    std::optional<std::string> value;
    bool failed = false;
};

// The log line carries the item's key and the status, but not the identifier's value.
void reportKeychainFailure(const tamblin::Logger& logger, const char* doing, const std::string& key,
                           const storages::SecretsStorageError& error) {
    logger.error(std::string(doing) + " the keychain item \"" + key + "\" failed with status " +
                     std::to_string(error.status()) + "; the stored identifier is left as it is",
                 "portello");
}

// Keeps two empty results apart: {nullopt, false} means there is no item, {nullopt, true} means
// the store could not be read. Callers must look at `failed` before they treat an empty value as
// missing.
SecretRead readSecret(const SecretsStorage& storage, const SecretsStorageKey<std::string>& key,
                      const tamblin::Logger& logger) {
    try {
        return {storage.string(key), false};
    } catch (const storages::SecretsStorageError& error) {
        reportKeychainFailure(logger, "Reading", key.secretsStorageKey(), error);
        return {std::nullopt, true};
    }
}

void writeSecret(const SecretsStorage& storage, const SecretsStorageKey<std::string>& key,
                 const std::string& value, const tamblin::Logger& logger) {
    try {
        storage.setString(value, key);
    } catch (const storages::SecretsStorageError& error) {
        // The error ends here, so `start` goes on with the value in memory, and the next start
        // tries to write again.
        reportKeychainFailure(logger, "Writing", key.secretsStorageKey(), error);
    }
}

// A stored copy counts only when it can be an identifier: UTF-8 text, not empty, without
// control characters (it goes into request headers). Anything else is no copy.
std::optional<std::string> usable(std::optional<std::string> copy) {
    // The null test has to come first because the others dereference `copy`. An empty text and
    // "ab\n" are both turned down, the second for its control character.
    if (!copy || copy->empty() || !sys::unicode::isValidUtf8(*copy) ||
        sys::unicode::containsControlCharacter(*copy)) {
        return std::nullopt;
    }
    return copy;
}

// The value of an identifier that has no readable copy while one of its stores cannot be read:
// one per identifier for the whole process, shared by every manager and stored by none, so that
// the run shows one identity and the stored one comes back once the store can be read.
std::string provisionalValue(InternalIds which) {
    // The statics are shared by managers that may start on different threads, so the lookup, the
    // filling and the copy into the return value all happen under the lock.
    static std::mutex mutex;
    static std::map<InternalIds, std::string> values;
    const std::lock_guard lock(mutex);
    // `made` is true only on the first call for an identifier. That call fills the empty entry
    // with a UUID, and later calls find the entry and return the same text.
    auto [found, made] = values.try_emplace(which);
    if (made) {
        found->second = sys::UUID().uuidString();
    }
    return found->second;
}

// A stored identifier: the copy found, else a new value.
Id storedId(InternalIds which, const std::optional<std::string>& found) {
    // The creation type and the value both depend on `found`, so a value marked `readFromFile` is
    // one that really came from a store.
    return Id{found ? Id::CreationType::readFromFile : Id::CreationType::justGenerated,
              std::string(rawValue(which)), found ? *found : sys::UUID().uuidString(),
              std::string(humanReadableName(which))};
}

// The name serves as the display name too, since a caller's identifier has no other. For "IDFA"
// this matches `humanReadableName`.
Id fetchedId(const std::string& name, std::string value) {
    return Id{Id::CreationType::notApplicable, name, std::move(value), name};
}

// Takes over the identifiers of an older analytics installation where there are none yet.
void takeOverLegacyIds(PortelloDependencies& dependencies) {
    auto& kvstorage = dependencies.kvstorage;
    const bool hasUserDefaultsId = kvstorage.value(userDefaultsIdKey).has_value();
    const auto clientId = legacyText(kvstorage.dictionary(legacyRecordKey), "Client-ID");
    // An identifier already stored wins. With "Client-ID" A and nothing stored, A is written and
    // `storedIds` then reads it like any other copy; with B stored, B stays.
    if (clientId && !hasUserDefaultsId) {
        kvstorage.setValue(*clientId, userDefaultsIdKey);
    }

    const auto& secrets = dependencies.secretsStorage;
    std::optional<storages::KVStorage::Dictionary> record;
    try {
        // A missing archive and one that cannot be parsed both leave `record` empty, and
        // `legacyText` then finds no device identifier.
        if (const auto archive = secrets.data(legacyRecordSecret)) {
            record = unarchivedLegacyRecord(*archive);
        }
    } catch (const storages::SecretsStorageError& error) {
        reportKeychainFailure(dependencies.logger, "Reading", "LegacyInstallManager", error);
    }
    const SecretRead keychainId = readSecret(secrets, keychainIdSecret, dependencies.logger);
    const auto deviceId = legacyText(record, "Unique-Device-ID");
    // `failed` must be tested as well: when the keychain cannot be read, `value` is also empty,
    // and writing now could replace an identifier that is merely out of reach.
    if (deviceId && !keychainId.value && !keychainId.failed) {
        writeSecret(secrets, keychainIdSecret, *deviceId, dependencies.logger);
    }
}

} // namespace

void Manager::start(PortelloDependencies dependencies) {
    changes_.check("The identifier manager");
    // Names are compared with all six built-in ones, including the vendor identifier on a device
    // that supplies none. A custom "IDFA" stops the program before any dependency is kept; "idfa"
    // passes.
    for (const auto& [name, fetcher] : dependencies.customIdentifiers) {
        if (internalIdFromRawValue(name)) {
            sys::fatal("The user is providing some custom identifier which key matches with one "
                       "of the internal ids",
                       source);
        }
    }
    // The parameter is moved from here on, so later steps must use `unwrappedDependencies_`. From
    // this line `dependencies()` also stops refusing calls.
    unwrappedDependencies_.emplace(std::move(dependencies));
    // A separate copy, because `addIDFetcher` extends this map and leaves the dependencies as they
    // were given.
    customIdentifiers_ = unwrappedDependencies_->customIdentifiers;

    // Must come before `storedIds`. Otherwise new values would be generated and written back, and
    // the legacy ones would find their places taken on every later start.
    takeOverLegacyIds(*unwrappedDependencies_);
    std::map<std::string, Id> ids = storedIds();

    const auto& vendorProvider = *unwrappedDependencies_->identifierForVendorProvider;
    // The provider is asked once, on the main thread, and its answer is then served from the
    // table. Without an answer no entry is made.
    const auto vendor =
        tamblin::performOnMainThread([&] { return vendorProvider.identifierForVendor(); });
    if (vendor) {
        const auto name = std::string(rawValue(InternalIds::idForVendor));
        const Id vendorId{Id::CreationType::notApplicable, name, vendor->uuidString(),
                          std::string(humanReadableName(InternalIds::idForVendor))};
        // `emplace` leaves an existing entry alone and returns false, which is how a clash with a
        // stored identifier shows.
        if (!ids.emplace(name, vendorId).second) {
            sys::fatal("Torvane IDs should not overlap with Apple ones", source);
        }
    }
    for (const auto& [name, id] : ids) {
        internalIds_.cachedIDs.insert_or_assign(name, id);
    }
    // The fetch function lives in the manager's own table, so it never outlives the manager.
    internalIds_.notCachedIDs.insert_or_assign(
        std::string(rawValue(InternalIds::idfa)), [this]() -> std::optional<std::string> {
            // `this->` selects the member function; the bare name would mean the parameter of
            // `start`, which has been moved from. The captured pointer stays right because the
            // manager can be neither copied nor moved.
            return this->dependencies().idfaProvider->advertisingIdentifier().uuidString();
        });

    // The getters read `cachedIDs`, so the table must be filled first. All four entries are
    // needed, because `writeBack` looks them up with `at`, which throws for a missing name.
    writeBack(
        {{std::string(rawValue(InternalIds::userDefaultsId)), userDefaultsId()},
         {std::string(rawValue(InternalIds::keychainId)), keychainId()},
         {std::string(rawValue(InternalIds::keychainUserDefaultsId)), keychainUserDefaultsId()},
         {std::string(rawValue(InternalIds::notBackuppableKeychainFileId)),
          notBackuppableKeychainFileId()}});

    idfaTransparencyManager_.start(unwrappedDependencies_->trackingTransparencyManagerDependencies);
}

// Besides returning the four identifiers, this sets the unreadable flags and `provisional_`, so it
// has to run before `writeBack`.
std::map<std::string, Id> Manager::storedIds() {
    auto& dependencies = *unwrappedDependencies_;
    const auto& logger = dependencies.logger;
    std::map<std::string, Id> ids;
    // `unreadable`: a store of the identifier could not be read, so a missing copy may only be
    // out of reach; the identifier is then provisional unless another copy was found.
    auto add = [this, &ids](InternalIds which, const std::optional<std::string>& found,
                            bool unreadable) {
        Id id = storedId(which, found);
        if (!found && unreadable) {
            // Replaces the UUID that `storedId` has just made, but keeps its `justGenerated` mark.
            id.id = provisionalValue(which);
            provisional_.insert(which);
        }
        ids.emplace(std::string(rawValue(which)), std::move(id));
    };

    // The key-value store reports no read failure here, so a missing copy is simply missing and
    // this identifier never becomes provisional.
    add(InternalIds::userDefaultsId, usable(dependencies.kvstorage.value(userDefaultsIdKey)),
        false);

    const SecretRead keychain = readSecret(dependencies.secretsStorage, keychainIdSecret, logger);
    keychainUnreadable_ = keychain.failed;
    add(InternalIds::keychainId, usable(keychain.value), keychain.failed);

    const auto defaultsCopy = usable(dependencies.kvstorage.value(keychainUserDefaultsIdKey));
    const SecretRead keychainCopy =
        readSecret(dependencies.secretsStorage, keychainUserDefaultsIdSecret, logger);
    keychainCopyUnreadable_ = keychainCopy.failed;
    const auto keychainCopyValue = usable(keychainCopy.value);
    // The keychain copy wins. With A in the keychain and B in the defaults the result is A, and
    // `writeBack` then puts A in both. If the keychain read fails, the result is B and it is not
    // provisional.
    add(InternalIds::keychainUserDefaultsId, keychainCopyValue ? keychainCopyValue : defaultsCopy,
        keychainCopy.failed);

    const SecretRead notBackedUp =
        readSecret(dependencies.notBackedUpSecretsStorage, notBackuppableSecret, logger);
    notBackedUpUnreadable_ = notBackedUp.failed;
    std::optional<std::string> fileCopy;
    try {
        // An unreadable file raises an exception, which must not end `start`; the keychain copy or
        // a new value is used instead.
        fileCopy = usable(dependencies.fileManager->readNotBackuppableId());
    } catch (const std::exception&) {
        // No file copy.
    }
    const auto notBackedUpValue = usable(notBackedUp.value);
    // Only the keychain read decides whether the identifier can be provisional. If it fails and
    // the file holds F, F is used and the file is written again, while the keychain item is left
    // alone.
    add(InternalIds::notBackuppableKeychainFileId, notBackedUpValue ? notBackedUpValue : fileCopy,
        notBackedUp.failed);
    return ids;
}

// Writes every stored identifier into each of its stores, read or made, except into a store
// whose copy could not be read; a provisional identifier goes into none.
void Manager::writeBack(const std::map<std::string, Id>& ids) {
    auto& dependencies = *unwrappedDependencies_;
    const auto& logger = dependencies.logger;
    const auto value = [&ids](InternalIds which) {
        return ids.at(std::string(rawValue(which))).id;
    };

    dependencies.kvstorage.setValue(value(InternalIds::userDefaultsId), userDefaultsIdKey);
    // A provisional value stored here would pass for a genuine copy on the next start.
    if (!provisional_.contains(InternalIds::keychainUserDefaultsId)) {
        dependencies.kvstorage.setValue(value(InternalIds::keychainUserDefaultsId),
                                        keychainUserDefaultsIdKey);
    }
    // This flag is enough without a look at `provisional_`: the identifier has a single store, so
    // it is provisional exactly when that store's read failed.
    if (!keychainUnreadable_) {
        writeSecret(dependencies.secretsStorage, keychainIdSecret, value(InternalIds::keychainId),
                    logger);
    }
    // Even when the defaults supplied a value, the keychain item may hold a different one that
    // takes precedence, so it is not overwritten unseen.
    if (!keychainCopyUnreadable_) {
        writeSecret(dependencies.secretsStorage, keychainUserDefaultsIdSecret,
                    value(InternalIds::keychainUserDefaultsId), logger);
    }
    const std::string notBackuppable = value(InternalIds::notBackuppableKeychainFileId);
    if (!notBackedUpUnreadable_) {
        writeSecret(dependencies.notBackedUpSecretsStorage, notBackuppableSecret, notBackuppable,
                    logger);
    }
    // Only the file write may follow this return; a step for another identifier placed below it
    // would be skipped as well.
    if (provisional_.contains(InternalIds::notBackuppableKeychainFileId)) {
        return;
    }
    try {
        dependencies.fileManager->writeNotBackuppableId(notBackuppable);
    } catch (const std::exception&) {
        // The keychain copy is kept; the file is written again on the next start.
    }
}

const PortelloDependencies& Manager::dependencies() const {
    if (!unwrappedDependencies_) {
        sys::fatal("Should call start(dependencies:) before anything", source);
    }
    return *unwrappedDependencies_;
}

std::optional<Id> Manager::id(const std::string& named) const {
    // Called only for its check that `start` has run.
    dependencies();
    if (const auto cached = internalIds_.cachedIDs.find(named);
        cached != internalIds_.cachedIDs.end()) {
        return cached->second;
    }
    if (const auto fetched = internalIds_.notCachedIDs.find(named);
        fetched != internalIds_.notCachedIDs.end()) {
        // A fetcher that gives nothing does not end the search; the caller's identifiers are still
        // tried.
        if (auto value = fetched->second()) {
            return fetchedId(named, std::move(*value));
        }
    }
    if (const auto custom = customIdentifiers_.find(named); custom != customIdentifiers_.end()) {
        if (auto value = custom->second()) {
            return fetchedId(named, std::move(*value));
        }
    }
    return std::nullopt;
}

std::map<std::string, Id> Manager::allIDs() const {
    dependencies();
    // Works on a copy, so fetched values appear in the result without entering the table.
    std::map<std::string, Id> ids = internalIds_.cachedIDs;
    for (const auto& [name, fetch] : internalIds_.notCachedIDs) {
        if (auto value = fetch()) {
            if (!ids.emplace(name, fetchedId(name, std::move(*value))).second) {
                sys::fatal("cached and non cached id cannot overlap", source);
            }
        }
    }
    for (const auto& [name, fetch] : customIdentifiers_) {
        if (auto value = fetch()) {
            ids.insert_or_assign(name, fetchedId(name, std::move(*value)));
        }
    }
    return ids;
}

Id Manager::required(InternalIds which, const char* message) const {
    if (auto found = id(std::string(rawValue(which)))) {
        return std::move(*found);
    }
    // No return follows, so this relies on `sys::fatal` not coming back.
    sys::fatal(message, source);
}

Id Manager::userDefaultsId() const {
    return required(InternalIds::userDefaultsId, "There must always be a userdefaults_id");
}

Id Manager::keychainId() const {
    return required(InternalIds::keychainId, "There must always be a keychainId");
}

Id Manager::keychainUserDefaultsId() const {
    return required(InternalIds::keychainUserDefaultsId,
                    "There must always be a keychainUserDefaultsId");
}

Id Manager::idfa() const {
    return required(InternalIds::idfa, "There must always be an idfa");
}

std::optional<Id> Manager::idForVendor() const {
    return id(std::string(rawValue(InternalIds::idForVendor)));
}

Id Manager::notBackuppableKeychainFileId() const {
    return required(InternalIds::notBackuppableKeychainFileId,
                    "There must always be an not_backuppable_keychain_file_id");
}

void Manager::addIDFetcher(const std::string& name, IdFetcher fetcher) {
    changes_.check("The identifier manager");
    // Collecting the names runs the fetchers. A name counts as taken only while it has a value: if
    // the fetcher for "x" gives nothing now, adding "x" again replaces it.
    if (allIDs().contains(name)) {
        throw Error::idFetcherAlreadyAdded();
    }
    customIdentifiers_.insert_or_assign(name, std::move(fetcher));
}

IDFAAuthorizationStatus Manager::idfaAuthorizationStatus() const {
    return idfaTransparencyManager_.authorizationStatus();
}

void Manager::requestTrackingAuthorization(IDFATransparencyManager::Completion completion) {
    changes_.check("The identifier manager");
    idfaTransparencyManager_.requestTrackingAuthorization(std::move(completion));
}

} // namespace torvportello::Portello
