/*
 * Checks helpers that merge maps, transform their values, store optional values and remove entries
 * by a dotted path. Removal changes the map in place and answers whether something was removed, so
 * the order of the calls in that test matters.
 */
#include "libs/foundation/DictionaryHelpers.hpp"

#include <gtest/gtest.h>
#include <unordered_map>

namespace tamblin {
namespace {

using Object = JSONValue::Object;

TEST(DictionaryHelpers, MergingLetsTheFirstMapWinAndReplacesValuesWhole) {
    const Object first{{"a", 1}, {"b", JSONValue::object({{"x", 1}})}};
    const Object second{{"b", JSONValue::object({{"y", 2}})}, {"c", 4}};
    // For the shared key "b" the first map's object is kept whole; "y" from the second is not
    // merged into it.
    EXPECT_EQ(mergingDictionaries(first, second),
              (Object{{"a", 1}, {"b", JSONValue::object({{"x", 1}})}, {"c", 4}}));
    EXPECT_EQ(mergingDictionaries(Object{}, second), second);
}

TEST(DictionaryHelpers, TransformsValuesAndStoresOnlyPresentOnes) {
    const std::unordered_map<std::string, int> counts{{"a", 1}, {"bb", 2}};
    const auto labelled = mapKeyedValues(
        counts, [](const std::string& key, int value) { return key + std::to_string(value); });
    EXPECT_EQ(labelled.at("bb"), "bb2");

    std::map<std::string, int> map{{"k", 1}};
    setValueIfPresent(map, std::optional<int>{}, "k");
    EXPECT_EQ(map.at("k"), 1);
    setValueIfPresent(map, std::optional<int>{5}, "k");
    EXPECT_EQ(map.at("k"), 5);
}

TEST(DictionaryHelpers, RemovesByKeyPath) {
    Object map{{"a", JSONValue::object({{"b", 1}, {"c", 2}})}, {"n", 5}, {"top", true}};
    EXPECT_FALSE(removeValue(map, "a.x"));
    // The path cannot go on through "n", which holds a number and not an object.
    EXPECT_FALSE(removeValue(map, "n.b"));
    EXPECT_FALSE(removeValue(map, "missing.b"));
    EXPECT_FALSE(removeValue(map, ""));
    // An empty part makes the path match nothing, although "a.b" itself exists at this point.
    EXPECT_FALSE(removeValue(map, "a..b"));
    EXPECT_TRUE(removeValue(map, "a.b"));
    EXPECT_EQ(map.at("a"), JSONValue::object({{"c", 2}}));
    EXPECT_TRUE(removeValue(map, "top"));
    // "a" and "n" remain: removing "a.b" took only the inner entry.
    EXPECT_EQ(map.size(), 2U);
}

} // namespace
} // namespace tamblin
