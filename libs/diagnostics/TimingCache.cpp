/*
 * Keeps pending start times in one shared table, reached through a pair of closures. Both closures
 * of a live cache hold the table by shared_ptr, so copies of the cache and caches made by pullback
 * work on the same starts, and the table lives as long as the last of them.
 */
#include "libs/diagnostics/TimingCache.hpp"

#include "libs/foundation/OSCompatibleLock.hpp"

#include <deque>
#include <map>
#include <memory>
#include <mutex>

namespace lurkwell {
namespace {

struct Table {
    tamblin::OSCompatibleLock lock;
    std::map<TimingCache::Key, std::deque<double>> starts;
    torvchronel::TimeProvider clock;
};

// The prefix goes first; the order matters because a key compares its categories element by
// element.
std::vector<std::string> joined(const std::vector<std::string>& prefix,
                                const std::vector<std::string>& categories) {
    std::vector<std::string> all = prefix;
    all.insert(all.end(), categories.begin(), categories.end());
    return all;
}

} // namespace

// Prefixes nest with the outermost cache's first: pullback({"a"}).pullback({"b"}).push({"c"})
// reaches the table as {"a", "b", "c"}.
TimingCache TimingCache::pullback(const std::vector<std::string>& categories) const {
    return TimingCache{
        [inner = _push, categories](const std::vector<std::string>& own,
                                    const std::optional<std::string>& id) {
            return inner(joined(categories, own), id);
        },
        [inner = _pop, categories](const std::vector<std::string>& own,
                                   const std::optional<std::string>& id) {
            return inner(joined(categories, own), id);
        },
    };
}

TimingCache TimingCache::live(torvchronel::TimeProvider timeProvider) {
    auto table = std::make_shared<Table>();
    table->clock = std::move(timeProvider);
    return TimingCache{
        [table](const std::vector<std::string>& categories, const std::optional<std::string>& id) {
            std::lock_guard guard(table->lock);
            // Indexing creates an empty list for a key seen for the first time, so the count
            // answered is at least 1.
            auto& list = table->starts[Key{categories, id}];
            list.push_back(table->clock.time().timeIntervalSince1970());
            return static_cast<std::int64_t>(list.size());
        },
        [table](const std::vector<std::string>& categories,
                const std::optional<std::string>& id) -> PopResult {
            std::lock_guard guard(table->lock);
            const auto found = table->starts.find(Key{categories, id});
            if (found == table->starts.end() || found->second.empty()) {
                return NoMatch{};
            }
            const double start = found->second.front();
            found->second.pop_front();
            // With starts at 10 and 12, a pop at 15 takes the 10 and answers a duration of 5 with
            // 1 remaining.
            const double duration = table->clock.time().timeIntervalSince1970() - start;
            const auto remaining = static_cast<std::int64_t>(found->second.size());
            if (remaining == 0) {
                table->starts.erase(found);
            }
            return MatchedPush{duration, remaining};
        },
    };
}

} // namespace lurkwell
