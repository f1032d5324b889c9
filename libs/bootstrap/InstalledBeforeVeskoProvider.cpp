/*
 * Decides whether the user had the app before this device began keeping its records. After the
 * production check, a stored flag wins; failing that, the receipt's original version is compared
 * with the first build number recorded here, and lastly the age of the documents folder decides.
 * Flag and build number pass through one pair of stores that is brought back into agreement on
 * reading. Only an answer drawn from the receipt is stored, so a guess can give way once the
 * receipt becomes readable.
 */
#include "libs/bootstrap/InstalledBeforeVeskoProvider.hpp"

#include "libs/bootstrap/AppStoreReceipt.hpp"
#include "libs/foundation/FileHelpers.hpp"
#include "system/foundation/JSONDecoder.hpp"
#include "system/foundation/JSONEncoder.hpp"
#include "system/foundation/TimeZone.hpp"

#include <cmath>

namespace wrapton {
namespace {

using Sources = InstalledBeforeVeskoProvider::Sources;

// The keychain and the user defaults hold the same JSON value under one key; the keychain wins.
class TwoStores {
public:
    explicit TwoStores(Sources sources)
        : sources_(std::move(sources))
        , service_(sources_.bundle.bundleIdentifier().value_or("")) {}

    template <class Value>
    std::optional<Value> read(const std::string& key) {
        // Both copies are read even when the keychain has one, so that a differing, absent or
        // undecodable defaults copy is noticed and rewritten.
        const std::optional<Value> keychain = decoded<Value>(keychainData(key));
        const std::optional<Value> defaults = decoded<Value>(sources_.userDefaults.data(key));
        if (keychain) {
            if (defaults != keychain) {
                write(key, *keychain);
            }
            return keychain;
        }
        if (defaults) {
            write(key, *defaults);
        }
        return defaults;
    }

    template <class Value>
    void write(const std::string& key, const Value& value) {
        sys::Data data;
        try {
            data = sys::JSONEncoder().encode(value);
        } catch (...) {
            return;
        }
        sys::security::KeychainAttributes query;
        query.itemClass = sys::security::ItemClass::genericPassword;
        query.service = service_;
        query.account = key;
        sys::security::KeychainAttributes changes;
        changes.valueData = data;
        // An item is added only when there is none to update; the defaults are written whatever
        // the keychain answers.
        if (sources_.keychain->update(query, changes) == sys::security::status::itemNotFound) {
            sys::security::KeychainAttributes item = query;
            item.valueData = data;
            sources_.keychain->add(item);
        }
        sources_.userDefaults.set(data, key);
    }

private:
    std::optional<sys::Data> keychainData(const std::string& key) const {
        sys::security::KeychainAttributes query;
        query.itemClass = sys::security::ItemClass::genericPassword;
        query.service = service_;
        query.account = key;
        query.returnData = true;
        std::optional<sys::Data> data;
        if (sources_.keychain->copyMatching(query, data) != sys::security::status::success) {
            return std::nullopt;
        }
        return data;
    }

    // A value that does not decode counts as absent, so damaged bytes in one store give way to a
    // good copy in the other.
    template <class Value>
    static std::optional<Value> decoded(const std::optional<sys::Data>& data) {
        if (!data) {
            return std::nullopt;
        }
        try {
            return sys::JSONDecoder().decode<Value>(*data);
        } catch (...) {
            return std::nullopt;
        }
    }

    // Must stay declared before `service_`, whose initialiser reads the bundle from it.
    Sources sources_;
    std::string service_;
};

// Days since the epoch in the calendar's time zone.
long localDay(sys::Date date, const sys::TimeZone& timeZone) {
    // The offset is the one in force at `date`. 82800 s with an offset of 7200 gives 90000, day 1;
    // floor puts -3600 in day -1, where a bare cast would give 0.
    const double local = date.timeIntervalSince1970() + timeZone.secondsFromGMT(date);
    return static_cast<long>(std::floor(local / 86400.0));
}

// Once recorded, the number no longer follows the running build, so later updates compare against
// the same value.
std::string firstBuildNumber(const Sources& sources, TwoStores& stores) {
    if (auto stored = stores.read<std::string>(InstalledBeforeVeskoProvider::firstBuildNumberKey)) {
        return *stored;
    }
    // An installed app always has a build number; a bundle without one records the empty text.
    const std::string running = sources.bundle.infoString("CFBundleVersion").value_or("");
    stores.write(InstalledBeforeVeskoProvider::firstBuildNumberKey, running);
    return running;
}

bool installedBefore(const Sources& sources) {
    if (!isProductionEnvironment(sources.bundle)) {
        return false;
    }
    TwoStores stores(sources);
    if (auto stored = stores.read<bool>(InstalledBeforeVeskoProvider::flagKey)) {
        return *stored;
    }
    if (auto original = sources.originalApplicationVersion()) {
        // With "250" recorded first, an original version of "100" gives true and one of "250"
        // gives false.
        const bool flag = *original != firstBuildNumber(sources, stores);
        stores.write(InstalledBeforeVeskoProvider::flagKey, flag);
        return flag;
    }
    const auto documents = sources.documentsFolder();
    if (!documents) {
        return false;
    }
    const auto created = sources.creationDate(*documents);
    if (!created) {
        return false;
    }
    const sys::TimeZone timeZone{sources.timeProvider.calendar().timeZone};
    // A folder created on an earlier local day gives true, one created today false; the result is
    // not stored.
    return localDay(*created, timeZone) != localDay(sources.timeProvider.time(), timeZone);
}

} // namespace

Sources Sources::platform(const BootstrapPlatform& platform) {
    Sources sources;
    sources.bundle = platform.bundle;
    sources.keychain = platform.keychain;
    sources.userDefaults = platform.userDefaults;
    // Captures its own copy of the bundle, since the local `sources` is gone by the time this
    // runs.
    sources.originalApplicationVersion = [bundle = sources.bundle] {
        return wrapton::originalApplicationVersion(bundle);
    };
    sources.documentsFolder = [] { return tamblin::documentDirectoryURL(); };
    sources.creationDate = [](const std::filesystem::path& path) {
        return tamblin::creationDate(path);
    };
    return sources;
}

InstalledBeforeVeskoProvider InstalledBeforeVeskoProvider::live(Sources sources) {
    return InstalledBeforeVeskoProvider{[sources] { return installedBefore(sources); }};
}

} // namespace wrapton
