#include "system/objectdb/SchemaUpgrade.hpp"

#include "system/objectdb/DatabaseError.hpp"
#include "system/objectdb/Store.hpp"
#include "system/objectdb/TableSql.hpp"

namespace sys::objectdb {
namespace {

// A list keeps its rows when the old class had a list of the same name and target.
bool keeps_list(const StoredClass& old, const PropertyInfo& list) {
    const auto* before = old.find(list.name);
    return before && before->type == PropertyType::list && before->target == list.target;
}

std::string zero_literal(const PropertyInfo& property) {
    return property.type == PropertyType::text ? "''" : "0";
}

void create_tables(sqlite3* connection, const ObjectSchema& schema) {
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
    store_->begin_write();
    try {
        for (const auto* schema : configuration_.objectClasses) {
            create_tables(connection, *schema);
        }
        StoredSchema::of(configuration_.schemaVersion, configuration_.objectClasses)
            .write(connection);
        store_->commit_write();
    } catch (...) {
        store_->cancel_write();
        throw;
    }
}

void SchemaUpgrade::upgrade(const StoredSchema& old) {
    auto* connection = store_->connection();
    store_->begin_write();
    try {
        for (const auto* schema : configuration_.objectClasses) {
            const auto before = old.classes.find(schema->name());
            if (before != old.classes.end()) {
                move_aside(*schema, before->second);
            }
            create_tables(connection, *schema);
            if (before != old.classes.end()) {
                copy_kept_values(*schema, before->second);
            }
        }
        if (configuration_.migration) {
            Migration migration(store_, old);
            configuration_.migration(migration, old.version);
        }
        for (const auto* schema : configuration_.objectClasses) {
            if (const auto before = old.classes.find(schema->name()); before != old.classes.end()) {
                drop_old(*schema, before->second);
            }
        }
        StoredSchema::of(configuration_.schemaVersion, configuration_.objectClasses)
            .write(connection);
        store_->commit_write();
    } catch (const std::exception& error) {
        store_->cancel_write();
        throw DatabaseError(DatabaseError::Code::migrationFailed, error.what());
    }
}

void SchemaUpgrade::move_aside(const ObjectSchema& schema, const StoredClass& old) {
    auto* connection = store_->connection();
    execute(connection,
            "DROP INDEX IF EXISTS " + quoted_identifier("objectdb_key_" + schema.name()));
    execute(connection,
            "ALTER TABLE " + sql::table(schema) + " RENAME TO " + sql::old_table(schema));
    for (const auto& property : schema.properties()) {
        if (property.type != PropertyType::list) {
            continue;
        }
        execute(connection,
                "DROP INDEX IF EXISTS " +
                    quoted_identifier("objectdb_owner_" + schema.name() + "_" + property.name));
        if (keeps_list(old, property)) {
            execute(connection, "ALTER TABLE " + sql::list_table(schema, property) + " RENAME TO " +
                                    sql::old_list_table(schema, property));
        } else {
            execute(connection, "DROP TABLE IF EXISTS " + sql::list_table(schema, property));
        }
    }
}

void SchemaUpgrade::copy_kept_values(const ObjectSchema& schema, const StoredClass& old) {
    std::string columns = sql::rowColumn;
    std::string values = sql::rowColumn;
    for (const auto& property : schema.properties()) {
        const auto* before = old.find(property.name);
        if (property.type == PropertyType::list || !before || before->type != property.type ||
            before->target != property.target) {
            continue;
        }
        const auto column = quoted_identifier(property.name);
        columns += ", " + column;
        values += ", " + ((before->optional && !property.optional)
                              ? "COALESCE(" + column + ", " + zero_literal(property) + ")"
                              : column);
    }
    auto* connection = store_->connection();
    execute(connection, "INSERT INTO " + sql::table(schema) + " (" + columns + ") SELECT " +
                            values + " FROM " + sql::old_table(schema));
    for (const auto& property : schema.properties()) {
        if (property.type == PropertyType::list && keeps_list(old, property)) {
            execute(connection, "INSERT INTO " + sql::list_table(schema, property) +
                                    " (owner, position, target) SELECT owner, position, target "
                                    "FROM " +
                                    sql::old_list_table(schema, property));
        }
    }
}

void SchemaUpgrade::drop_old(const ObjectSchema& schema, const StoredClass& old) {
    auto* connection = store_->connection();
    execute(connection, "DROP TABLE " + sql::old_table(schema));
    for (const auto& property : schema.properties()) {
        if (property.type == PropertyType::list && keeps_list(old, property)) {
            execute(connection, "DROP TABLE " + sql::old_list_table(schema, property));
        }
    }
}

} // namespace sys::objectdb
