// The schema version and object classes recorded inside a database file.
#pragma once

#include "system/objectdb/ObjectSchema.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace sys::objectdb {

struct StoredClass {
    std::string primaryKey;
    std::vector<PropertyInfo> properties;

    const PropertyInfo* find(std::string_view name) const;
    friend bool operator==(const StoredClass&, const StoredClass&) = default;
};

struct StoredSchema {
    std::uint64_t version = 0;
    std::map<std::string, StoredClass, std::less<>> classes;

    // Nothing for a new, empty file; DatabaseError damaged for a file that holds other
    // tables or unreadable schema records.
    static std::optional<StoredSchema> read(sqlite3* connection);
    static StoredSchema of(std::uint64_t version, const std::vector<const ObjectSchema*>& schemas);
    // Replaces the recorded schema; runs inside the caller's transaction.
    void write(sqlite3* connection) const;

    friend bool operator==(const StoredSchema&, const StoredSchema&) = default;
};

} // namespace sys::objectdb
