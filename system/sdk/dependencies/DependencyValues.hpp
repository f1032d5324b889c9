// Stands for the dependency kit's registry: one value per key type, with live, preview and test
// values.
#pragma once

#include "system/sdk/dependencies/IssueReporting.hpp"

#include <any>
#include <concepts>
#include <map>
#include <mutex>
#include <typeindex>
#include <typeinfo>
#include <utility>

namespace sys::sdk {

enum class DependencyContext { live, preview, test };

/// A key of the registry: a type naming its `Value`, its `name` and its test and preview values.
/// A key may also give a `liveValue()`; one without it answers its test value in the live
/// context, after reporting an issue.
template <class Key>
concept DependencyKey = requires {
    typename Key::Value;
    { Key::name } -> std::convertible_to<const char*>;
    { Key::testValue() } -> std::convertible_to<typename Key::Value>;
    { Key::previewValue() } -> std::convertible_to<typename Key::Value>;
};

/// The registry. Reads give the value set for the key, else the key's default for the
/// registry's context, built once per process on first use. Safe to use from any thread.
class DependencyValues {
public:
    explicit DependencyValues(DependencyContext context = DependencyContext::live)
        : context_(context) {}
    DependencyValues(const DependencyValues& other);
    DependencyValues& operator=(const DependencyValues&) = delete;

    /// The innermost `withDependencies` scope of the calling thread, else the process's values.
    static DependencyValues& current();

    DependencyContext context() const;
    void setContext(DependencyContext context);

    template <DependencyKey Key>
    typename Key::Value get() const {
        {
            std::lock_guard lock(mutex_);
            if (const auto found = values_.find(typeid(Key)); found != values_.end()) {
                return std::any_cast<typename Key::Value>(found->second);
            }
        }
        return defaultValue<Key>(context());
    }

    template <DependencyKey Key>
    void set(typename Key::Value value) {
        std::lock_guard lock(mutex_);
        values_.insert_or_assign(typeid(Key), std::any(std::move(value)));
    }

private:
    template <DependencyKey Key>
    static typename Key::Value defaultValue(DependencyContext context) {
        switch (context) {
        case DependencyContext::test: {
            static const typename Key::Value value = Key::testValue();
            return value;
        }
        case DependencyContext::preview: {
            static const typename Key::Value value = Key::previewValue();
            return value;
        }
        case DependencyContext::live:
            break;
        }
        if constexpr (requires { Key::liveValue(); }) {
            static const typename Key::Value value = Key::liveValue();
            return value;
        } else {
            reportIssue(std::string("No live value is registered for \"") + Key::name + "\"");
            return defaultValue<Key>(DependencyContext::test);
        }
    }

    mutable std::mutex mutex_;
    DependencyContext context_;
    std::map<std::type_index, std::any> values_;
};

/// Makes `values` the calling thread's current registry for the scope's life.
class DependencyScope {
public:
    explicit DependencyScope(DependencyValues& values);
    ~DependencyScope();
    DependencyScope(const DependencyScope&) = delete;
    DependencyScope& operator=(const DependencyScope&) = delete;

private:
    DependencyValues* previous_;
};

/// Runs `operation` on this thread with a copy of the current values that `update` changed.
template <class Update, class Operation>
decltype(auto) withDependencies(Update&& update, Operation&& operation) {
    DependencyValues values(DependencyValues::current());
    std::forward<Update>(update)(values);
    DependencyScope scope(values);
    return std::forward<Operation>(operation)();
}

} // namespace sys::sdk
