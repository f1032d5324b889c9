// SQL text for the tables of object classes. Every name in it comes from a compiled-in
// ObjectSchema (plain identifiers, quoted); every value is a bound parameter.
#pragma once

#include "system/objectdb/ObjectSchema.hpp"

#include <string>
#include <vector>

namespace sys::objectdb::sql {

// Each class is one table: the row number column, then one column per property that is not
// a list, in declaration order. A list is a table of (owner, position, target) rows.
inline constexpr const char* rowColumn = "objectdb_row";

std::string table(const ObjectSchema& schema);
std::string oldTable(const ObjectSchema& schema); // the table's name during a migration
std::string listTable(const ObjectSchema& schema, const PropertyInfo& list);
std::string oldListTable(const ObjectSchema& schema, const PropertyInfo& list);

// CREATE statements of the class table, its primary-key index and its list tables, then
// the class's reference indexes.
std::vector<std::string> create(const ObjectSchema& schema);

// An index on each link column and on the target column of each list table, so that
// deleting an object finds the links and list entries that point at it without a scan.
struct Index {
    std::string name; // unquoted, as sqlite_master records it
    std::string create;
};
std::vector<Index> referenceIndexes(const ObjectSchema& schema);

// The stored (non-list) columns, quoted and comma-separated, in declaration order.
std::string columns(const ObjectSchema& schema);

std::string selectAll(const ObjectSchema& schema); // row column, then the stored columns
std::string selectRow(const ObjectSchema& schema);
std::string findByPrimaryKey(const ObjectSchema& schema);
std::string insert(const ObjectSchema& schema);
// Inserts, or updates every column of the row with the same primary key.
std::string upsert(const ObjectSchema& schema);
std::string updateColumn(const ObjectSchema& schema, const PropertyInfo& property);

} // namespace sys::objectdb::sql
