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

    /// The calling thread's handle on the app's database: each thread opens its own (with its
    /// own connection to the file) on its first call and keeps it while the thread lives; a job
    /// of a serial queue gets the handle of that queue on the thread it runs on. The handle, and
    /// the objects and results it gives, stay on that thread (or queue). The first open of the
    /// process may move an unusable file aside (see `open`); a database that cannot be opened
    /// stops the app with the reason.
    static sys::objectdb::Database realm();

    /// "default.realm" in the app's Documents folder.
    static std::filesystem::path defaultFile();

    /// The app's classes, schema version 11 and the migration steps, for `file`.
    static sys::objectdb::Configuration configuration(std::filesystem::path file);

    /// Runs every step whose version is at least 1 and above the file's old version.
    static void migrate(sys::objectdb::Migration& migration, std::uint64_t oldSchemaVersion);

    /// Opens the database. A file that is damaged, was written by a newer schema version or
    /// fails its migration is moved aside under a new name (with its journal), never deleted;
    /// `report` hears where it went and why, and a fresh file is opened in its place. Any other
    /// failure (a lock held too long, no permission, a read-only file) leaves the file where it
    /// is and is thrown as its `DatabaseError`.
    static sys::objectdb::Database open(const sys::objectdb::Configuration& configuration,
                                        const Report& report);
};

} // namespace velmora
