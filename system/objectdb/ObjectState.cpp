/*
 * Sets up blocks of object states and ends the lives of states, alone or in a block.
 */
#include "system/objectdb/ObjectState.hpp"

#include "system/objectdb/Store.hpp"

#include <utility>

namespace sys::objectdb {

ObjectState::~ObjectState() {
    if (writeSlot != 0) {
        // The store's list must not keep a state that is gone.
        store->forgetStoredInWrite(*this);
    }
}

ObjectBlock::ObjectBlock(std::shared_ptr<Store> store, std::shared_ptr<const RowTable> table)
    : store_(std::move(store))
    , table_(std::move(table))
    , size_(table_->size())
    , slots_(new Slot[size_])
    , made_(new bool[size_]()) {}

ObjectBlock::~ObjectBlock() {
    for (std::size_t i = 0; i < size_; ++i) {
        // A slot never asked for holds no state to destroy.
        if (made_[i]) {
            slots_[i].state.~ObjectState();
        }
    }
}

} // namespace sys::objectdb
