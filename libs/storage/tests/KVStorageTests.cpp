/*
 * Checks two small stores laid over user defaults: one for typed values under prefixed keys, the
 * other for flags that record whether something has been passed. The tests write through a store
 * and read back through it or through the raw defaults, so they also fix the stored format. Each
 * test starts with an empty in-memory store.
 */
#include "libs/storage/Storages/KVStorage.hpp"
#include "libs/storage/Storages/TurnstilesStorage.hpp"

#include <gtest/gtest.h>

namespace {

using namespace storages;
using sys::PropertyListValue;

struct Token {
    std::string value;
    explicit Token(std::string value_)
        : value(std::move(value_)) {}
    // Decoding needs an entry named value, which is why the empty object in the JSON test below
    // gives no token.
    explicit Token(const sys::Decoder& decoder)
        : value(decoder.decode<std::string>("value")) {}
    void encode(sys::Encoder& encoder) const { encoder.encode("value", value); }
};

TEST(KVStorageTest, KeysArePrefixedAndTypedReadsGiveNothingForAnotherKind) {
    auto defaults = sys::UserDefaults::inMemory();
    KVStorage storage(defaults);
    storage.setValue(std::string("text"), KVStorageKey<std::string>("a"));
    EXPECT_EQ(defaults.string("TVKVStoragea"), "text");

    // The key's type decides what a typed read accepts: stored text gives nothing for an integer
    // key and is left in place. object() ignores that type and returns the text even for a bool
    // key.
    EXPECT_EQ(storage.value(KVStorageKey<std::int64_t>("a")), std::nullopt);
    EXPECT_EQ(storage.value(KVStorageKey<std::string>("a")), "text");
    EXPECT_EQ(storage.object(KVStorageKey<bool>("a")), PropertyListValue("text"));
    EXPECT_EQ(storage.value(KVStorageKey<std::string>("missing")), std::nullopt);

    storage.removeValue(KVStorageKey<std::string>("a"));
    EXPECT_EQ(defaults.object("TVKVStoragea"), std::nullopt);
}

TEST(KVStorageTest, ArraysAndDictionariesConvertWholeOrNotAtAll) {
    KVStorage storage(sys::UserDefaults::inMemory());
    const KVStorageKey<std::vector<std::string>> names("names");
    storage.setArray(std::vector<std::string>{"x", "y"}, names);
    EXPECT_EQ(storage.array(names), (std::vector<std::string>{"x", "y"}));

    // One integer among the strings makes the whole read fail; the result is not a shortened list
    // holding just x.
    storage.set(PropertyListValue::Array{"x", 1}, names);
    EXPECT_EQ(storage.array(names), std::nullopt);

    const KVStorageKey<KVStorage::Dictionary> record("LegacyInstallManager");
    storage.setDictionary({{"Client-ID", "abc"}}, record);
    EXPECT_EQ(storage.dictionary(record), (KVStorage::Dictionary{{"Client-ID", "abc"}}));
    // Despite its name, this removes whatever is stored under the key, here a dictionary.
    storage.removeURL(record);
    EXPECT_EQ(storage.dictionary(record), std::nullopt);

    const KVStorageKey<sys::Data> bytes("bytes");
    storage.setValue(sys::Data{1, 2}, bytes);
    EXPECT_EQ(storage.value(bytes), (sys::Data{1, 2}));
}

TEST(KVStorageTest, EncodableValuesAreStoredAsJSONBytes) {
    KVStorage storage(sys::UserDefaults::inMemory());
    const KVStorageKey<Token> key("token");
    storage.setEncodable(Token("secret"), key);
    EXPECT_EQ(storage.value(KVStorageKey<sys::Data>("token")),
              sys::dataFromString(R"({"value":"secret"})"));
    EXPECT_EQ(storage.decodable(key)->value, "secret");

    // The first value is bytes without the needed entry. The second is proper JSON for a token,
    // but stored as text instead of bytes, so it is not decoded either.
    for (const PropertyListValue& stored :
         {PropertyListValue(sys::dataFromString("{}")), PropertyListValue("{\"value\":\"x\"}")}) {
        storage.set(stored, key);
        EXPECT_FALSE(storage.decodable(key).has_value());
    }
}

TEST(TurnstilesStorageTest, PassingThroughIsFalseOnceThenTrueUntilReset) {
    auto defaults = sys::UserDefaults::inMemory();
    TurnstilesStorage turnstiles(defaults);
    const TurnstilesStorageKey key("a");

    // The call returns the state from before it and marks the key as passed: false the first time,
    // true the second.
    EXPECT_FALSE(turnstiles.passThrough(key));
    EXPECT_EQ(defaults.string("TVTurnstilesStoragea"), "YES");
    EXPECT_TRUE(turnstiles.passThrough(key));

    turnstiles.reset(key);
    EXPECT_FALSE(turnstiles.isPassed(key));
    turnstiles.markAsPassed(key);
    EXPECT_TRUE(turnstiles.isPassed(key));

    // Only the exact text YES counts as passed, so neither lower-case yes nor a true boolean does.
    // key() gives the full prefixed key, so each value overwrites the mark made above.
    for (const PropertyListValue& other : {PropertyListValue("yes"), PropertyListValue(true)}) {
        defaults.set(other, key.key());
        EXPECT_FALSE(turnstiles.isPassed(key));
    }
}

} // namespace
