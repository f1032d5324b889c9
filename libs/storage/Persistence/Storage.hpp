// A store of one value: a read operation and a write operation, built in layers.
#pragma once

#include <functional>
#include <optional>
#include <source_location>
#include <string_view>
#include <utility>

namespace persistence {

// Both operations may throw. Copies share what the operations capture, which lives as long as
// the last copy. There is no remove: every write stores a value.
template <class Value>
struct Storage {
    using Get = std::function<std::optional<Value>()>;
    using Set = std::function<void(const Value&)>;
    // Told why there is no value, and where it was asked for; answers the value to use.
    using FailureHandler =
        std::function<Value(std::string_view message, std::string_view file, int line)>;

    Get _get;
    Set _set;

    Storage(Get get, Set set)
        : _get(std::move(get))
        , _set(std::move(set)) {}

    // Nothing means that no value is stored.
    std::optional<Value> get() const { return _get(); }
    void set(const Value& value) const { _set(value); }

    // The stored value; a failing read counts as nothing, and nothing answers what the handler
    // answers for "This storage does not contain any value." at the caller's file and line.
    Value getOrFail(const FailureHandler& handler,
                    std::source_location caller = std::source_location::current()) const {
        std::optional<Value> value;
        try {
            value = get();
        } catch (...) {
        }
        if (value) {
            return std::move(*value);
        }
        return handler("This storage does not contain any value.", caller.file_name(),
                       static_cast<int>(caller.line()));
    }
};

} // namespace persistence
