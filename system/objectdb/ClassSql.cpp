/*
 * Builds the SQL texts for one object class from its schema, as plain strings; nothing is run
 * here. The initializer list makes the texts that concern whole rows, and the loop makes those
 * that depend on a property. The per-property vectors run parallel to schema.properties(), so one
 * property index picks the matching text in each of them.
 */
#include "system/objectdb/ClassSql.hpp"

#include "system/objectdb/Statement.hpp"
#include "system/objectdb/TableSql.hpp"

namespace sys::objectdb {

ClassSql::ClassSql(const ObjectSchema& schema)
    : selectRow(sql::selectRow(schema))
    , selectAll(sql::selectAll(schema) + " ORDER BY " + sql::rowColumn)
    , highestRow(sql::highestRow(schema, false))
    , highestRowCounted(sql::highestRow(schema, true))
    , findByKey(sql::findByPrimaryKey(schema))
    , insert(sql::insert(schema))
    , upsert(sql::upsert(schema))
    , removeRow("DELETE FROM " + sql::table(schema) + " WHERE " + sql::rowColumn + " = ?")
    , removeAll("DELETE FROM " + sql::table(schema)) {
    const auto count = schema.properties().size();
    // Gives each vector a slot per property, so an index is valid even where no text applies. For
    // a text property followed by a list, updateColumn[1] and listSelect[0] stay empty strings.
    for (auto* texts : {&selectAllAscending, &selectAllDescending, &updateColumn, &listSelect,
                        &listClear, &listClearAll, &listInsert, &unlinkTarget, &unlinkAll}) {
        texts->resize(count);
    }
    for (std::size_t i = 0; i < count; ++i) {
        const auto& property = schema.properties()[i];
        const auto column = quotedIdentifier(property.name);
        // A list's entries are rows of a separate table with owner, position and target, so it
        // gets no sort or column update text.
        if (property.type == PropertyType::list) {
            const auto list = sql::listTable(schema, property);
            listSelect[i] = "SELECT target FROM " + list + " WHERE owner = ? ORDER BY position";
            listClear[i] = "DELETE FROM " + list + " WHERE owner = ?";
            listClearAll[i] = "DELETE FROM " + list;
            listInsert[i] = "INSERT INTO " + list + " (owner, position, target) VALUES (?, ?, ?)";
            unlinkTarget[i] = "DELETE FROM " + list + " WHERE target = ?";
            unlinkAll[i] = listClearAll[i];
            continue;
        }
        // One sort key only: a second key (the row) makes SQLite's sorter markedly slower, so
        // the results put runs of equal values in the rows' order themselves.
        selectAllAscending[i] = sql::selectAll(schema) + " ORDER BY " + column + " ASC";
        selectAllDescending[i] = sql::selectAll(schema) + " ORDER BY " + column + " DESC";
        updateColumn[i] = sql::updateColumn(schema, property);
        if (property.type == PropertyType::link) {
            // Forgetting a target empties the link column and keeps the row that held the link.
            const auto set = "UPDATE " + sql::table(schema) + " SET " + column + " = NULL WHERE ";
            unlinkTarget[i] = set + column + " = ?";
            // The condition leaves rows whose link is already empty unwritten.
            unlinkAll[i] = set + column + " IS NOT NULL";
        }
    }
}

} // namespace sys::objectdb
