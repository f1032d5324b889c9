// The shared state behind Object handles: the values of a new object, or the row and the
// cached values of a stored one.
#pragma once

#include "system/objectdb/Object.hpp"

#include <cstdint>
#include <memory>
#include <vector>

namespace sys::objectdb {

class Store;

struct ObjectState {
    const ObjectSchema* schema = nullptr;
    std::shared_ptr<Store> store; // empty while the object is not in a database
    std::int64_t row = 0;
    // A new object: every value.
    std::vector<Value> values;
    // A stored object: the first of the row's values as last read, in the layout of values
    // (links as the linked row, lists not cached), valid while cachedVersion equals the
    // store's version. It points into a table of values shared with the results that read it.
    std::shared_ptr<const Value> cachedValues;
    std::uint64_t cachedVersion = 0;
};

} // namespace sys::objectdb
