// One-shot flags over the user defaults: a passed flag is the text "YES" under
// "TVTurnstilesStorage" followed by its raw key; an unpassed one has no entry.
#pragma once

#include "system/defaults/UserDefaults.hpp"

#include <string>

namespace storages {

class TurnstilesStorageKeys {};

class TurnstilesStorageKey : public TurnstilesStorageKeys {
public:
    explicit TurnstilesStorageKey(std::string rawKey)
        : rawKey_(std::move(rawKey)) {}

    const std::string& rawKey() const { return rawKey_; }
    std::string key() const { return "TVTurnstilesStorage" + rawKey_; }

private:
    std::string rawKey_;
};

// None of the operations synchronise the user defaults.
class TurnstilesStorage {
public:
    explicit TurnstilesStorage(sys::UserDefaults userDefaults)
        : userDefaults_(std::move(userDefaults)) {}

    // True exactly when the entry is the text "YES".
    bool isPassed(const TurnstilesStorageKey& key) const {
        return userDefaults_.string(key.key()) == "YES";
    }
    void markAsPassed(const TurnstilesStorageKey& key) { userDefaults_.set("YES", key.key()); }
    // Answers whether the flag was passed before, and marks it passed: false the first time,
    // true after. A read then a write, not an atomic test-and-set.
    bool passThrough(const TurnstilesStorageKey& key) {
        const bool passed = isPassed(key);
        markAsPassed(key);
        return passed;
    }
    void reset(const TurnstilesStorageKey& key) { userDefaults_.removeObject(key.key()); }

private:
    sys::UserDefaults userDefaults_;
};

} // namespace storages
