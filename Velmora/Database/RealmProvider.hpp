// Opens the app's one object database: the history, the quiz records and the viewed articles.
#pragma once

#include "system/objectdb/Database.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace velmora {

class RealmProvider {
public:
    static constexpr std::string_view fileName = "default.realm";
    static constexpr std::uint64_t schemaVersion = 11;

    using Report = std::function<void(const std::string&)>;

    /// The database, opened on the first call of the process (under a once-only guard) and
    /// shared by every later call. Used on the main thread.
    static sys::objectdb::Database realm();

    /// "default.realm" in the app's Documents folder.
    static std::filesystem::path defaultFile();

    /// The app's classes, schema version 11 and the migration steps, for `file`.
    static sys::objectdb::Configuration configuration(std::filesystem::path file);

    /// Runs every step whose version is at least 1 and above the file's old version.
    static void migrate(sys::objectdb::Migration& migration, std::uint64_t oldSchemaVersion);

    /// Opens the database. A file that cannot be opened or migrated is moved aside under a new
    /// name (with its journal), never deleted; `report` hears where it went and why, and a
    /// fresh file is opened in its place. Throws `DatabaseError` only when no file can be
    /// opened at all.
    static sys::objectdb::Database open(const sys::objectdb::Configuration& configuration,
                                        const Report& report);
};

} // namespace velmora
