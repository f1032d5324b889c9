/*
 * Pins down the list helpers and value comparison through CustomEquatable with small literal
 * inputs. The cases dwell on the edges: indices outside the list, empty lists, predicates that
 * match nothing, null pointers, and containers that differ in length or keys.
 */
#include "libs/foundation/ArrayHelpers.hpp"
#include "libs/foundation/CustomEquatable.hpp"

#include <gtest/gtest.h>
#include <memory>

namespace tamblin {
namespace {

TEST(ArrayHelpers, CheckedAccessAndHeadAndTail) {
    const std::vector<int> list{7, 8};
    // The index may be negative: -1 is refused as lying below the list instead of wrapping to a
    // large one.
    EXPECT_FALSE(safeElement(list, -1).has_value());
    EXPECT_FALSE(safeElement(list, 2).has_value());
    EXPECT_FALSE(safeElement(std::vector<int>{}, 0).has_value());
    EXPECT_EQ(safeElement(list, 1), 8);
    EXPECT_TRUE(hasIndex(list, 0));
    const auto single = headAndTail(std::vector<int>{5});
    ASSERT_TRUE(single.has_value());
    EXPECT_EQ(single->head, 5);
    EXPECT_TRUE(single->tail.empty());
    EXPECT_FALSE(headAndTail(std::vector<int>{}).has_value());
    EXPECT_EQ(compacted(std::vector<std::optional<int>>{1, std::nullopt, 3}),
              (std::vector<int>{1, 3}));
}

TEST(ArrayHelpers, RemovesDuplicatesAndMergesKeepingFirstOccurrences) {
    const std::vector<int> list{3, 1, 3, 2, 1};
    EXPECT_EQ(uniqued(list), (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(removingDuplicates(list), (std::vector<int>{3, 1, 2}));
    // Equality by parity: 1 falls to the leading 3, and 2 stays as the first even number.
    EXPECT_EQ(removingDuplicates(list, [](int a, int b) { return a % 2 == b % 2; }),
              (std::vector<int>{3, 2}));

    const std::vector<int> first{1, 2, 2, 4};
    const std::vector<int> second{2, 3, 3};
    const auto equal = [](const int& a, const int& b) { return a == b; };
    // The second list comes first and whole, its own repeated 3 included; then follow the elements
    // of the first that match nothing in it, so both 2s go. Without an equality nothing is
    // dropped.
    EXPECT_EQ(mergeUnique<int>(first, second, equal), (std::vector<int>{2, 3, 3, 1, 4}));
    EXPECT_EQ(mergeUnique<int>(first, second), (std::vector<int>{2, 3, 3, 1, 2, 2, 4}));
    EXPECT_EQ(mergeUnique<int>({}, second, equal), second);
}

TEST(ArrayHelpers, BuildsByGeneratorAndChangesChosenElements) {
    const auto objects = makeArray(3, [] { return std::make_shared<int>(0); });
    ASSERT_EQ(objects.size(), 3U);
    // The generator runs once per element, so the pointers differ; a count of 0 never runs it.
    EXPECT_NE(objects[0], objects[1]);
    int calls = 0;
    EXPECT_TRUE(makeArray(0, [&] { return ++calls; }).empty());
    EXPECT_EQ(calls, 0);

    std::vector<int> list{1, 2, 3, 4};
    mutateAll(list, [](int value) { return value % 2 == 0; }, [](int& value) { value += 1; });
    EXPECT_EQ(list, (std::vector<int>{1, 3, 3, 5}));
    // Two elements are 3 by now, and just the first one changes.
    mutateFirst(list, [](int value) { return value == 3; }, [](int& value) { value = 0; });
    EXPECT_EQ(list, (std::vector<int>{1, 0, 3, 5}));
    bool called = false;
    mutateFirst(list, [](int value) { return value > 9; }, [&](int&) { called = true; });
    EXPECT_FALSE(called);
    const auto doubled = mutatingEach(list, [](int& value) { value *= 2; });
    EXPECT_EQ(doubled, (std::vector<int>{2, 0, 6, 10}));
    EXPECT_EQ(list, (std::vector<int>{1, 0, 3, 5}));
}

struct Tag final : CustomEquatable {
    explicit Tag(int id)
        : id(id) {}
    bool isEqual(const CustomEquatable& other) const override {
        // The cast makes any other kind of CustomEquatable unequal to a Tag.
        const auto* tag = dynamic_cast<const Tag*>(&other);
        return tag && tag->id == id;
    }
    int id;
};

TEST(CustomEquatable, ComparesValuesOptionalsListsAndMaps) {
    EXPECT_TRUE(Tag(1) == Tag(1));
    EXPECT_TRUE(Tag(1) != Tag(2));
    EXPECT_TRUE(isEqual(nullptr, nullptr));
    const Tag one(1);
    EXPECT_FALSE(isEqual(&one, nullptr));

    const auto tag = [](int id) { return std::make_shared<const Tag>(id); };
    // The tags are separate objects, so equality here comes from their ids and not their
    // addresses; null matches null.
    EXPECT_TRUE(
        isEqual(CustomEquatableList{tag(1), nullptr}, CustomEquatableList{tag(1), nullptr}));
    EXPECT_FALSE(isEqual(CustomEquatableList{tag(1)}, CustomEquatableList{tag(1), tag(1)}));
    using Map = std::map<std::string, std::shared_ptr<const CustomEquatable>>;
    EXPECT_TRUE(isEqual(Map{{"a", tag(1)}}, Map{{"a", tag(1)}}));
    EXPECT_FALSE(isEqual(Map{{"a", tag(1)}}, Map{{"b", tag(1)}}));
}

} // namespace
} // namespace tamblin
