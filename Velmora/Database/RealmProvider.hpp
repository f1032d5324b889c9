// Opens the app's one object database: the history, the quiz records and the viewed articles.
#pragma once

#include "system/objectdb/Database.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

class RealmProvider {
public:
    static constexpr std::string_view fileName = "default.realm";
    static constexpr std::uint64_t schemaVersion = 11;

    using Report = std::function<void(const std::string&)>;

    /// Makes the record classes (and the classes their links and lists reach) classes of the
    /// app's database. Each record class's own file registers it once, as the program starts,
    /// so the provider names none of them: the database holds the record classes the program
    /// is built with. Registering a class twice is harmless. Answers true, for the static
    /// initialiser that calls it.
    static bool registerObjectClasses(std::initializer_list<const sys::objectdb::ObjectSchema*>);
    /// The registered classes, by name.
    static std::vector<const sys::objectdb::ObjectSchema*> objectClasses();

    /// The calling thread's handle on the app's database: each thread opens its own (with its
    /// own connection to the file) on its first call and keeps it while the thread lives; a job
    /// of a serial queue gets the handle of that queue on the thread it runs on. The handle, and
    /// the objects and results it gives, stay on that thread (or queue). The first open of the
    /// process may move an unusable file aside (see `open`). An open that finds the file locked
    /// tries again until the configured lock timeout has passed in all (see `open`). A file in
    /// a place that cannot be written now (a full disk, a read-only folder) opens for reading,
    /// its writes failing with diskFull or readOnly; a database that cannot be opened at all is
    /// thrown as its `DatabaseError` (a later call tries again), for the caller to go on
    /// without its records.
    static sys::objectdb::Database realmOrError();

    /// "default.realm" in the app's Documents folder.
    static std::filesystem::path defaultFile();

    /// The registered classes, schema version 11 and the migration steps, for `file`.
    static sys::objectdb::Configuration configuration(std::filesystem::path file);

    /// Runs every step whose version is at least 1 and above the file's old version.
    static void migrate(sys::objectdb::Migration& migration, std::uint64_t oldSchemaVersion);

    /// Opens the database. A file that is damaged, was written by a newer schema version or
    /// fails its migration is moved aside under a new name (with its journal), never deleted;
    /// `report` hears where it went and why, and a fresh file is opened in its place. A file
    /// found locked is opened again until the configuration's lock timeout has passed in all,
    /// never longer. Any other failure (a lock held too long, no permission, a read-only file)
    /// leaves the file where it is and is thrown as its `DatabaseError`.
    static sys::objectdb::Database open(const sys::objectdb::Configuration& configuration,
                                        const Report& report);
};

} // namespace velmora
