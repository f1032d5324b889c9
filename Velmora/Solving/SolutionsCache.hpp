// The one-hour caches of solved problems and of step-by-step explanations.
#pragma once

#include "Velmora/Solving/Solution.hpp"
#include "Velmora/Solving/SolutionStep.hpp"
#include "system/foundation/Date.hpp"
#include "system/runtime/SequenceChecker.hpp"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

/// Values stored with the time they were stored. An entry is fresh while at most
/// `lifetimeSeconds` have passed since; a lookup that finds a stale entry removes it. Used on
/// the main thread only (checked in builds with sequence checks).
template <class Value>
class TimedCache {
public:
    static constexpr double lifetimeSeconds = 3600;

    std::optional<Value> fresh(const std::string& key, sys::Date now) {
        sequence_.check("A solutions cache");
        const auto found = entries_.find(key);
        if (found == entries_.end()) {
            return std::nullopt;
        }
        if (now.timeIntervalSince(found->second.stored) > lifetimeSeconds) {
            entries_.erase(found);
            return std::nullopt;
        }
        return found->second.value;
    }

    void store(const std::string& key, sys::Date now, Value value) {
        sequence_.check("A solutions cache");
        entries_.insert_or_assign(key, Entry{now, std::move(value)});
    }

    bool contains(const std::string& key) const { return entries_.contains(key); }

private:
    struct Entry {
        sys::Date stored;
        Value value;
    };
    std::map<std::string, Entry> entries_;
    sys::SequenceChecker sequence_;
};

struct SolutionsCache {
    TimedCache<std::vector<Solution>> solutions; ///< by problem text
    TimedCache<std::vector<SolutionStep>> steps; ///< by "input pod-id pod-state"

    /// The caches every repository of the process shares, made on first use, never cleared.
    static const std::shared_ptr<SolutionsCache>& shared();
};

} // namespace velmora
