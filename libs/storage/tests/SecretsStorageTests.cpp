/*
 * The tests exercise a storage that keeps data, text and encoded values as keychain items under a
 * service name. Most run it over a keychain in memory whose operations are recorded, so they can
 * check both the stored result and the writes that led to it. The storage looks for an item under
 * its current accessibility and can fall back to a legacy lookup, and reading data found that way
 * moves the item. Tests concerned only with queries or options use a keychain that fails the test
 * when it is reached.
 */
#include "libs/storage/Storages/SecretsStorage.hpp"

#include <gtest/gtest.h>

namespace {

namespace status = sys::security::status;
using storages::Keychain;
using storages::SecretsStorage;
using storages::SecretsStorageError;
using storages::SecretsStorageKey;
using storages::SecretsStorageOption;
using storages::SecretsStorageOptions;
using sys::security::Accessibility;
using sys::security::KeychainAttributes;
using sys::security::KeychainStore;

// Items put directly into the store and the storages under test must agree on this name, or the
// lookups would miss.
const std::string service = "com.velmora.app";

// A keychain over an in-memory store that records which operations the storage made.
class RecordingKeychain {
public:
    // Each closure performs the real operation on `store` first and then records its name, so
    // failed calls are recorded too. The closures hold a plain `this`, so this object must stay in
    // place for as long as a storage uses the keychain.
    Keychain keychain() {
        const Keychain live = Keychain::live(store);
        return Keychain{
            .itemDelete =
                [this, live](const auto& query) {
                    return record("delete", live.itemDelete(query));
                },
            .itemCopyMatching =
                [this, live](const auto& query, auto& result) {
                    return record("copy", live.itemCopyMatching(query, result));
                },
            .itemAdd =
                [this, live](const auto& attributes) {
                    return record("add", live.itemAdd(attributes));
                },
            .itemUpdate =
                [this, live](const auto& query, const auto& changes) {
                    return record("update", live.itemUpdate(query, changes));
                },
        };
    }

    // The value kept under `account` with exactly this accessibility, if any.
    std::optional<std::string> item(const std::string& account, Accessibility accessible) const {
        // This asks `store` directly, so a check made by a test leaves no "copy" in `calls`. The
        // status is ignored, so any failure looks like a missing item.
        std::optional<sys::Data> result;
        store.copyMatching(
            {.service = service, .account = account, .accessible = accessible, .returnData = true},
            result);
        return result ? std::optional(sys::stringFromData(*result)) : std::nullopt;
    }

    // Lookups are left out, so tests can state the expected writes without depending on how many
    // lookups came before them.
    std::vector<std::string> writes() const {
        std::vector<std::string> names;
        std::copy_if(calls.begin(), calls.end(), std::back_inserter(names),
                     [](const auto& name) { return name != "copy"; });
        return names;
    }

    // Public so that tests can plant items or lock the device without these steps being recorded
    // as calls of the storage.
    KeychainStore store;
    std::vector<std::string> calls;

private:
    // Passing the status through lets a closure wrap its call in one expression and still return
    // the true result.
    sys::security::Status record(const char* name, sys::security::Status code) {
        calls.emplace_back(name);
        return code;
    }
};

// For stores whose keychain a test does not reach.
Keychain unreachableKeychain() {
    // `ADD_FAILURE` marks the test as failed but does not stop it, so an error status is returned
    // as well and the storage does not take the call for a success.
    const auto reached = [] {
        ADD_FAILURE() << "the keychain was reached";
        return status::param;
    };
    return Keychain{
        .itemDelete = [reached](const auto&) { return reached(); },
        .itemCopyMatching = [reached](const auto&, auto&) { return reached(); },
        .itemAdd = [reached](const auto&) { return reached(); },
        .itemUpdate = [reached](const auto&, const auto&) { return reached(); },
    };
}

// An item stored under `legacy` has to end up under `current` when a storage with `options` reads
// its data.
struct LegacyCase {
    const char* what;
    SecretsStorageOptions options;
    Accessibility legacy;
    Accessibility current;
};

class LegacyItem : public testing::TestWithParam<LegacyCase> {};

// The path is: the current lookup misses, the legacy lookup finds the item, and reading the data
// moves it. Asking for a persistent reference uses the same fallback but must leave the item where
// it is.
TEST_P(LegacyItem, IsFoundByTheLegacyLookupAndMovedWhenItsDataIsRead) {
    const LegacyCase& legacy = GetParam();
    RecordingKeychain keychain;
    // The item goes straight into the store, not through the recording closures, so `writes()` is
    // still empty when it is checked below.
    ASSERT_EQ(keychain.store.add({.itemClass = sys::security::ItemClass::genericPassword,
                                  .service = service,
                                  .account = "token",
                                  .accessible = legacy.legacy,
                                  .valueData = sys::dataFromString("old")}),
              status::success);
    const SecretsStorage storage(service, legacy.options, keychain.keychain());
    const SecretsStorageKey<sys::Data> key("token");

    EXPECT_FALSE(storage.dataQuery("token", true).found);
    EXPECT_TRUE(storage.persistentReference(key));
    EXPECT_TRUE(keychain.writes().empty()) << "reading a reference writes nothing";

    // This read does the move: afterwards the same value is found under the current accessibility
    // and nothing is left under the legacy one.
    EXPECT_EQ(storage.data(key), sys::dataFromString("old"));
    EXPECT_EQ(keychain.item("token", legacy.current), "old");
    EXPECT_EQ(keychain.item("token", legacy.legacy), std::nullopt);
    EXPECT_TRUE(storage.dataQuery("token", true).found);

    storage.set(sys::dataFromString("new"), key);
    EXPECT_EQ(keychain.item("token", legacy.current), "new");
    EXPECT_EQ(storage.data(key), sys::dataFromString("new"));
}

INSTANTIATE_TEST_SUITE_P(Stores, LegacyItem,
                         testing::Values(LegacyCase{"no options",
                                                    {},
                                                    Accessibility::whenUnlocked,
                                                    Accessibility::afterFirstUnlock},
                                         LegacyCase{"this device only",
                                                    {SecretsStorageOption::thisDeviceOnly()},
                                                    Accessibility::whenUnlockedThisDeviceOnly,
                                                    Accessibility::afterFirstUnlockThisDeviceOnly}),
                         [](const auto& info) {
                             // GoogleTest allows no spaces in these names, so `what` cannot serve.
                             // Names must also be unique, so another case with options would need
                             // a name of its own.
                             return std::string(info.param.options.empty() ? "NoOptions"
                                                                           : "ThisDeviceOnly");
                         });

TEST(SecretsStorage, TheFirstWriteAddsAndTheSecondUpdates) {
    RecordingKeychain keychain;
    const SecretsStorage storage(service, {}, keychain.keychain());
    const SecretsStorageKey<std::string> key("user");

    storage.setString("first", key);
    storage.setString("second", key);

    // Only a write that finds no item adds one; the next changes it in place, with no delete
    // between them in which the value could be lost.
    EXPECT_EQ(keychain.writes(), (std::vector<std::string>{"add", "update"}));
    EXPECT_EQ(storage.string(key), "second");
    EXPECT_EQ(keychain.item("user", Accessibility::afterFirstUnlock), "second");
}

// `b` comes before `a` both here and in `encode`, so sorted output cannot come from the order of
// encoding.
struct Settings {
    int b = 0;
    std::string a;

    Settings(int b, std::string a)
        : b(b)
        , a(std::move(a)) {}
    explicit Settings(const sys::Decoder& decoder)
        : b(decoder.decode<int>("b"))
        , a(decoder.decode<std::string>("a")) {}

    void encode(sys::Encoder& encoder) const {
        encoder.encode("b", b);
        encoder.encode("a", a);
    }
};

TEST(SecretsStorage, EncodableValuesAreJSONWithSortedKeys) {
    RecordingKeychain keychain;
    const SecretsStorage storage(service, {}, keychain.keychain());
    const SecretsStorageKey<Settings> key("settings");

    storage.setEncodable(Settings(2, "x"), key);

    // The exact text matters: with sorted keys, equal values give equal stored bytes.
    EXPECT_EQ(keychain.item("settings", Accessibility::afterFirstUnlock), R"({"a":"x","b":2})");
    const auto decoded = storage.decodable(key);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->a, "x");
    EXPECT_EQ(decoded->b, 2);

    // The same account is written through a text key. Text that does not decode then reads as no
    // value instead of throwing.
    storage.setString("not json", key.stringKey());
    EXPECT_FALSE(storage.decodable(key));
}

TEST(SecretsStorage, TextMustBeUTF8) {
    RecordingKeychain keychain;
    const SecretsStorage storage(service, {}, keychain.keychain());
    const SecretsStorageKey<std::string> key("name");

    storage.setString("caf\xc3\xa9", key);
    EXPECT_EQ(storage.string(key), "caf\xc3\xa9");
    // The byte 0xc3 opens a two-byte sequence that is never completed, so the text is not valid
    // UTF-8. The write is dropped without an exception and the earlier value stays.
    storage.setString("bad \xc3", key);
    EXPECT_EQ(storage.string(key), "caf\xc3\xa9");

    // Raw data is stored without a text check, so the failure appears on reading: 0xff cannot
    // occur in UTF-8, and the text read gives nothing.
    storage.set(sys::Data{0xff, 0xfe}, key.dataKey());
    EXPECT_FALSE(storage.string(key));
}

// The second argument of `query` selects the current set when true and the legacy set when false.
// Without `thisDeviceOnly` the legacy query names no accessibility at all, while an access group
// appears in both queries.
TEST(SecretsStorage, QueriesNameTheAccessibilityOfTheirSet) {
    const struct {
        const char* what;
        SecretsStorageOptions options;
        std::optional<Accessibility> current;
        std::optional<Accessibility> legacy;
        std::optional<std::string> group;
    } cases[] = {
        {"no options", {}, Accessibility::afterFirstUnlock, std::nullopt, std::nullopt},
        {"this device only",
         {SecretsStorageOption::thisDeviceOnly()},
         Accessibility::afterFirstUnlockThisDeviceOnly,
         Accessibility::whenUnlockedThisDeviceOnly,
         std::nullopt},
        {"access group",
         {SecretsStorageOption::accessGroup("team.shared")},
         Accessibility::afterFirstUnlock,
         std::nullopt,
         "team.shared"},
    };
    for (const auto& expected : cases) {
        const SecretsStorage storage(service, expected.options, unreachableKeychain());
        const KeychainAttributes current = storage.query("key", true);
        const KeychainAttributes legacy = storage.query("key", false);
        EXPECT_EQ(current.itemClass, sys::security::ItemClass::genericPassword) << expected.what;
        EXPECT_EQ(current.service, service) << expected.what;
        EXPECT_EQ(current.account, "key") << expected.what;
        EXPECT_EQ(current.accessible, expected.current) << expected.what;
        EXPECT_EQ(legacy.accessible, expected.legacy) << expected.what;
        EXPECT_EQ(current.accessGroup, expected.group) << expected.what;
        EXPECT_EQ(legacy.accessGroup, expected.group) << expected.what;
    }
}

// Options are matched by case and not by their value, so a new access group replaces "old" while
// `thisDeviceOnly` is added beside it. `with` returns another storage and leaves `grouped`
// unchanged, as the second call still starts from it.
TEST(SecretsStorage, WithReplacesOptionsOfTheSameCaseOnly) {
    const SecretsStorage grouped(service, {SecretsStorageOption::accessGroup("old")},
                                 unreachableKeychain());

    EXPECT_EQ(grouped.with({SecretsStorageOption::thisDeviceOnly()}).options(),
              (SecretsStorageOptions{SecretsStorageOption::accessGroup("old"),
                                     SecretsStorageOption::thisDeviceOnly()}));
    EXPECT_EQ(grouped.with({SecretsStorageOption::accessGroup("new")}).options(),
              (SecretsStorageOptions{SecretsStorageOption::accessGroup("new")}));
    EXPECT_EQ(grouped.with({}).service(), service);
}

// The line appears twice because the current and the legacy lookup each report their miss.
TEST(SecretsStorage, AMissingKeyReadsAsNothingAfterOneLinePerLookup) {
    RecordingKeychain keychain;
    const SecretsStorage storage(service, {}, keychain.keychain());

    testing::internal::CaptureStdout();
    EXPECT_EQ(storage.data(SecretsStorageKey<sys::Data>("absent")), std::nullopt);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "SecretsStorage, item for key absent not found\nSecretsStorage, item for key absent "
              "not found\n");

    // Removing an absent key is not an error, and both deletes are attempted even though the first
    // finds nothing.
    EXPECT_NO_THROW(storage.removeValue(SecretsStorageKey<sys::Data>("absent")));
    EXPECT_EQ(keychain.writes(), (std::vector<std::string>{"delete", "delete"}));
}

TEST(SecretsStorage, RemoveDeletesCurrentAndLegacyItems) {
    RecordingKeychain keychain;
    const SecretsStorage storage(service, {SecretsStorageOption::thisDeviceOnly()},
                                 keychain.keychain());
    storage.setString("value", SecretsStorageKey<std::string>("gone"));
    // In the system keychain, service, account and access group identify a generic password and
    // accessibility does not, so the other group lets this item stand beside the one just written.
    // The storage has no access group option, so its queries name none.
    keychain.store.add({.itemClass = sys::security::ItemClass::genericPassword,
                        .service = service,
                        .account = "gone",
                        .accessGroup = "other",
                        .accessible = Accessibility::whenUnlockedThisDeviceOnly});

    storage.removeValue(SecretsStorageKey<std::string>("gone"));

    EXPECT_FALSE(storage.dataQuery("gone", true).found);
    EXPECT_FALSE(storage.dataQuery("gone", false).found);
}

// A locked device must not look like a missing key, or a caller might create a new value over one
// that still exists.
TEST(SecretsStorage, KeychainFailuresAreErrorsNotMissingItems) {
    RecordingKeychain keychain;
    const SecretsStorage storage(service, {}, keychain.keychain());
    const SecretsStorageKey<std::string> key("id");
    storage.setString("kept", key);

    keychain.store.setDeviceLocked(true);
    try {
        storage.string(key);
        // Reached only when the read returns instead of throwing.
        ADD_FAILURE() << "a locked keychain read as a value or as nothing";
    } catch (const SecretsStorageError& error) {
        EXPECT_STREQ(error.what(), "Keychain query failed");
        EXPECT_EQ(error.status(), status::interactionNotAllowed);
    }
    EXPECT_THROW(storage.setString("replacement", key), SecretsStorageError);

    // After unlocking, the first value is still there, so the refused write changed nothing.
    keychain.store.setDeviceLocked(false);
    EXPECT_EQ(storage.string(key), "kept");
}

TEST(SecretsStorage, AWriteThatStoresNothingFails) {
    Keychain lost = unreachableKeychain();
    // Lookups succeed, which sends `set` to the update, and that answers that no item exists. A
    // direct `add` is told that the item is a duplicate. In both cases nothing was stored, so the
    // caller must get an exception.
    lost.itemCopyMatching = [](const auto&, auto& result) {
        result = sys::Data{1};
        return status::success;
    };
    lost.itemUpdate = [](const auto&, const auto&) { return status::itemNotFound; };
    lost.itemAdd = [](const auto&) { return status::duplicateItem; };
    const SecretsStorage storage(service, {}, lost);

    EXPECT_THROW(storage.set(sys::Data{2}, SecretsStorageKey<sys::Data>("k")), SecretsStorageError);
    EXPECT_THROW(storage.add(sys::Data{2}, "k"), SecretsStorageError);
}

// The bundle identifier becomes the service name, so a bundle without one stops the program in the
// constructor instead of storing items under a made-up name.
TEST(SecretsStorageDeathTest, ABundleWithoutIdentifierStopsTheProgram) {
    const qbundle::QBundle bundle(sys::Bundle(std::nullopt, std::nullopt), false);
    EXPECT_DEATH(SecretsStorage(bundle, {}, unreachableKeychain()),
                 "Plist should contain a bundle identifier");
}

// The unreachable keychain also shows that building a storage makes no keychain call.
TEST(SecretsStorage, TakesItsServiceFromTheBundle) {
    const qbundle::QBundle bundle(
        sys::Bundle(sys::Bundle::InfoDictionary{{"CFBundleIdentifier", service}}, std::nullopt),
        false);
    EXPECT_EQ(SecretsStorage(bundle, {}, unreachableKeychain()).service(), service);
}

} // namespace
