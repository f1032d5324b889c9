// Reading and writing the rows of stored objects: the object-to-table mapping itself.
#pragma once

#include "system/objectdb/Object.hpp"
#include "system/objectdb/ObjectState.hpp"
#include "system/objectdb/Store.hpp"
#include "system/objectdb/UpdatePolicy.hpp"

#include <memory>
#include <optional>
#include <string_view>

namespace sys::objectdb {

namespace rows {

Object storedObject(const std::shared_ptr<Store>& store, const ObjectSchema& schema,
                    std::int64_t row);
// The object of row `index` of the block's table, as just read: its state in the block, made
// on the first call.
Object storedObject(const std::shared_ptr<ObjectBlock>& block, const ObjectSchema& schema,
                    std::size_t index);

// Reads the stored object's row again; answers its table (the row is state.cachedRow).
const RowTable& reload(ObjectState& state);
// The stored object's row as last read, read again from the database when the cache is old:
// row state.cachedRow of the table answered.
inline const RowTable& loaded(ObjectState& state) {
    if (state.cachedRows && state.cachedVersion == state.store->version()) [[likely]] {
        return *state.cachedRows;
    }
    return reload(state);
}
// The value of a stored object's property, read from the database when the cache is old.
Value value(ObjectState& state, std::size_t property);
void setValue(ObjectState& state, std::size_t property, Value newValue);
bool exists(ObjectState& state);

std::optional<Object> find(const std::shared_ptr<Store>& store, const ObjectSchema& schema,
                           std::string_view primaryKey);

// Stores a new object and, through its links and lists, the new objects it reaches.
void add(const std::shared_ptr<Store>& store, Object& object, UpdatePolicy policy);
void remove(Store& store, const Object& object);
void removeAll(Store& store, const ObjectSchema& schema);

} // namespace rows
} // namespace sys::objectdb
