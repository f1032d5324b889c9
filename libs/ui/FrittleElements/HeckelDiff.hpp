// The difference between two lists by Heckel's algorithm: elements are matched by a hashable
// identity; the result lists deletions (old positions), insertions (new positions), moves (old
// to new position) and replacements (matched elements whose content differs, at their new
// position), in the form a collection view's batch update takes.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace frittleelements {

// An element the diff can match: `diffIdentifier()` gives its identity, `isContentEqual` tells
// whether a matched element changed.
template <class T>
concept Diffable = requires(const T& a, const T& b) {
    { std::hash<std::decay_t<decltype(a.diffIdentifier())>>{}(a.diffIdentifier()) };
    { a.isContentEqual(b) } -> std::convertible_to<bool>;
};

struct ListDiff {
    std::vector<std::size_t> deletes;
    std::vector<std::size_t> inserts;
    std::vector<std::pair<std::size_t, std::size_t>> moves;
    std::vector<std::size_t> updates;
};

template <Diffable T>
ListDiff heckelDiff(const std::vector<T>& oldItems, const std::vector<T>& newItems) {
    using Identity = std::decay_t<decltype(oldItems.front().diffIdentifier())>;
    // Each identity's old positions, matched first to last with its new positions.
    std::unordered_map<Identity, std::deque<std::size_t>> oldPositions;
    for (std::size_t i = 0; i < oldItems.size(); ++i) {
        oldPositions[oldItems[i].diffIdentifier()].push_back(i);
    }
    constexpr std::size_t none = static_cast<std::size_t>(-1);
    std::vector<std::size_t> newToOld(newItems.size(), none);
    std::vector<std::size_t> oldToNew(oldItems.size(), none);
    for (std::size_t i = 0; i < newItems.size(); ++i) {
        auto found = oldPositions.find(newItems[i].diffIdentifier());
        if (found != oldPositions.end() && !found->second.empty()) {
            newToOld[i] = found->second.front();
            oldToNew[found->second.front()] = i;
            found->second.pop_front();
        }
    }

    ListDiff diff;
    std::vector<std::size_t> deletesBefore(oldItems.size() + 1, 0);
    for (std::size_t j = 0; j < oldItems.size(); ++j) {
        deletesBefore[j + 1] = deletesBefore[j] + (oldToNew[j] == none ? 1 : 0);
        if (oldToNew[j] == none) {
            diff.deletes.push_back(j);
        }
    }
    std::size_t insertsBefore = 0;
    for (std::size_t i = 0; i < newItems.size(); ++i) {
        const std::size_t j = newToOld[i];
        if (j == none) {
            diff.inserts.push_back(i);
            ++insertsBefore;
            continue;
        }
        // Where the element would land from deletions and insertions alone.
        if (j - deletesBefore[j] + insertsBefore != i) {
            diff.moves.emplace_back(j, i);
        }
        if (!newItems[i].isContentEqual(oldItems[j])) {
            diff.updates.push_back(i);
        }
    }
    return diff;
}

} // namespace frittleelements
