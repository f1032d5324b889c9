/*
 * Runs the synchroniser between a keychain held in memory and user defaults held in memory. A run
 * copies keychain items into an encrypted mirror in the defaults and adds mirrored items the
 * keychain lacks. Tests seed either side, run, and inspect the reported identifiers, the warnings,
 * the mirror and the keychain. The two stores are the only state carried from one run to the next,
 * so losing a keychain or moving to another team is played out by changing one store between runs.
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
namespace status = sys::security::status;

// Exactly 32 characters, the length the synchroniser accepts; the wrong-length test drops the
// first one.
const std::string key32 = "0123456789abcdef0123456789abcdef";

// A keychain with the platform's rules for what the synchroniser does: an item's identity is its
// class, service, account and access group; a query matches items holding every attribute it
// sets; an item added without access group gets the app's, whose team prefix is "TEAM".
class TestKeychain {
public:
    // The functions are given by position: copy all items of a class, copy the first match's
    // attributes, add, delete. They capture this, so the keychain must outlive whatever holds the
    // result, and changes made through them show up in stored.
    KeychainItems items() {
        return KeychainItems{
            [this](const std::string& itemClass,
                   std::optional<std::vector<KeychainItems::Item>>& out) {
                std::vector<KeychainItems::Item> found;
                for (const auto& item : stored) {
                    if (classOf(item) == itemClass) {
                        found.push_back(item);
                    }
                }
                // No match is a status of its own and leaves out unset; an empty list is not
                // reported as success.
                if (found.empty()) {
                    return status::itemNotFound;
                }
                out = std::move(found);
                return status::success;
            },
            [this](const Attributes& query, std::optional<Attributes>& out) {
                for (const auto& item : stored) {
                    if (matches(item, query)) {
                        out = plain(item);
                        return status::success;
                    }
                }
                return status::itemNotFound;
            },
            [this](const Attributes& attributes) { return add(attributes); },
            [this](const Attributes& query) {
                // Deletes every match, not just the first, and reports not found when nothing was
                // removed.
                const auto removed =
                    std::erase_if(stored, [&](const auto& item) { return matches(item, query); });
                return removed > 0 ? status::success : status::itemNotFound;
            },
        };
    }

    sys::security::Status add(Attributes attributes) {
        // The default group is filled in before the identity check, so an item added without a
        // group collides with one already stored in the app's group. A group given by the caller
        // is kept.
        attributes.try_emplace(KeychainItems::kSecAttrAccessGroup, "TEAM.com.velmora.app");
        for (const auto& item : stored) {
            if (sameIdentity(plain(item), attributes)) {
                return status::duplicateItem;
            }
        }
        KeychainItems::Item item;
        for (const auto& [key, value] : attributes) {
            item.emplace(key, value);
        }
        stored.push_back(std::move(item));
        return status::success;
    }

    // Looks at the account alone and returns the first hit, so tests that use it need accounts
    // that are unique across classes and groups.
    std::optional<Attributes> find(const std::string& account) const {
        for (const auto& item : stored) {
            if (matches(item, {{KeychainItems::kSecAttrAccount, account}})) {
                return plain(item);
            }
        }
        return std::nullopt;
    }

    // Tests also push items here directly. That skips add, so such items get no default access
    // group and no duplicate check, and may hold opaque or missing values.
    std::vector<KeychainItems::Item> stored;

private:
    // Needs a class attribute holding text; items put into stored must have one.
    static std::string classOf(const KeychainItems::Item& item) {
        const auto& value = item.at(KeychainItems::kSecClass);
        return *std::get<PropertyListValue>(*value).as<std::string>();
    }
    // Reduces an item to the attributes a property list can hold. Missing and opaque values are
    // left out, so queries and identity checks do not see them.
    static Attributes plain(const KeychainItems::Item& item) {
        Attributes attributes;
        for (const auto& [key, value] : item) {
            if (value && std::holds_alternative<PropertyListValue>(*value)) {
                attributes.emplace(key, std::get<PropertyListValue>(*value));
            }
        }
        return attributes;
    }
    // An attribute the item lacks counts as a mismatch, and an empty query matches everything.
    static bool matches(const KeychainItems::Item& item, const Attributes& query) {
        const Attributes attributes = plain(item);
        for (const auto& [key, value] : query) {
            const auto found = attributes.find(key);
            if (found == attributes.end() || found->second != value) {
                return false;
            }
        }
        return true;
    }
    // Two items also agree on a key when both lack it; if just one has it they differ. An item
    // stored without a group is therefore distinct from one in the app's group.
    static bool sameIdentity(const Attributes& a, const Attributes& b) {
        for (const char* key : {KeychainItems::kSecClass, "svce", KeychainItems::kSecAttrAccount,
                                KeychainItems::kSecAttrAccessGroup}) {
            const auto inA = a.find(key);
            const auto inB = b.find(key);
            if ((inA == a.end()) != (inB == b.end()) ||
                (inA != a.end() && inA->second != inB->second)) {
                return false;
            }
        }
        return true;
    }
};

// Carries no access group, so tests that care about groups set one on the result.
KeychainItems::Item genericPassword(std::string account, std::string secret) {
    return {{KeychainItems::kSecClass, PropertyListValue(KeychainItems::kSecClassGenericPassword)},
            {KeychainItems::kSecAttrAccount, PropertyListValue(account)},
            {"svce", PropertyListValue("com.velmora.app")},
            {KeychainItems::kSecValueData, PropertyListValue(sys::dataFromString(secret))}};
}

class SynchronizerTest : public ::testing::Test {
protected:
    // Builds a new synchroniser for each call, so nothing but defaults and keychain can carry over
    // from an earlier run.
    SynchronizationSuccess run(const std::string& key = key32) {
        return synchronizertests::synchronizeExpectingSuccess(
            KeychainToUserDefaultsSynchronizer(key, defaults, keychain.items()));
    }
    Attributes mirror() const { return synchronizertests::mirrorIn(defaults); }
    // The identifier must be in the mirror and its entry must be a dictionary; a missing
    // identifier throws from at.
    Attributes record(const std::string& identifier) const {
        return *mirror().at(identifier).as<Attributes>();
    }
    static std::vector<std::string> messages(const SynchronizationSuccess& success) {
        std::vector<std::string> texts;
        for (const auto& warning : success.warnings) {
            texts.push_back(warning.message());
        }
        return texts;
    }

    sys::UserDefaults defaults = sys::UserDefaults::inMemory();
    TestKeychain keychain;
};

TEST_F(SynchronizerTest, EmptyKeychainWritesAnEmptyMirrorWithoutWarnings) {
    const auto success = run();
    EXPECT_TRUE(success.synchronizedItemsIdentifiers.empty());
    EXPECT_TRUE(success.warnings.empty());
    EXPECT_TRUE(mirror().empty());
    EXPECT_TRUE(keychain.stored.empty()); // the team probe is gone again
}

TEST_F(SynchronizerTest, ItemsAreMirroredEncryptedAndPutBackWhenTheKeychainLostThem) {
    keychain.stored.push_back(genericPassword("alpha", "s3cret"));
    keychain.stored.push_back(genericPassword("Portello_Keychain_Id", "device"));
    auto success = run();
    // The second account is left out of the synchronised set and of the mirror, though it is an
    // ordinary item in the keychain.
    EXPECT_EQ(success.synchronizedItemsIdentifiers, (std::set<std::string>{"alpha"}));
    EXPECT_FALSE(mirror().contains("Portello_Keychain_Id"));
    const Attributes alpha = record("alpha");
    EXPECT_EQ(alpha.at(KeychainItems::kSecClass), PropertyListValue("genp"));
    const auto ciphertext = alpha.at(KeychainItems::kSecValueData).as<sys::Data>();
    ASSERT_TRUE(ciphertext);
    // The six-byte secret is stored as 16 bytes, so its length does not show in the mirror.
    EXPECT_EQ(ciphertext->size(), 16u);
    EXPECT_NE(*ciphertext, sys::dataFromString("s3cret"));

    // With the keychain emptied, the second run has only the mirror to restore from. Getting the
    // original secret back shows that the mirrored bytes decrypt with the same key.
    std::erase_if(keychain.stored, [](const auto&) { return true; });
    success = run();
    EXPECT_EQ(success.synchronizedItemsIdentifiers, (std::set<std::string>{"alpha"}));
    const auto restored = keychain.find("alpha");
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->at(KeychainItems::kSecValueData),
              PropertyListValue(sys::dataFromString("s3cret")));
}

TEST_F(SynchronizerTest, AccessGroupsAreRewrittenToTheCurrentTeam) {
    // Mirror records made by an installation of another team, through a first run there.
    TestKeychain otherTeam;
    auto item = genericPassword("beta", "b");
    item[KeychainItems::kSecAttrAccessGroup] = PropertyListValue("OTHER.com.velmora.shared");
    otherTeam.stored.push_back(item);
    // This group is a bare prefix without a dot, so the whole text has to be replaced, not just
    // the part before the first dot.
    auto gamma = genericPassword("gamma", "g");
    gamma[KeychainItems::kSecAttrAccessGroup] = PropertyListValue("OTHER");
    otherTeam.stored.push_back(gamma);
    // Uses the fixture's defaults with the other keychain, which leaves the mirror filled while
    // the fixture's own keychain is still empty.
    KeychainToUserDefaultsSynchronizer(key32, defaults, otherTeam.items()).synchronize();

    const auto success = run();
    EXPECT_EQ(success.synchronizedItemsIdentifiers, (std::set<std::string>{"beta", "gamma"}));
    // Only the team prefix changes: OTHER.com.velmora.shared becomes TEAM.com.velmora.shared.
    EXPECT_EQ(keychain.find("beta")->at(KeychainItems::kSecAttrAccessGroup),
              PropertyListValue("TEAM.com.velmora.shared"));
    EXPECT_EQ(keychain.find("gamma")->at(KeychainItems::kSecAttrAccessGroup),
              PropertyListValue("TEAM"));
}

TEST_F(SynchronizerTest, AKeyOfTheWrongLengthSynchronisesNothingButTheRunSucceeds) {
    keychain.stored.push_back(genericPassword("alpha", "s3cret"));
    // 31 characters. Encryption fails for the item, which costs a warning and leaves the mirror
    // empty; the secret is not written unencrypted instead.
    const auto success = run(key32.substr(1));
    EXPECT_TRUE(success.synchronizedItemsIdentifiers.empty());
    EXPECT_TRUE(mirror().empty());
    EXPECT_EQ(messages(success),
              (std::vector<std::string>{"[Warning] - \u26A0\uFE0F Item's 'alpha' data couldn't be "
                                        "encrypted. Item wasn't synchronized."}));
}

TEST_F(SynchronizerTest, MirrorRecordsThatDoNotDecryptAreNotAdded) {
    // Two kinds of bad secret: text where encrypted bytes are expected, and 15 bytes, one short of
    // the 16 that a short secret encrypts to.
    Attributes textSecret{{KeychainItems::kSecClass, "genp"},
                          {KeychainItems::kSecAttrAccount, "text"},
                          {KeychainItems::kSecValueData, "plain text"}};
    Attributes oddLength{{KeychainItems::kSecClass, "genp"},
                         {KeychainItems::kSecAttrAccount, "odd"},
                         {KeychainItems::kSecValueData, sys::Data(15, 1)}};
    // Written straight into the defaults, since a run would not produce such records.
    defaults.set(Attributes{{"text", textSecret}, {"odd", oddLength}},
                 KeychainToUserDefaultsSynchronizer::mirrorKey);
    const auto success = run();
    EXPECT_TRUE(success.synchronizedItemsIdentifiers.empty());
    EXPECT_EQ(success.warnings.size(), 2u);
    // Neither record reached the keychain, and the probe item used to find the team is gone as
    // well.
    EXPECT_TRUE(keychain.stored.empty());
}

TEST_F(SynchronizerTest, AMirrorHoldingSomethingElseThanRecordsFailsTheRunAndStaysAsItWas) {
    // A number stands where the record's dictionary belongs.
    const Attributes broken{{"alpha", PropertyListValue(std::int64_t{5})}};
    defaults.set(broken, KeychainToUserDefaultsSynchronizer::mirrorKey);
    keychain.stored.push_back(genericPassword("beta", "b"));
    // Called directly because run expects success.
    KeychainToUserDefaultsSynchronizer synchronizer(key32, defaults, keychain.items());
    const auto result = synchronizer.synchronize();
    ASSERT_TRUE(std::holds_alternative<SynchronizationError>(result));
    EXPECT_EQ(std::get<SynchronizationError>(result).code,
              SynchronizationError::Code::userDefaultsSynchronizedItemsRetrievalFailed);
    // The mirror is unchanged and beta is missing from it, so the run stopped before writing
    // anything there.
    EXPECT_EQ(mirror(), broken);
}

TEST_F(SynchronizerTest, WarningsNameItemsAndKeysButNeverValues) {
    auto opaque = genericPassword("alpha", "s3cret");
    // An attribute whose value exists but cannot go into a property list, and below it one whose
    // value could not be read. Both cost a warning, not the item.
    opaque["accc"] = KeychainItems::OpaqueValue{};
    opaque["note"] = std::nullopt;
    keychain.stored.push_back(opaque);
    KeychainItems::Item nameless{
        {KeychainItems::kSecClass, PropertyListValue("genp")},
        {KeychainItems::kSecAttrAccount, PropertyListValue(sys::Data{0xff, 0xfe})},
        {KeychainItems::kSecAttrLabel, PropertyListValue("label")},
        {KeychainItems::kSecValueData, PropertyListValue(sys::dataFromString("hidden-secret"))}};
    keychain.stored.push_back(nameless);
    const auto success = run();
    const auto texts = messages(success);
    ASSERT_EQ(texts.size(), 3u);
    // The item is described by its class and its sorted attribute names, which lets it be
    // recognised without showing any value.
    EXPECT_EQ(texts[2], "[Warning] - \u26A0\uFE0F Keychain item identifier couldn't be retrieved. "
                        "The following item wasn't synchronized: 'class genp with attributes "
                        "acct, class, labl, v_Data'");
    EXPECT_NE(texts[0].find("'accc' value can't be written into UserDefaults"), std::string::npos);
    EXPECT_NE(texts[1].find("attributeKey 'note' retrieval failed"), std::string::npos);
    for (const auto& text : texts) {
        EXPECT_EQ(text.find("secret"), std::string::npos) << text;
    }
    // Alpha is still synchronised in spite of its two warnings; the nameless item is not.
    EXPECT_EQ(success.synchronizedItemsIdentifiers, (std::set<std::string>{"alpha"}));
}

} // namespace
} // namespace tamblin
