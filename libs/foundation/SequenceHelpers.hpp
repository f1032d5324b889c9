// Conveniences on sequences and collections: emptiness, ordering and extremes by a key, sums
// and averages, and conversions to a list or a set.
#pragma once

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <optional>
#include <ranges>
#include <type_traits>
#include <unordered_set>
#include <vector>

namespace tamblin {

template <std::ranges::range Collection>
bool isNotEmpty(const Collection& collection) {
    return !std::ranges::empty(collection);
}

template <std::ranges::input_range Sequence>
auto array(const Sequence& sequence) {
    return std::vector<std::ranges::range_value_t<Sequence>>(std::ranges::begin(sequence),
                                                             std::ranges::end(sequence));
}

template <std::ranges::input_range Sequence>
auto set(const Sequence& sequence) {
    return std::unordered_set<std::ranges::range_value_t<Sequence>>(std::ranges::begin(sequence),
                                                                    std::ranges::end(sequence));
}

// Ascending by key; elements with equal keys keep their order. The key is computed at every
// comparison.
// The set of the converted elements (equal results collapse); the first conversion that throws
// ends it with that exception.
template <class Element, class Convert>
auto mapToSet(const std::unordered_set<Element>& elements, Convert convert) {
    std::unordered_set<std::decay_t<std::invoke_result_t<Convert&, const Element&>>> converted;
    for (const Element& element : elements) {
        converted.insert(convert(element));
    }
    return converted;
}

template <std::ranges::input_range Sequence, class Key>
auto sortedByKey(const Sequence& sequence, Key key) {
    auto elements = array(sequence);
    std::ranges::stable_sort(elements,
                             [&](const auto& a, const auto& b) { return key(a) < key(b); });
    return elements;
}

// The first element with the smallest key; absent for an empty sequence.
template <std::ranges::input_range Sequence, class Key>
auto minByKey(const Sequence& sequence, Key key)
    -> std::optional<std::ranges::range_value_t<Sequence>> {
    std::optional<std::ranges::range_value_t<Sequence>> best;
    for (const auto& element : sequence) {
        if (!best || key(element) < key(*best)) {
            best = element;
        }
    }
    return best;
}

// The first element with the largest key; absent for an empty sequence.
template <std::ranges::input_range Sequence, class Key>
auto maxByKey(const Sequence& sequence, Key key)
    -> std::optional<std::ranges::range_value_t<Sequence>> {
    std::optional<std::ranges::range_value_t<Sequence>> best;
    for (const auto& element : sequence) {
        if (!best || key(*best) < key(element)) {
            best = element;
        }
    }
    return best;
}

// Zero plus every element in order.
template <std::ranges::input_range Sequence>
auto sum(const Sequence& sequence) {
    std::ranges::range_value_t<Sequence> total(0);
    for (const auto& element : sequence) {
        total = total + element;
    }
    return total;
}

// For a non-empty collection; integers are summed and divided in 64-bit floating point.
template <std::ranges::sized_range Collection>
    requires std::floating_point<std::ranges::range_value_t<Collection>>
auto average(const Collection& collection) {
    using Element = std::ranges::range_value_t<Collection>;
    return sum(collection) / static_cast<Element>(std::ranges::size(collection));
}

template <std::ranges::sized_range Collection>
    requires std::same_as<std::ranges::range_value_t<Collection>, std::int64_t>
double average(const Collection& collection) {
    return static_cast<double>(sum(collection)) /
           static_cast<double>(std::ranges::size(collection));
}

} // namespace tamblin
