/*
 * Checks how the provider decides whether the app was on the device before, using a made-up device
 * whose stores, receipt, folder date and clock the tests set. Each `Device::get` builds a new
 * provider over the same stores, so whatever carries over from one call to the next went through
 * the keychain or the user defaults. The tests follow the sources of an answer: the sandbox
 * receipt location, the stored flag, the receipt's version against the first recorded build, and
 * last the age of the documents folder. The count of receipt reads shows which source was reached.
 */
#include "libs/bootstrap/InstalledBeforeVeskoProvider.hpp"
#include "system/foundation/JSONEncoder.hpp"

#include <gtest/gtest.h>

namespace {

using wrapton::InstalledBeforeVeskoProvider;
using Sources = InstalledBeforeVeskoProvider::Sources;

constexpr const char* flagKey = InstalledBeforeVeskoProvider::flagKey;
constexpr const char* buildKey = InstalledBeforeVeskoProvider::firstBuildNumberKey;
constexpr double day = 24 * 3600;

// A bundle at build 42, an in-memory keychain and user defaults, a receipt and a documents
// folder the test sets.
struct Device {
    sys::security::KeychainStore keychain;
    sys::UserDefaults defaults = sys::UserDefaults::inMemory();
    // Empty stands for a receipt that yields no version, which sends the provider on to the
    // documents folder.
    std::optional<std::string> receiptVersion;
    std::optional<sys::Date> documentsCreated;
    std::optional<std::filesystem::path> receiptLocation = std::filesystem::path("/app/receipt");
    // A fixed clock, so folder ages are exact differences from this value.
    sys::Date now{700000000};
    int receiptReads = 0;

    // The sources hold `this` and a pointer to `keychain`, so they are good only while this device
    // lives. The provider is used up within the call, and fields changed between two calls take
    // effect in the second.
    bool get() {
        Sources sources;
        sources.bundle =
            sys::Bundle(sys::Bundle::InfoDictionary{{"CFBundleIdentifier", "com.velmora.app"},
                                                    {"CFBundleVersion", "42"}},
                        receiptLocation);
        sources.originalApplicationVersion = [this] {
            ++receiptReads;
            return receiptVersion;
        };
        sources.keychain = &keychain;
        // The tests read the provider's writes back through `defaults`, so this copy has to share
        // its storage with the member.
        sources.userDefaults = defaults;
        sources.documentsFolder = [] { return std::filesystem::path("/app/Documents"); };
        sources.creationDate = [this](const std::filesystem::path&) { return documentsCreated; };
        sources.timeProvider = torvchronel::TimeProvider{[this] { return now; },
                                                         [] { return torvchronel::Calendar{}; }};
        return InstalledBeforeVeskoProvider::live(sources).get();
    }

    template <class Value>
    void keep(const std::string& key, const Value& value, bool inKeychain, bool inDefaults) {
        // Values are kept as JSON, so the build "40" is stored with its quotes, while a flag is
        // the bare word true or false.
        const sys::Data data = sys::JSONEncoder().encode(value);
        if (inKeychain) {
            sys::security::KeychainAttributes item;
            item.itemClass = sys::security::ItemClass::genericPassword;
            // The same text as the bundle identifier in `get` and the service in `keychainText`;
            // the three have to change together, or seeded items and read-back miss each other.
            item.service = "com.velmora.app";
            item.account = key;
            item.valueData = data;
            keychain.add(item);
        }
        if (inDefaults) {
            defaults.set(data, key);
        }
    }
    std::optional<std::string> keychainText(const std::string& key) const {
        sys::security::KeychainAttributes query;
        query.itemClass = sys::security::ItemClass::genericPassword;
        query.service = "com.velmora.app";
        query.account = key;
        query.returnData = true;
        std::optional<sys::Data> data;
        keychain.copyMatching(query, data);
        // A query that finds nothing leaves `data` empty, which the tests see as `std::nullopt`,
        // distinct from an empty text.
        return data ? std::optional(std::string(data->begin(), data->end())) : std::nullopt;
    }
    std::optional<std::string> defaultsText(const std::string& key) const {
        const auto data = defaults.data(key);
        return data ? std::optional(std::string(data->begin(), data->end())) : std::nullopt;
    }
};

TEST(InstalledBeforeVesko, StoredAnswersAreReconciledWithTheKeychainWinning) {
    struct Case {
        std::string name;
        std::optional<bool> keychain;
        std::optional<bool> defaults;
        bool answer;
    };
    const std::vector<Case> cases = {
        {"keychain true, defaults false", true, false, true},
        {"only the defaults", std::nullopt, true, true},
        {"only the keychain", false, std::nullopt, false},
        {"both agree", true, true, true},
    };
    for (const Case& entry : cases) {
        Device device;
        if (entry.keychain) {
            device.keep(flagKey, *entry.keychain, true, false);
        }
        if (entry.defaults) {
            device.keep(flagKey, *entry.defaults, false, true);
        }
        // After one call both stores must hold the answer: a missing copy is filled in, and in the
        // first case the defaults' false is overwritten with true. The receipt stays unread
        // because a stored flag settles the matter.
        EXPECT_EQ(device.get(), entry.answer) << entry.name;
        const std::string stored = entry.answer ? "true" : "false";
        EXPECT_EQ(device.keychainText(flagKey), stored) << entry.name;
        EXPECT_EQ(device.defaultsText(flagKey), stored) << entry.name;
        EXPECT_EQ(device.receiptReads, 0) << entry.name;
    }
}

TEST(InstalledBeforeVesko, TestFlightInstallsAreNeverExistingUsers) {
    Device device;
    // The sandbox location outranks all else the test sets up: a stored true in both stores and a
    // receipt from build 1. No first build number is recorded either.
    device.receiptLocation = std::filesystem::path("/app/StoreKit/sandboxReceipt");
    device.keep(flagKey, true, true, true);
    device.receiptVersion = "1";
    EXPECT_FALSE(device.get());
    EXPECT_EQ(device.receiptReads, 0);
    EXPECT_EQ(device.defaultsText(buildKey), std::nullopt);
}

TEST(InstalledBeforeVesko, AReadableReceiptDecidesAndIsKept) {
    Device sameBuild;
    // No build was recorded yet, so the current one, 42, becomes the first. The receipt names the
    // same build, hence false.
    sameBuild.receiptVersion = "42";
    EXPECT_FALSE(sameBuild.get());
    EXPECT_EQ(sameBuild.keychainText(buildKey), "\"42\"");
    EXPECT_EQ(sameBuild.defaultsText(flagKey), "false");

    Device olderBuild;
    olderBuild.keep(buildKey, std::string("40"), true, true);
    olderBuild.receiptVersion = "40";
    EXPECT_FALSE(olderBuild.get()) << "first obtained in the first recorded build";

    Device existingUser;
    existingUser.keep(buildKey, std::string("40"), false, true);
    // 31 lies before the first recorded build, 40, so the app was there earlier and the answer is
    // true. The build was seeded in the defaults alone, which is enough.
    existingUser.receiptVersion = "31";
    EXPECT_TRUE(existingUser.get());
    EXPECT_EQ(existingUser.keychainText(flagKey), "true");
    // If the receipt were consulted again, it would now name a different build; the true stored by
    // the first call has to win.
    existingUser.receiptVersion = "42";
    EXPECT_TRUE(existingUser.get()) << "a decided install answers from the stores";
}

TEST(InstalledBeforeVesko, WithoutAReceiptTheDocumentsFolderAgeGuessesAndNothingIsKept) {
    Device device;
    // Three guesses on one device: 60 seconds old gives false, 2 * 86400 = 172800 seconds gives
    // true, no date gives false. The second could not differ from the first if the first had been
    // stored.
    device.documentsCreated = sys::Date{device.now.timeIntervalSinceReferenceDate - 60};
    EXPECT_FALSE(device.get());
    device.documentsCreated = sys::Date{device.now.timeIntervalSinceReferenceDate - 2 * day};
    EXPECT_TRUE(device.get());
    device.documentsCreated = std::nullopt;
    EXPECT_FALSE(device.get());
    EXPECT_EQ(device.receiptReads, 3) << "every call tries the receipt again";
    EXPECT_EQ(device.defaultsText(flagKey), std::nullopt);
    EXPECT_EQ(device.keychainText(flagKey), std::nullopt);
}

} // namespace
