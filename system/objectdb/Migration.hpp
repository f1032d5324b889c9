// What a migration callback works with while a file of an older schema version is brought
// up to date: the old and the new view of every object, and the creation of new objects.
#pragma once

#include "system/objectdb/Object.hpp"
#include "system/objectdb/OldObject.hpp"
#include "system/objectdb/StoredSchema.hpp"
#include "system/objectdb/UpdatePolicy.hpp"

#include <functional>
#include <memory>
#include <string_view>

namespace sys::objectdb {

class Store;

class Migration {
public:
    Migration(std::shared_ptr<Store> store, const StoredSchema& old);

    // Calls the callback with the old view and the new, writable view of every object of
    // the class that the old file held, in storage order.
    void enumerateObjects(std::string_view className,
                          const std::function<void(const OldObject&, Object&)>& callback);

    template <class T, class Callback>
    void enumerateObjects(Callback&& callback) {
        enumerateObjects(T::className, [&](const OldObject& oldObject, Object& newObject) {
            T record(newObject);
            callback(oldObject, record);
        });
    }

    // Stores a new object in the upgraded file.
    void add(Object& object, UpdatePolicy policy = UpdatePolicy::error);

private:
    std::shared_ptr<Store> store_;
    const StoredSchema& old_;
};

} // namespace sys::objectdb
