/*
 * Gives a migration callback the old and the new view of each object side by side. The old values
 * come from the table that sql::oldTable names, read by the old schema's property types; the new
 * view is a stored object with the same row number. New objects go through the same rows::add that
 * Database uses.
 */
#include "system/objectdb/Migration.hpp"

#include "system/objectdb/ObjectRows.hpp"
#include "system/objectdb/RowTable.hpp"
#include "system/objectdb/Store.hpp"
#include "system/objectdb/TableSql.hpp"

namespace sys::objectdb {

// Keeps a reference to the old schema, which must outlive the migration.
Migration::Migration(std::shared_ptr<Store> store, const StoredSchema& old)
    : store_(std::move(store))
    , old_(old) {}

void Migration::enumerateObjects(std::string_view className,
                                 const std::function<void(const OldObject&, Object&)>& callback) {
    const auto oldClass = old_.classes.find(className);
    // A class the old file did not have has nothing to enumerate, so the callback is not called.
    if (oldClass == old_.classes.end()) {
        return;
    }
    const auto& schema = store_->schema(className);
    // Read whole before the callbacks run statements of their own.
    auto& statement =
        store_->statement("SELECT * FROM " + sql::oldTable(schema) + " ORDER BY " + sql::rowColumn);
    std::vector<std::pair<std::int64_t, OldObject>> objects;
    while (statement.step()) {
        std::int64_t row = 0;
        std::map<std::string, Value, std::less<>> values;
        for (int column = 0; column < statement.columnCount(); ++column) {
            const auto name = statement.columnName(column);
            if (name == sql::rowColumn) {
                row = statement.columnInt(column);
            } else if (const auto* property = oldClass->second.find(name)) {
                // Columns that the old schema does not list are left out of the old view.
                values.emplace(name, RowTable::read(statement, column, *property));
            }
        }
        objects.emplace_back(row, OldObject(std::move(values)));
    }
    // The list is fixed by now, so objects that a callback adds are not visited. A throwing
    // callback ends the loop and its exception goes on.
    for (const auto& [row, oldObject] : objects) {
        auto newObject = rows::storedObject(store_, schema, row);
        callback(oldObject, newObject);
    }
}

void Migration::add(Object& object, UpdatePolicy policy) {
    rows::add(store_, object, policy);
}

} // namespace sys::objectdb
