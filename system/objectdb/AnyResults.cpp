#include "system/objectdb/AnyResults.hpp"

#include "system/objectdb/ObjectRows.hpp"
#include "system/objectdb/TableSql.hpp"

#include <algorithm>
#include <stdexcept>

namespace sys::objectdb {

AnyResults::AnyResults(std::shared_ptr<Store> store, const ObjectSchema& schema)
    : store_(std::move(store))
    , schema_(&schema) {}

std::size_t AnyResults::size() const {
    refresh();
    return rows_.size();
}

Object AnyResults::objectAt(std::size_t index) const {
    refresh();
    if (index >= rows_.size()) {
        throw std::out_of_range("result index " + std::to_string(index) + " of " +
                                std::to_string(rows_.size()));
    }
    const auto& row = rows_[index];
    return rows::storedObject(store_, *schema_, row.row,
                              std::shared_ptr<const Value>(values_, &(*values_)[row.firstValue]));
}

AnyResults AnyResults::sorted(std::string_view propertyName, bool ascending) const {
    const auto index = schema_->indexOf(propertyName);
    const auto type = schema_->properties()[index].type;
    if (type == PropertyType::list || type == PropertyType::link) {
        throw std::logic_error("results sort only by values, not by " + std::string(propertyName));
    }
    AnyResults result(store_, *schema_);
    result.sortProperty_ = index;
    result.ascending_ = ascending;
    return result;
}

NotificationToken AnyResults::observe(CallbackDelivery executor,
                                      std::function<void()> callback) const {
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

void AnyResults::refresh() const {
    if (readVersion_ == store_->version()) {
        return;
    }
    std::string query = sql::selectAll(*schema_);
    // One sort key only: a second key (the row) makes SQLite's sorter markedly slower, so
    // the database's order among equal values is restored below.
    query += " ORDER BY " + (sortProperty_
                                 ? quotedIdentifier(schema_->properties()[*sortProperty_].name) +
                                       (ascending_ ? " ASC" : " DESC")
                                 : std::string(sql::rowColumn));
    // Sized up front: growing tables of this size would move them again and again.
    const auto count = storedCount();
    auto& statement = store_->statement(query);
    rows_.clear();
    rows_.reserve(count);
    auto values = std::make_shared<std::vector<Value>>();
    values->reserve(count * schema_->properties().size());
    while (statement.step()) {
        rows_.push_back(Row{statement.columnInt(0), values->size()});
        rows::read(statement, 1, *schema_, *values);
    }
    values_ = std::move(values);
    if (sortProperty_) {
        keepStorageOrderAmongEquals();
    }
    readVersion_ = store_->version();
}

std::size_t AnyResults::storedCount() const {
    auto& statement = store_->statement(sql::countAll(*schema_));
    statement.step();
    const auto count = statement.columnInt(0);
    statement.reset(); // an unfinished statement would keep the table locked
    return static_cast<std::size_t>(count);
}

void AnyResults::keepStorageOrderAmongEquals() const {
    const auto key = [this](const Row& row) -> const Value& {
        return (*values_)[row.firstValue + *sortProperty_];
    };
    for (auto first = rows_.begin(); first != rows_.end();) {
        const auto last = std::find_if(first + 1, rows_.end(),
                                       [&](const Row& row) { return key(row) != key(*first); });
        std::sort(first, last, [](const Row& a, const Row& b) { return a.row < b.row; });
        first = last;
    }
}

} // namespace sys::objectdb
