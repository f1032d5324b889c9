// Comparing values whose concrete type is open: each conforming type decides which values it
// counts as equal to itself.
#pragma once

#include <map>
#include <memory>
#include <vector>

namespace tamblin {

class CustomEquatable {
public:
    virtual ~CustomEquatable() = default;
    virtual bool isEqual(const CustomEquatable& other) const = 0;
};

inline bool operator==(const CustomEquatable& left, const CustomEquatable& right) {
    return left.isEqual(right);
}

// Optional values: two absent values are equal, one absent value equals nothing.
inline bool isEqual(const CustomEquatable* left, const CustomEquatable* right) {
    if (!left || !right) {
        return !left && !right;
    }
    return left->isEqual(*right);
}

using CustomEquatableList = std::vector<std::shared_ptr<const CustomEquatable>>;

// Same count and equal elements position by position (absent elements by the optional rule).
inline bool isEqual(const CustomEquatableList& left, const CustomEquatableList& right) {
    if (left.size() != right.size()) {
        return false;
    }
    for (std::size_t i = 0; i < left.size(); ++i) {
        if (!isEqual(left[i].get(), right[i].get())) {
            return false;
        }
    }
    return true;
}

// Same count, and every key of the left present on the right with an equal value.
template <class Key>
bool isEqual(const std::map<Key, std::shared_ptr<const CustomEquatable>>& left,
             const std::map<Key, std::shared_ptr<const CustomEquatable>>& right) {
    if (left.size() != right.size()) {
        return false;
    }
    for (const auto& [key, value] : left) {
        const auto found = right.find(key);
        if (found == right.end() || !isEqual(value.get(), found->second.get())) {
            return false;
        }
    }
    return true;
}

} // namespace tamblin
