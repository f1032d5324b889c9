#include "system/objectdb/TableSql.hpp"

#include "system/objectdb/Statement.hpp"

namespace sys::objectdb::sql {
namespace {

std::string column_definition(const PropertyInfo& property) {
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
    case PropertyType::list:
        break;
    }
    if (property.optional) {
        return quoted_identifier(property.name) + " " + type;
    }
    return quoted_identifier(property.name) + " " + type + " NOT NULL DEFAULT " + zero;
}

template <class Fn>
std::string joined_stored(const ObjectSchema& schema, Fn&& each) {
    std::string text;
    for (const auto& property : schema.properties()) {
        if (property.type == PropertyType::list) {
            continue;
        }
        text += (text.empty() ? "" : ", ") + each(property);
    }
    return text;
}

} // namespace

std::string table(const ObjectSchema& schema) {
    return quoted_identifier(schema.name());
}

std::string old_table(const ObjectSchema& schema) {
    return quoted_identifier("objectdb_old_" + schema.name());
}

std::string list_table(const ObjectSchema& schema, const PropertyInfo& list) {
    return quoted_identifier("objectdb_list_" + schema.name() + "_" + list.name);
}

std::string old_list_table(const ObjectSchema& schema, const PropertyInfo& list) {
    return quoted_identifier("objectdb_oldlist_" + schema.name() + "_" + list.name);
}

std::vector<std::string> create(const ObjectSchema& schema) {
    std::string definition = std::string("CREATE TABLE ") + table(schema) + " (" + rowColumn +
                             " INTEGER PRIMARY KEY AUTOINCREMENT";
    for (const auto& property : schema.properties()) {
        if (property.type != PropertyType::list) {
            definition += ", " + column_definition(property);
        }
    }
    definition += ")";
    std::vector<std::string> statements{definition};
    const auto& key = schema.properties()[schema.primary_key_index()];
    statements.push_back("CREATE UNIQUE INDEX " +
                         quoted_identifier("objectdb_key_" + schema.name()) + " ON " +
                         table(schema) + " (" + quoted_identifier(key.name) + ")");
    for (const auto& property : schema.properties()) {
        if (property.type != PropertyType::list) {
            continue;
        }
        const auto name = list_table(schema, property);
        statements.push_back("CREATE TABLE " + name +
                             " (owner INTEGER NOT NULL, position INTEGER NOT NULL, target "
                             "INTEGER NOT NULL)");
        statements.push_back(
            "CREATE INDEX " +
            quoted_identifier("objectdb_owner_" + schema.name() + "_" + property.name) + " ON " +
            name + " (owner, position)");
    }
    return statements;
}

std::string columns(const ObjectSchema& schema) {
    return joined_stored(schema, [](const PropertyInfo& p) { return quoted_identifier(p.name); });
}

std::string select_all(const ObjectSchema& schema) {
    return std::string("SELECT ") + rowColumn + ", " + columns(schema) + " FROM " + table(schema);
}

std::string count_all(const ObjectSchema& schema) {
    return "SELECT count(*) FROM " + table(schema);
}

std::string select_row(const ObjectSchema& schema) {
    return "SELECT " + columns(schema) + " FROM " + table(schema) + " WHERE " + rowColumn + " = ?";
}

std::string find_by_primary_key(const ObjectSchema& schema) {
    const auto& key = schema.properties()[schema.primary_key_index()];
    return std::string("SELECT ") + rowColumn + " FROM " + table(schema) + " WHERE " +
           quoted_identifier(key.name) + " = ?";
}

std::string insert(const ObjectSchema& schema) {
    return "INSERT INTO " + table(schema) + " (" + columns(schema) + ") VALUES (" +
           joined_stored(schema, [](const PropertyInfo&) { return std::string("?"); }) + ")";
}

std::string upsert(const ObjectSchema& schema) {
    const auto& key = schema.properties()[schema.primary_key_index()];
    return insert(schema) + " ON CONFLICT (" + quoted_identifier(key.name) + ") DO UPDATE SET " +
           joined_stored(schema, [](const PropertyInfo& p) {
               return quoted_identifier(p.name) + " = excluded." + quoted_identifier(p.name);
           });
}

std::string update_column(const ObjectSchema& schema, const PropertyInfo& property) {
    return "UPDATE " + table(schema) + " SET " + quoted_identifier(property.name) + " = ? WHERE " +
           rowColumn + " = ?";
}

} // namespace sys::objectdb::sql
