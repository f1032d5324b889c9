/*
 * Brings the tables of a database file in line with the configured classes: creates them, rebuilds
 * them from an older schema, or adds reference indexes the file lacks. A rebuild renames the old
 * tables, creates new ones under the usual names, copies what still fits, lets the migration
 * callback work while both sets exist, and then drops the old set. Each of these jobs does its
 * changes in one write transaction of the store, with the schema record written last where there
 * is one, so tables and record are committed together.
 */
#include "system/objectdb/SchemaUpgrade.hpp"

#include "system/objectdb/DatabaseError.hpp"
#include "system/objectdb/Store.hpp"
#include "system/objectdb/TableSql.hpp"

#include <set>
#include <string>
#include <vector>

namespace sys::objectdb {
namespace {

// A list keeps its rows when the old class had a list of the same name and target.
bool keepsList(const StoredClass& old, const PropertyInfo& list) {
    const auto* before = old.find(list.name);
    // Items of a list that now targets another class are not kept, as their row numbers would
    // point into the wrong table. moveAside, copyKeptValues and dropOld must all use this same
    // test, since it decides which old list tables exist.
    return before && before->type == PropertyType::list && before->target == list.target;
}

// Separates failing to reach or lock the file from failing to convert it: `upgrade` passes the
// former on with their own code and reports the rest as migrationFailed.
bool isAccessProblem(DatabaseError::Code code) {
    using Code = DatabaseError::Code;
    return code == Code::cannotOpen || code == Code::noPermission || code == Code::readOnly ||
           code == Code::locked;
}

// The value for a NULL in a property that is no longer optional: an empty text, or 0 for numbers,
// booleans (false) and dates.
std::string zeroLiteral(const PropertyInfo& property) {
    return property.type == PropertyType::text ? "''" : "0";
}

void createTables(sqlite3* connection, const ObjectSchema& schema) {
    for (const auto& statement : sql::create(schema)) {
        execute(connection, statement);
    }
}

} // namespace

SchemaUpgrade::SchemaUpgrade(std::shared_ptr<Store> store, const Configuration& configuration)
    : store_(std::move(store))
    , configuration_(configuration) {}

void SchemaUpgrade::create() {
    auto* connection = store_->connection();
    store_->beginWrite();
    try {
        for (const auto* schema : configuration_.objectClasses) {
            createTables(connection, *schema);
        }
        // Written in the same transaction as the tables, so a file does not end up with tables but
        // no record of their schema.
        StoredSchema::of(configuration_.schemaVersion, configuration_.objectClasses)
            .write(connection);
        store_->commitWrite();
    } catch (...) {
        store_->cancelWrite();
        throw;
    }
}

void SchemaUpgrade::upgrade(const StoredSchema& old) {
    auto* connection = store_->connection();
    store_->beginWrite();
    try {
        // Goes class by class; a class new to the file skips the moving and copying and only gets
        // its tables. Old classes that are no longer configured are not touched by this loop.
        for (const auto* schema : configuration_.objectClasses) {
            const auto before = old.classes.find(schema->name());
            if (before != old.classes.end()) {
                // The rebuilt table's rows keep their numbers; numbers of deleted rows stay
                // used, also those that only the old table's own counter remembers.
                store_->rowNumbers().keepHighest(*store_, *schema);
                // Comes after keepHighest, which needs the class's table under its own name, and
                // before createTables, which needs that name free.
                moveAside(*schema, before->second);
            }
            createTables(connection, *schema);
            if (before != old.classes.end()) {
                copyKeptValues(*schema, before->second);
            }
        }
        // Runs after all classes are copied, so the callback finds the kept values in the new
        // tables, and before dropOld, while the old values can still be read.
        if (configuration_.migration) {
            Migration migration(store_, old);
            configuration_.migration(migration, old.version);
        }
        for (const auto* schema : configuration_.objectClasses) {
            if (const auto before = old.classes.find(schema->name()); before != old.classes.end()) {
                dropOld(*schema, before->second);
            }
        }
        // Records the new version only once the migration has come through; an exception before
        // this leaves the old version in force.
        StoredSchema::of(configuration_.schemaVersion, configuration_.objectClasses)
            .write(connection);
        store_->commitWrite();
    } catch (const DatabaseError& error) {
        // Cancelling undoes the renames and copies as well, since SQLite's table changes are part
        // of the transaction.
        store_->cancelWrite();
        if (isAccessProblem(error.code())) {
            throw; // the file could not be reached, not a fault of the migration
        }
        throw DatabaseError(DatabaseError::Code::migrationFailed, error.what());
    } catch (const std::exception& error) {
        store_->cancelWrite();
        throw DatabaseError(DatabaseError::Code::migrationFailed, error.what());
    }
}

void SchemaUpgrade::addMissingIndexes() {
    auto* connection = store_->connection();
    std::set<std::string> existing;
    {
        // Has a block of its own, so that the statement is gone before the write begins.
        Statement indexes(connection, "SELECT name FROM sqlite_master WHERE type = 'index'");
        while (indexes.step()) {
            existing.insert(indexes.columnText(0));
        }
    }
    std::vector<std::string> missing;
    for (const auto* schema : configuration_.objectClasses) {
        for (auto& index : sql::referenceIndexes(*schema)) {
            if (!existing.contains(index.name)) {
                missing.push_back(std::move(index.create));
            }
        }
    }
    // A file that has all its indexes is left without a write transaction.
    if (missing.empty()) {
        return;
    }
    store_->beginWrite();
    try {
        for (const auto& statement : missing) {
            execute(connection, statement);
        }
        store_->commitWrite();
    } catch (...) {
        store_->cancelWrite();
        throw;
    }
}

// Frees the names the new tables and indexes will take. Index names are unique in a SQLite
// database and a rename leaves them as they are, so the old indexes are dropped. IF EXISTS covers
// files and classes that never had them.
void SchemaUpgrade::moveAside(const ObjectSchema& schema, const StoredClass& old) {
    auto* connection = store_->connection();
    // Indexes move with their renamed tables; the new tables get theirs under the same names.
    for (const auto& index : sql::referenceIndexes(schema)) {
        execute(connection, "DROP INDEX IF EXISTS " + quotedIdentifier(index.name));
    }
    execute(connection,
            "DROP INDEX IF EXISTS " + quotedIdentifier("objectdb_key_" + schema.name()));
    execute(connection,
            "ALTER TABLE " + sql::table(schema) + " RENAME TO " + sql::oldTable(schema));
    for (const auto& property : schema.properties()) {
        if (property.type != PropertyType::list) {
            continue;
        }
        execute(connection,
                "DROP INDEX IF EXISTS " +
                    quotedIdentifier("objectdb_owner_" + schema.name() + "_" + property.name));
        if (keepsList(old, property)) {
            execute(connection, "ALTER TABLE " + sql::listTable(schema, property) + " RENAME TO " +
                                    sql::oldListTable(schema, property));
        } else {
            // Reached for a list that changed its target and for one new to the class, which has
            // no table yet; hence IF EXISTS.
            execute(connection, "DROP TABLE IF EXISTS " + sql::listTable(schema, property));
        }
    }
}

// Fills the new table with one INSERT ... SELECT of the properties whose name, type and target are
// unchanged. Other columns are not named and take the new table's defaults, until the migration
// sets them.
void SchemaUpgrade::copyKeptValues(const ObjectSchema& schema, const StoredClass& old) {
    // The row number is copied too, so links and list entries that hold it still find their row.
    std::string columns = sql::rowColumn;
    std::string values = sql::rowColumn;
    for (const auto& property : schema.properties()) {
        const auto* before = old.find(property.name);
        if (property.type == PropertyType::list || !before || before->type != property.type ||
            before->target != property.target) {
            continue;
        }
        const auto column = quotedIdentifier(property.name);
        columns += ", " + column;
        // Both strings must grow in step, as the insert pairs them by position. An integer `age`
        // that was optional and no longer is gives COALESCE("age", 0), so an old NULL becomes 0 in
        // a column that takes no NULL; in the other direction the column is copied as it is.
        values += ", " + ((before->optional && !property.optional)
                              ? "COALESCE(" + column + ", " + zeroLiteral(property) + ")"
                              : column);
    }
    auto* connection = store_->connection();
    execute(connection, "INSERT INTO " + sql::table(schema) + " (" + columns + ") SELECT " +
                            values + " FROM " + sql::oldTable(schema));
    for (const auto& property : schema.properties()) {
        if (property.type == PropertyType::list && keepsList(old, property)) {
            // Owners and positions can be copied unchanged because the owning rows kept their
            // numbers.
            execute(connection, "INSERT INTO " + sql::listTable(schema, property) +
                                    " (owner, position, target) SELECT owner, position, target "
                                    "FROM " +
                                    sql::oldListTable(schema, property));
        }
    }
}

void SchemaUpgrade::dropOld(const ObjectSchema& schema, const StoredClass& old) {
    auto* connection = store_->connection();
    execute(connection, "DROP TABLE " + sql::oldTable(schema));
    for (const auto& property : schema.properties()) {
        // Lists that were not kept lost their table in moveAside, so a plain DROP TABLE would fail
        // on them.
        if (property.type == PropertyType::list && keepsList(old, property)) {
            execute(connection, "DROP TABLE " + sql::oldListTable(schema, property));
        }
    }
}

} // namespace sys::objectdb
