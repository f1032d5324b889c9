// Start times of timed operations, keyed by the operation's category path and optional id:
// a start is pushed, an end pops the oldest start of its key and learns how long it took and
// how many starts of that key are still pending.
#pragma once

#include "libs/storage/TorvChronel/TimeProvider.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace lurkwell {

struct TimingCache {
    struct Key {
        std::vector<std::string> categories;
        std::optional<std::string> id;
        friend auto operator<=>(const Key&, const Key&) = default;
        friend bool operator==(const Key&, const Key&) = default;
    };

    struct MatchedPush {
        double duration; // seconds since the matched start
        std::int64_t remaining;
        friend bool operator==(const MatchedPush&, const MatchedPush&) = default;
    };
    struct NoMatch {
        friend bool operator==(const NoMatch&, const NoMatch&) = default;
    };
    using PopResult = std::variant<MatchedPush, NoMatch>;

    using Push = std::function<std::int64_t(const std::vector<std::string>& categories,
                                            const std::optional<std::string>& id)>;
    using Pop = std::function<PopResult(const std::vector<std::string>& categories,
                                        const std::optional<std::string>& id)>;

    Push _push;
    Pop _pop;

    // Records a start now; answers how many starts of the key are pending, this one included.
    std::int64_t push(const std::vector<std::string>& categories,
                      const std::optional<std::string>& id) const {
        return _push(categories, id);
    }
    // Removes the oldest pending start of the key (first in, first out).
    PopResult pop(const std::vector<std::string>& categories,
                  const std::optional<std::string>& id) const {
        return _pop(categories, id);
    }

    // A cache whose keys carry the prefix in front of their categories; it shares this
    // cache's table and lock.
    TimingCache pullback(const std::vector<std::string>& categories) const;

    // An empty table behind one lock, timed by the clock. A key whose starts are all popped
    // leaves the table, so it holds only pending starts.
    static TimingCache live(torvchronel::TimeProvider timeProvider);
};

} // namespace lurkwell
