// The shared state behind Object handles: the values of a new object, or the row and the
// cached values of a stored one.
#pragma once

#include "system/objectdb/Object.hpp"
#include "system/objectdb/RowTable.hpp"

#include <cstdint>
#include <memory>
#include <new>
#include <vector>

namespace sys::objectdb {

class Store;

struct ObjectState {
    ObjectState() = default;
    ObjectState(const ObjectState&) = delete;
    ObjectState& operator=(const ObjectState&) = delete;
    ~ObjectState();

    const ObjectSchema* schema = nullptr;
    Store* store = nullptr; // none while the object is not in a database
    // Keeps the store open while the object lives; empty for the states of an ObjectBlock,
    // whose block keeps it.
    std::shared_ptr<Store> storeOwner;
    std::int64_t row = 0;
    // A new object: every value. An object stored by a write that has not ended keeps them, for
    // a rollback to make it new again with them; it is then at writeSlot - 1 in the store's
    // list of them (0: not in it).
    std::vector<Value> values;
    std::size_t writeSlot = 0;
    // A stored object: its row's values as last read (links as the linked row, lists not
    // cached), valid while cachedVersion equals the store's version: row cachedRow of a table
    // shared with the results that read it, kept by cachedRowsOwner or by the state's block.
    const RowTable* cachedRows = nullptr;
    std::shared_ptr<const RowTable> cachedRowsOwner;
    std::size_t cachedRow = 0;
    std::uint64_t cachedVersion = 0;
};

// The states of the objects that one read of results hands out, in one allocation left
// unwritten until a state is asked for (state i for row i of the table), so that handing out an
// object allocates nothing and counts one reference, and a read that hands out few objects does
// not clear the room of all of them. The block keeps the store and the table its states point
// into.
class ObjectBlock {
public:
    ObjectBlock(std::shared_ptr<Store> store, std::shared_ptr<const RowTable> table);
    ~ObjectBlock();
    ObjectBlock(const ObjectBlock&) = delete;
    ObjectBlock& operator=(const ObjectBlock&) = delete;

    Store& store() const { return *store_; }
    const RowTable& table() const { return *table_; }
    // State `index`, made empty when it is asked for the first time (its schema unset).
    ObjectState& state(std::size_t index) {
        if (!made_[index]) {
            new (&slots_[index].state) ObjectState();
            made_[index] = true;
        }
        return slots_[index].state;
    }

private:
    // Room for one state, constructed only when asked for.
    union Slot {
        Slot() {}
        ~Slot() {}
        ObjectState state;
    };

    std::shared_ptr<Store> store_;
    std::shared_ptr<const RowTable> table_;
    std::size_t size_;
    std::unique_ptr<Slot[]> slots_;
    std::unique_ptr<bool[]> made_;
};

} // namespace sys::objectdb
