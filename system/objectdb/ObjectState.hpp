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
    Store* store = nullptr; // none while the object is not in a database
    // Keeps the store open while the object lives; empty for the states of an ObjectBlock,
    // whose block keeps it.
    std::shared_ptr<Store> storeOwner;
    std::int64_t row = 0;
    // A new object: every value.
    std::vector<Value> values;
    // A stored object: its row's values as last read (links as the linked row, lists not
    // cached), valid while cachedVersion equals the store's version: row cachedRow of a table
    // shared with the results that read it, kept by cachedRowsOwner or by the state's block.
    const RowTable* cachedRows = nullptr;
    std::shared_ptr<const RowTable> cachedRowsOwner;
    std::size_t cachedRow = 0;
    std::uint64_t cachedVersion = 0;
};

// The states of the objects that one read of results hands out, made in one allocation as they
// are asked for (state i for row i of the table), so that handing out an object allocates
// nothing and counts one reference. The block keeps the store and the table its states point
// into.
struct ObjectBlock {
    std::shared_ptr<Store> store;
    std::shared_ptr<const RowTable> table;
    std::vector<ObjectState> states; // a state without a schema is not handed out yet
};

} // namespace sys::objectdb
