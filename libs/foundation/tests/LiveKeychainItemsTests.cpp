/*
 * Runs the synchroniser through the adapter over a real keychain store object instead of a
 * hand-written double. The first tests add typed items to the store, synchronise, and check that
 * the mirror and the restored items match. The others call the adapter directly, to pin how
 * attribute dictionaries translate to the store's typed fields and which statuses come back when
 * they cannot.
 */
#include "libs/foundation/KeychainToUserDefaultsSynchronizer.hpp"
#include "libs/foundation/tests/SynchronizerRuns.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tamblin {
namespace {

using Attributes = KeychainItems::Attributes;
using sys::PropertyListValue;
using sys::security::Accessibility;
using sys::security::ItemClass;
using sys::security::KeychainAttributes;
using sys::security::KeychainStore;
namespace status = sys::security::status;

// Sets no access group, so the store supplies its default one, which the mirror check below
// expects.
KeychainAttributes genericPassword(std::string account, std::string secret,
                                   Accessibility accessible) {
    return {.itemClass = ItemClass::genericPassword,
            .service = "com.velmora.app",
            .account = std::move(account),
            .accessible = accessible,
            .valueData = sys::dataFromString(secret)};
}

// Asks for the data too, so comparing two snapshots also compares the secrets. The status is
// ignored: an empty store simply gives an empty list.
std::vector<KeychainAttributes> everyItem(const KeychainStore& store) {
    std::vector<KeychainAttributes> items;
    store.copyAllMatching({.returnData = true}, items);
    return items;
}

class LiveKeychainSynchronization : public testing::Test {
protected:
    // The adapter is made anew for each run but works on the same store, so tests can change or
    // inspect the store between runs.
    SynchronizationSuccess run() {
        return synchronizertests::synchronizeExpectingSuccess(KeychainToUserDefaultsSynchronizer(
            "0123456789abcdef0123456789abcdef", defaults, KeychainItems::live(store)));
    }
    Attributes mirror() const { return synchronizertests::mirrorIn(defaults); }

    KeychainStore store;
    sys::UserDefaults defaults = sys::UserDefaults::inMemory();
};

TEST_F(LiveKeychainSynchronization, ItemsAreMirroredEncryptedAndPutBackWithTheirIdentityAndData) {
    ASSERT_EQ(store.add(genericPassword("alpha", "s3cret", Accessibility::afterFirstUnlock)),
              status::success);
    ASSERT_EQ(store.add(genericPassword("beta", "b", Accessibility::whenUnlockedThisDeviceOnly)),
              status::success);
    // Snapshot of the untouched store, compared after mirroring and again after restoring.
    const auto original = everyItem(store);

    auto success = run();
    EXPECT_EQ(success.synchronizedItemsIdentifiers, (std::set<std::string>{"alpha", "beta"}));
    EXPECT_TRUE(success.warnings.empty());
    Attributes alpha = *mirror().at("alpha").as<Attributes>();
    // Takes the ciphertext out of this copy, so that the remaining attributes can be compared as a
    // whole below; an extra or missing one would fail.
    const auto ciphertext = alpha.extract(KeychainItems::kSecValueData).mapped().as<sys::Data>();
    ASSERT_TRUE(ciphertext);
    EXPECT_EQ(ciphertext->size(), 16u);
    EXPECT_NE(*ciphertext, sys::dataFromString("s3cret"));
    EXPECT_EQ(alpha, (Attributes{{"class", "genp"},
                                 {"svce", "com.velmora.app"},
                                 {"acct", "alpha"},
                                 {"agrp", KeychainStore::defaultAccessGroup},
                                 {"pdmn", "ck"}}));
    EXPECT_EQ(everyItem(store), original); // the team probe is gone again

    // A query with only a class removes both items, so the next run must rebuild them from the
    // mirror.
    ASSERT_EQ(store.remove({.itemClass = ItemClass::genericPassword}), status::success);
    success = run();
    EXPECT_EQ(success.synchronizedItemsIdentifiers, (std::set<std::string>{"alpha", "beta"}));
    // Equal snapshots mean that service, account, group, accessibility and data all survived the
    // trip, and that the order is the same.
    EXPECT_EQ(everyItem(store), original);
}

TEST_F(LiveKeychainSynchronization, ALockedDeviceIsAWarningAndTheMirrorStaysAsItWas) {
    ASSERT_EQ(store.add(genericPassword("alpha", "s3cret", Accessibility::whenUnlocked)),
              status::success);
    // The first run, while unlocked, fills the mirror that the locked run must not damage.
    run();
    const Attributes mirrored = mirror();
    ASSERT_TRUE(mirrored.contains("alpha"));

    // The item is readable only while unlocked, so from here on reading its class is refused.
    store.setDeviceLocked(true);
    const auto success = run();
    ASSERT_EQ(success.warnings.size(), 1u);
    EXPECT_EQ(success.warnings[0].message(),
              "[Warning] \u26A0\uFE0F Unexpected Keychain items retrieval status 'User interaction "
              "is not allowed.' for items with class 'genp'. Items weren't syncrhonized.");
    // A refused read must not be taken for an empty keychain, or the mirror would lose its
    // records. Alpha still counts as synchronised.
    EXPECT_EQ(mirror(), mirrored);
    EXPECT_EQ(success.synchronizedItemsIdentifiers, (std::set<std::string>{"alpha"}));
}

TEST(LiveKeychainItems, AccessibilitiesTravelUnderThePlatformsTexts) {
    KeychainStore store;
    const auto keychain = KeychainItems::live(store);
    const std::pair<Accessibility, const char*> cases[] = {
        {Accessibility::whenUnlocked, "ak"},
        {Accessibility::afterFirstUnlock, "ck"},
        {Accessibility::whenUnlockedThisDeviceOnly, "aku"},
        {Accessibility::afterFirstUnlockThisDeviceOnly, "cku"},
    };
    for (const auto& [accessibility, text] : cases) {
        // The account repeats the accessibility text, which gives each item its own identity and
        // lets the final loop check one attribute against the other.
        EXPECT_EQ(keychain.add({{"class", "genp"}, {"acct", text}, {"pdmn", text}}),
                  status::success);
        std::vector<KeychainAttributes> found;
        // Searches by the typed value, so a wrong translation on the way in finds nothing.
        EXPECT_EQ(store.copyAllMatching({.account = text, .accessible = accessibility}, found),
                  status::success)
            << text;
    }
    std::optional<std::vector<KeychainItems::Item>> items;
    ASSERT_EQ(keychain.copyAllItems("genp", items), status::success);
    ASSERT_EQ(items->size(), std::size(cases));
    for (const auto& item : *items) {
        // The way back: the store's typed value must turn into the text it was added with.
        EXPECT_EQ(item.at("pdmn"), item.at("acct"));
    }
}

TEST(LiveKeychainItems, WhatTheStoreCannotHoldIsAnUnsupportedParameter) {
    KeychainStore store;
    const auto keychain = KeychainItems::live(store);
    const Attributes query{{"class", "genp"}, {"acct", "alpha"}};
    // Each case spoils one attribute of a query that is otherwise accepted.
    const struct {
        const char* what;
        const char* key;
        PropertyListValue value;
    } cases[] = {
        {"another class", "class", "inet"},
        {"an attribute the store has no place for", "labl", "label"},
        {"an accessibility the store does not know", "pdmn", "dk"},
        {"an account that is not text", "acct", sys::Data{0x61}},
    };
    for (const auto& refused : cases) {
        Attributes attributes = query;
        // Replaces class or account, which the query already has, and adds the label or
        // accessibility, which it lacks.
        attributes.insert_or_assign(refused.key, refused.value);
        // Deletion is tried before the data is added, because data in a delete query is refused by
        // itself and would hide the reason under test.
        EXPECT_EQ(keychain.deleteItems(attributes), status::param) << refused.what;
        attributes.emplace("v_Data", sys::Data{1});
        EXPECT_EQ(keychain.add(attributes), status::param) << refused.what;
    }
    EXPECT_TRUE(everyItem(store).empty());

    Attributes withData = query;
    withData.emplace("v_Data", sys::Data{1});
    // The same attributes without a spoiled one are accepted, so the refusals above came from the
    // changed attribute.
    ASSERT_EQ(keychain.add(withData), status::success);
    EXPECT_EQ(keychain.deleteItems(withData), status::param) << "the store does not match on data";

    std::optional<std::vector<KeychainItems::Item>> items;
    // A class the adapter knows but finds empty gives not found, while an unknown class is a bad
    // parameter.
    EXPECT_EQ(keychain.copyAllItems("inet", items), status::itemNotFound);
    EXPECT_EQ(keychain.copyAllItems("nope", items), status::param);
    std::optional<Attributes> first;
    ASSERT_EQ(keychain.copyFirstAttributes(query, first), status::success);
    // The attribute lookup leaves out the secret, unlike an item read with its data.
    EXPECT_FALSE(first->contains("v_Data"));
    EXPECT_EQ(keychain.deleteItems(query), status::success);
}

} // namespace
} // namespace tamblin
