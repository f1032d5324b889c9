// The untyped core of Results: every object of one class, optionally sorted by one
// property, read again from the database whenever it has changed since the last read.
#pragma once

#include "system/objectdb/NotificationToken.hpp"
#include "system/objectdb/Object.hpp"
#include "system/objectdb/ObjectState.hpp"
#include "system/objectdb/RowTable.hpp"
#include "system/objectdb/Store.hpp"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sys::objectdb {

class AnyResults {
public:
    AnyResults(std::shared_ptr<Store> store, const ObjectSchema& schema);

    std::size_t size() const;
    bool empty() const { return size() == 0; }
    Object objectAt(std::size_t index) const;

    // Sorting keeps the database's order among equal values.
    AnyResults sorted(std::string_view propertyName, bool ascending) const;

    // Calls the callback through the executor once at the start and after every committed
    // write transaction that changed objects of this class, until the token goes.
    NotificationToken observe(CallbackDelivery executor, std::function<void()> callback) const;

    const ObjectSchema& schema() const { return *schema_; }

private:
    // Reads the results again when the database changed since the last read (inline: asked for
    // every object handed out).
    void refresh() const {
        if (readVersion_ != store_->version()) {
            read();
        }
    }
    void read() const;

    std::shared_ptr<Store> store_;
    const ObjectSchema* schema_;
    std::optional<std::size_t> sortProperty_;
    bool ascending_ = true;
    // The values of every row in the results' order, one table per read rather than
    // allocations per row or value; the objects handed out point into it and keep it alive.
    mutable std::shared_ptr<const RowTable> table_;
    // The states of the objects handed out from this read, made when the first is asked for.
    mutable std::shared_ptr<ObjectBlock> objects_;
    mutable std::uint64_t readVersion_ = 0;
};

} // namespace sys::objectdb
