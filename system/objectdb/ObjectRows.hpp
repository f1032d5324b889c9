// Reading and writing the rows of stored objects: the object-to-table mapping itself.
#pragma once

#include "system/objectdb/Object.hpp"
#include "system/objectdb/UpdatePolicy.hpp"

#include <memory>
#include <optional>
#include <string_view>

namespace sys::objectdb {

class RowTable;
class Store;

namespace rows {

Object storedObject(const std::shared_ptr<Store>& store, const ObjectSchema& schema,
                    std::int64_t row);
// A stored object whose row was just read, as row `index` of `table`.
Object storedObject(const std::shared_ptr<Store>& store, const ObjectSchema& schema,
                    std::int64_t row, std::shared_ptr<const RowTable> table, std::size_t index);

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
