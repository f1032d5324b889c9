// Conveniences on lists: checked access, head and tail, removing absent values and duplicates,
// merging without duplicates, building by a generator and changing elements in place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_set>
#include <vector>

namespace tamblin {

template <class T>
bool hasIndex(const std::vector<T>& list, std::int64_t index) {
    return index >= 0 && static_cast<std::uint64_t>(index) < list.size();
}

// The element at the index, or absent when the index is outside the list.
template <class T>
std::optional<T> safeElement(const std::vector<T>& list, std::int64_t index) {
    if (!hasIndex(list, index)) {
        return std::nullopt;
    }
    return list[static_cast<std::size_t>(index)];
}

template <class T>
struct HeadAndTail {
    T head;
    std::vector<T> tail;
};

template <class T>
std::optional<HeadAndTail<T>> headAndTail(const std::vector<T>& list) {
    if (list.empty()) {
        return std::nullopt;
    }
    return HeadAndTail<T>{list.front(), std::vector<T>(list.begin() + 1, list.end())};
}

template <class T>
std::vector<T> compacted(const std::vector<std::optional<T>>& list) {
    std::vector<T> present;
    for (const auto& element : list) {
        if (element) {
            present.push_back(*element);
        }
    }
    return present;
}

// The first occurrence of each element, in order.
template <class T>
std::vector<T> uniqued(const std::vector<T>& list) {
    std::unordered_set<T> seen;
    std::vector<T> result;
    for (const T& element : list) {
        if (seen.insert(element).second) {
            result.push_back(element);
        }
    }
    return result;
}

// The first of each group of elements the closure calls equal, in order; the closure is called
// with the candidate and an element already kept.
template <class T, class Equivalent>
std::vector<T> removingDuplicates(const std::vector<T>& list, Equivalent&& by) {
    std::vector<T> result;
    for (const T& element : list) {
        bool duplicate = false;
        for (const T& kept : result) {
            if (by(element, kept)) {
                duplicate = true;
                break;
            }
        }
        if (!duplicate) {
            result.push_back(element);
        }
    }
    return result;
}

template <class T>
std::vector<T> removingDuplicates(const std::vector<T>& list) {
    return removingDuplicates(list, std::equal_to<T>{});
}

// Without a closure: the second list followed by the whole first list. With one: the second
// list, then each element of the first that the closure, called with a kept element and the
// candidate, matches with none of the result so far.
template <class T>
std::vector<T> mergeUnique(const std::vector<T>& first, const std::vector<T>& into,
                           const std::function<bool(const T&, const T&)>& by = nullptr) {
    std::vector<T> result = into;
    for (const T& candidate : first) {
        bool duplicate = false;
        if (by) {
            for (const T& kept : result) {
                if (by(kept, candidate)) {
                    duplicate = true;
                    break;
                }
            }
        }
        if (!duplicate) {
            result.push_back(candidate);
        }
    }
    return result;
}

// count elements, each made by its own call of the generator (count must not be negative).
template <class Generator>
auto makeArray(std::size_t count, Generator&& generator) {
    std::vector<decltype(generator())> list;
    list.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        list.push_back(generator());
    }
    return list;
}

template <class T, class Change>
void mutateEach(std::vector<T>& list, Change&& change) {
    for (T& element : list) {
        change(element);
    }
}

// The predicate sees every element before any change.
template <class T, class Predicate, class Change>
void mutateAll(std::vector<T>& list, Predicate&& where, Change&& change) {
    std::vector<std::size_t> chosen;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (where(list[i])) {
            chosen.push_back(i);
        }
    }
    for (const std::size_t i : chosen) {
        change(list[i]);
    }
}

template <class T, class Predicate, class Change>
void mutateFirst(std::vector<T>& list, Predicate&& where, Change&& change) {
    for (T& element : list) {
        if (where(element)) {
            change(element);
            return;
        }
    }
}

template <class T, class Change>
std::vector<T> mutatingEach(std::vector<T> list, Change&& change) {
    mutateEach(list, change);
    return list;
}

template <class T, class Predicate, class Change>
std::vector<T> mutatingAll(std::vector<T> list, Predicate&& where, Change&& change) {
    mutateAll(list, where, change);
    return list;
}

template <class T, class Predicate, class Change>
std::vector<T> mutatingFirst(std::vector<T> list, Predicate&& where, Change&& change) {
    mutateFirst(list, where, change);
    return list;
}

} // namespace tamblin
