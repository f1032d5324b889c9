/*
 * Serves the objects of one class from a snapshot of their rows that is replaced when the store's
 * version moves on. Each access first compares versions, then uses the cached table; object states
 * are created on the first request after a read. Sorting yields a separate result with its own
 * cache, and observers are registered with the store, not with the result.
 */
#include "system/objectdb/AnyResults.hpp"

#include "system/objectdb/ObjectRows.hpp"

#include <stdexcept>

namespace sys::objectdb {

AnyResults::AnyResults(std::shared_ptr<Store> store, const ObjectSchema& schema)
    : store_(std::move(store))
    , schema_(&schema) {}

std::size_t AnyResults::size() const {
    refresh();
    return table_->size();
}

Object AnyResults::objectAt(std::size_t index) const {
    refresh();
    // Checked after the refresh, because a write may have removed rows since the caller asked for
    // the size.
    if (index >= table_->size()) {
        throw std::out_of_range("result index " + std::to_string(index) + " of " +
                                std::to_string(table_->size()));
    }
    if (!objects_) {
        objects_ = std::make_shared<ObjectBlock>(store_, table_);
    }
    return rows::storedObject(objects_, *schema_, index);
}

AnyResults AnyResults::sorted(std::string_view propertyName, bool ascending) const {
    const auto index = schema_->indexOf(propertyName);
    const auto type = schema_->properties()[index].type;
    if (type == PropertyType::list || type == PropertyType::link) {
        throw std::logic_error("results sort only by values, not by " + std::string(propertyName));
    }
    // Starts from the store and schema alone, so sorting an already sorted result replaces the
    // earlier order. Nothing is read until the first access.
    AnyResults result(store_, *schema_);
    result.sortProperty_ = index;
    result.ascending_ = ascending;
    return result;
}

NotificationToken AnyResults::observe(CallbackDelivery executor,
                                      std::function<void()> callback) const {
    // The callback is moved into the store while the executor is copied, as it is needed again
    // below.
    const auto id = store_->addObserver(schema_->name(), executor, std::move(callback));
    NotificationToken token(store_, id);
    // The first call, like every later one, goes through the executor; the observer's
    // shared callback is looked up again when it runs, so an invalidated token silences it.
    executor([store = std::weak_ptr<Store>(store_), id] {
        if (const auto live = store.lock()) {
            live->callObserver(id);
        }
    });
    return token;
}

void AnyResults::read() const {
    const auto& texts = store_->sql(*schema_);
    auto& statement = store_->prepared(!sortProperty_ ? texts.selectAll
                                       : ascending_   ? texts.selectAllAscending[*sortProperty_]
                                                      : texts.selectAllDescending[*sortProperty_]);
    // The block belongs to the old table; kept, it would make objectAt pair new indexes with old
    // rows.
    objects_.reset();
    table_.reset(); // its memory may serve this read
    auto table = store_->emptyTable(*schema_);
    while (statement.step()) {
        table->append(statement.columnInt(0), statement, 1);
    }
    if (sortProperty_) {
        // Works on neighbouring rows with equal values, so it has to follow the sorted query and
        // the last append.
        table->orderEqualRunsByRowNumber(*sortProperty_);
    }
    table_ = std::move(table);
    // Set last: if a step throws, the version still differs and the next access reads again.
    readVersion_ = store_->version();
}

} // namespace sys::objectdb
