/*
 * Builds the SQL text that creates, reads and changes the table of an object class, from its
 * ObjectSchema alone; running the text is left to the caller. Class and property names go through
 * quotedIdentifier, and values stay as "?" to be bound. joinedStored sets one order of stored
 * columns, which columns, insert and upsert share, so a caller can bind and read by position.
 * Lists are left out there, as create gives each a table of its own.
 */
#include "system/objectdb/TableSql.hpp"

#include "system/objectdb/Statement.hpp"

namespace sys::objectdb::sql {
namespace {

std::string columnDefinition(const PropertyInfo& property) {
    std::string type;
    std::string zero;
    switch (property.type) {
    case PropertyType::text:
        type = "TEXT", zero = "''";
        break;
    case PropertyType::integer:
    case PropertyType::boolean:
    case PropertyType::link:
        type = "INTEGER", zero = "0";
        break;
    case PropertyType::real:
    case PropertyType::date:
        type = "REAL", zero = "0";
        break;
    // The one caller, create, passes no list, so the empty type and zero of this case do not reach
    // a statement.
    case PropertyType::list:
        break;
    }
    // NULL stands for an absent value, so an optional column gets neither NOT NULL nor a default.
    // A required date instead becomes REAL NOT NULL DEFAULT 0.
    if (property.optional) {
        return quotedIdentifier(property.name) + " " + type;
    }
    return quotedIdentifier(property.name) + " " + type + " NOT NULL DEFAULT " + zero;
}

template <class Fn>
std::string joinedStored(const ObjectSchema& schema, Fn&& each) {
    std::string text;
    for (const auto& property : schema.properties()) {
        if (property.type == PropertyType::list) {
            continue;
        }
        // The comma depends on the text so far, not on the property's position, so a list declared
        // first leaves no leading comma.
        text += (text.empty() ? "" : ", ") + each(property);
    }
    return text;
}

} // namespace

std::string table(const ObjectSchema& schema) {
    return quotedIdentifier(schema.name());
}

std::string oldTable(const ObjectSchema& schema) {
    return quotedIdentifier("objectdb_old_" + schema.name());
}

// The parts are joined before quoting, so the whole is one identifier: class Question with list
// answers gives objectdb_list_Question_answers.
std::string listTable(const ObjectSchema& schema, const PropertyInfo& list) {
    return quotedIdentifier("objectdb_list_" + schema.name() + "_" + list.name);
}

std::string oldListTable(const ObjectSchema& schema, const PropertyInfo& list) {
    return quotedIdentifier("objectdb_oldlist_" + schema.name() + "_" + list.name);
}

// The statements must run in the order returned, as indexes name tables made before them. A class
// with one link and one list gives six: class table, key index, list table, owner index and two
// reference indexes.
std::vector<std::string> create(const ObjectSchema& schema) {
    // With AUTOINCREMENT SQLite does not give a deleted row's number to a later row, so an old
    // number cannot come to mean another object.
    std::string definition = std::string("CREATE TABLE ") + table(schema) + " (" + rowColumn +
                             " INTEGER PRIMARY KEY AUTOINCREMENT";
    for (const auto& property : schema.properties()) {
        if (property.type != PropertyType::list) {
            definition += ", " + columnDefinition(property);
        }
    }
    definition += ")";
    std::vector<std::string> statements{definition};
    const auto& key = schema.properties()[schema.primaryKeyIndex()];
    // upsert depends on this index: SQLite accepts ON CONFLICT (key) only for columns with a
    // unique constraint or index.
    statements.push_back("CREATE UNIQUE INDEX " +
                         quotedIdentifier("objectdb_key_" + schema.name()) + " ON " +
                         table(schema) + " (" + quotedIdentifier(key.name) + ")");
    for (const auto& property : schema.properties()) {
        if (property.type != PropertyType::list) {
            continue;
        }
        const auto name = listTable(schema, property);
        statements.push_back("CREATE TABLE " + name +
                             " (owner INTEGER NOT NULL, position INTEGER NOT NULL, target "
                             "INTEGER NOT NULL)");
        statements.push_back(
            "CREATE INDEX " +
            quotedIdentifier("objectdb_owner_" + schema.name() + "_" + property.name) + " ON " +
            name + " (owner, position)");
    }
    for (auto& index : referenceIndexes(schema)) {
        statements.push_back(std::move(index.create));
    }
    return statements;
}

std::vector<Index> referenceIndexes(const ObjectSchema& schema) {
    std::vector<Index> indexes;
    for (const auto& property : schema.properties()) {
        if (property.type == PropertyType::link) {
            const auto name = "objectdb_link_" + schema.name() + "_" + property.name;
            indexes.push_back({name, "CREATE INDEX " + quotedIdentifier(name) + " ON " +
                                         table(schema) + " (" + quotedIdentifier(property.name) +
                                         ")"});
        } else if (property.type == PropertyType::list) {
            const auto name = "objectdb_target_" + schema.name() + "_" + property.name;
            indexes.push_back({name, "CREATE INDEX " + quotedIdentifier(name) + " ON " +
                                         listTable(schema, property) + " (target)"});
        }
    }
    return indexes;
}

std::string columns(const ObjectSchema& schema) {
    return joinedStored(schema, [](const PropertyInfo& p) { return quotedIdentifier(p.name); });
}

// The row number is result column 0 and the first stored property column 1; in selectRow that
// property is column 0.
std::string selectAll(const ObjectSchema& schema) {
    return std::string("SELECT ") + rowColumn + ", " + columns(schema) + " FROM " + table(schema);
}

std::string selectRow(const ObjectSchema& schema) {
    return "SELECT " + columns(schema) + " FROM " + table(schema) + " WHERE " + rowColumn + " = ?";
}

std::string findByPrimaryKey(const ObjectSchema& schema) {
    const auto& key = schema.properties()[schema.primaryKeyIndex()];
    return std::string("SELECT ") + rowColumn + " FROM " + table(schema) + " WHERE " +
           quotedIdentifier(key.name) + " = ?";
}

// The row column is not named, so SQLite assigns the number. Two stored columns give VALUES (?,
// ?), bound in the order of columns.
std::string insert(const ObjectSchema& schema) {
    return "INSERT INTO " + table(schema) + " (" + columns(schema) + ") VALUES (" +
           joinedStored(schema, [](const PropertyInfo&) { return std::string("?"); }) + ")";
}

// Takes the same parameters as insert, since excluded refers to the values already bound. The
// existing row is updated in place and keeps its row number.
std::string upsert(const ObjectSchema& schema) {
    const auto& key = schema.properties()[schema.primaryKeyIndex()];
    return insert(schema) + " ON CONFLICT (" + quotedIdentifier(key.name) + ") DO UPDATE SET " +
           joinedStored(schema, [](const PropertyInfo& p) {
               return quotedIdentifier(p.name) + " = excluded." + quotedIdentifier(p.name);
           });
}

// Binds the new value first, then the row number. The property must not be a list, which has no
// column here.
std::string updateColumn(const ObjectSchema& schema, const PropertyInfo& property) {
    return "UPDATE " + table(schema) + " SET " + quotedIdentifier(property.name) + " = ? WHERE " +
           rowColumn + " = ?";
}

} // namespace sys::objectdb::sql
