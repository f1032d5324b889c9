// The small layers of the layered storage: nothing stored, logging, a default value and a
// write lock-out.
#pragma once

#include "libs/storage/Persistence/Storage.hpp"
#include "libs/storage/PersistenceImplementation/Logger.hpp"

#include <optional>

namespace persistenceimplementation {

// Reads nothing and writes nowhere; neither fails.
template <class Value>
persistence::Storage<Value> noop() {
    return persistence::Storage<Value>([]() -> std::optional<Value> { return std::nullopt; },
                                       [](const Value&) {});
}

// Tells the logger what each successful read gave and each successful write stored; a failure
// passes on and is not logged.
template <class Value>
persistence::Storage<Value> logged(persistence::Storage<Value> inner, Logger<Value> logger) {
    return persistence::Storage<Value>(
        [inner, logger] {
            std::optional<Value> value = inner.get();
            logger.logRead(value);
            return value;
        },
        [inner, logger](const Value& value) {
            inner.set(value);
            logger.logWrite(value);
        });
}

// Reads the default where the inner storage holds nothing; writes unchanged.
template <class Value>
persistence::Storage<Value> withDefault(persistence::Storage<Value> inner, Value defaultValue) {
    return persistence::Storage<Value>(
        [inner, defaultValue]() -> std::optional<Value> {
            if (std::optional<Value> value = inner.get()) {
                return value;
            }
            return defaultValue;
        },
        inner._set);
}

// When `readOnly` is set, writes do nothing and never fail; otherwise the inner storage itself.
template <class Value>
persistence::Storage<Value> readOnly(persistence::Storage<Value> inner, bool readOnly) {
    if (!readOnly) {
        return inner;
    }
    return persistence::Storage<Value>(inner._get, [](const Value&) {});
}

} // namespace persistenceimplementation
