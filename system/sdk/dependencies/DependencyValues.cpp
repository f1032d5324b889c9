/*
 * Finds the current registry through a per-thread pointer that scopes set and restore, falling
 * back to one shared by the process.
 */
#include "system/sdk/dependencies/DependencyValues.hpp"

namespace sys::sdk {
namespace {

// Not owned. A new thread starts with null, so it does not inherit its creator's scope.
thread_local DependencyValues* scopedValues = nullptr;

} // namespace

// Locks the source so that context and values match; the copy gets its own mutex.
DependencyValues::DependencyValues(const DependencyValues& other) {
    std::lock_guard lock(other.mutex_);
    context_ = other.context_;
    values_ = other.values_;
}

DependencyValues& DependencyValues::current() {
    if (scopedValues != nullptr) {
        return *scopedValues;
    }
    static DependencyValues process;
    return process;
}

DependencyContext DependencyValues::context() const {
    std::lock_guard lock(mutex_);
    return context_;
}

void DependencyValues::setContext(DependencyContext context) {
    std::lock_guard lock(mutex_);
    context_ = context;
}

DependencyScope::DependencyScope(DependencyValues& values)
    : previous_(scopedValues) {
    scopedValues = &values;
}

DependencyScope::~DependencyScope() {
    // Restoring the previous pointer lets scopes nest, provided they end in reverse order.
    scopedValues = previous_;
}

} // namespace sys::sdk
