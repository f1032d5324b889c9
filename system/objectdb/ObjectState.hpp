// The shared state behind Object handles: the values of a new object, or the row and the
// cached values of a stored one.
#pragma once

#include "system/objectdb/Object.hpp"
#include "system/objectdb/RowTable.hpp"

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
    // A stored object: its row's values as last read (links as the linked row, lists not
    // cached), valid while cachedVersion equals the store's version: row cachedRow of a table
    // shared with the results that read it.
    std::shared_ptr<const RowTable> cachedRows;
    std::size_t cachedRow = 0;
    std::uint64_t cachedVersion = 0;
};

} // namespace sys::objectdb
