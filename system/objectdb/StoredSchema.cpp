/*
 * Keeps a record of the class schemas inside the database file and reads it back. The version lies
 * in objectdb_metadata, and objectdb_properties has one row for each property, with its position
 * to restore the order. StoredSchema::of builds the same form from the program's own schemas, so
 * the two can be compared or the new one written. Reading tells a new file, which gives nothing,
 * from a damaged one, which throws.
 */
#include "system/objectdb/StoredSchema.hpp"

#include "system/objectdb/DatabaseError.hpp"
#include "system/objectdb/Statement.hpp"

#include <algorithm>

namespace sys::objectdb {
namespace {

// The highest type number that read accepts. This relies on list being the last enumerator; with a
// type added after it, files that use the new type would be refused.
constexpr auto lastPropertyType = static_cast<std::int64_t>(PropertyType::list);

[[noreturn]] void damaged(const std::string& detail) {
    throw DatabaseError(DatabaseError::Code::damaged, detail);
}

} // namespace

const PropertyInfo* StoredClass::find(std::string_view name) const {
    const auto it = std::find_if(properties.begin(), properties.end(),
                                 [&](const PropertyInfo& p) { return p.name == name; });
    // The pointer leads into properties and ends when that vector changes; an unknown name gives
    // null.
    return it == properties.end() ? nullptr : &*it;
}

std::optional<StoredSchema> StoredSchema::read(sqlite3* connection) {
    Statement tables(connection, "SELECT name FROM sqlite_master WHERE type = 'table'");
    bool hasMetadata = false;
    bool hasOtherTables = false;
    while (tables.step()) {
        const auto name = tables.columnText(0);
        hasMetadata = hasMetadata || name == "objectdb_metadata";
        hasOtherTables = hasOtherTables || name != "objectdb_metadata";
    }
    // A file without tables is new and gives nothing, while one that holds only a table such as
    // Item was not written with a schema and is refused.
    if (!hasMetadata) {
        if (hasOtherTables) {
            damaged("the file holds tables but no object schema");
        }
        return std::nullopt;
    }

    StoredSchema stored;
    Statement version(connection,
                      "SELECT value FROM objectdb_metadata WHERE key = 'schema_version'");
    // A negative version is refused because the cast below would turn -1 into
    // 18446744073709551615.
    if (!version.step() || version.columnInt(0) < 0) {
        damaged("the file records no schema version");
    }
    stored.version = static_cast<std::uint64_t>(version.columnInt(0));

    Statement properties(connection, "SELECT class, name, type, optional, target, primary_key "
                                     "FROM objectdb_properties ORDER BY class, position");
    while (properties.step()) {
        const auto type = properties.columnInt(2);
        // Checked before the cast, so a number outside the enumeration does not become a
        // PropertyType.
        if (type < 0 || type > lastPropertyType) {
            damaged("unknown property type in the recorded schema");
        }
        // The first row of a class creates its entry; as rows come ordered by position, appending
        // restores the declared order.
        auto& storedClass = stored.classes[properties.columnText(0)];
        storedClass.properties.push_back(
            PropertyInfo{properties.columnText(1), static_cast<PropertyType>(type),
                         properties.columnInt(3) != 0, properties.columnText(4)});
        if (properties.columnInt(5) != 0) {
            storedClass.primaryKey = properties.columnText(1);
        }
    }
    return stored;
}

StoredSchema StoredSchema::of(std::uint64_t version,
                              const std::vector<const ObjectSchema*>& schemas) {
    StoredSchema stored;
    stored.version = version;
    for (const auto* schema : schemas) {
        auto& storedClass = stored.classes[schema->name()];
        storedClass.properties = schema->properties();
        // The key is kept by name, not by index, so it can still be matched when properties move.
        // The schema must have at least one property.
        storedClass.primaryKey = schema->properties()[schema->primaryKeyIndex()].name;
    }
    return stored;
}

// Opens no transaction of its own, so a caller that needs the whole record or none of it must hold
// one around this call.
void StoredSchema::write(sqlite3* connection) const {
    execute(connection, "CREATE TABLE IF NOT EXISTS objectdb_metadata "
                        "(key TEXT PRIMARY KEY, value INTEGER NOT NULL)");
    execute(connection, "CREATE TABLE IF NOT EXISTS objectdb_properties (class TEXT NOT NULL, "
                        "position INTEGER NOT NULL, name TEXT NOT NULL, type INTEGER NOT NULL, "
                        "optional INTEGER NOT NULL, target TEXT NOT NULL, "
                        "primary_key INTEGER NOT NULL)");
    // The key column is the primary key, so REPLACE keeps a single schema_version row.
    Statement setVersion(connection, "INSERT OR REPLACE INTO objectdb_metadata (key, value) "
                                     "VALUES ('schema_version', ?)");
    setVersion.bind(1, static_cast<std::int64_t>(version));
    setVersion.run();

    // The table has no unique key, so without this a second write would list each property twice.
    execute(connection, "DELETE FROM objectdb_properties");
    Statement insert(connection, "INSERT INTO objectdb_properties (class, position, name, type, "
                                 "optional, target, primary_key) VALUES (?, ?, ?, ?, ?, ?, ?)");
    for (const auto& [className, storedClass] : classes) {
        std::int64_t position = 0;
        for (const auto& property : storedClass.properties) {
            // SQLite takes no new bindings on a statement that has run until it is reset; before
            // the first row this does nothing.
            insert.reset();
            insert.bind(1, className);
            // Starts again for each class: three properties get 0, 1 and 2.
            insert.bind(2, position++);
            insert.bind(3, property.name);
            insert.bind(4, static_cast<std::int64_t>(property.type));
            insert.bind(5, std::int64_t{property.optional ? 1 : 0});
            insert.bind(6, property.target);
            insert.bind(7, std::int64_t{property.name == storedClass.primaryKey ? 1 : 0});
            insert.run();
        }
    }
}

} // namespace sys::objectdb
