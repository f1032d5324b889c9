// How a database file is opened: where it is, its schema version, its classes and the
// migration that brings files of older versions up to date.
#pragma once

#include "system/objectdb/Migration.hpp"
#include "system/objectdb/ObjectSchema.hpp"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace sys::objectdb {

struct Configuration {
    std::filesystem::path file;
    std::uint64_t schemaVersion = 0;
    // Called once, inside the transaction that upgrades a file of a lower schema version,
    // with the version the file had. Properties that kept their name and type keep their
    // values; new ones start at their zero value. A throw leaves the file as it was.
    std::function<void(Migration&, std::uint64_t oldSchemaVersion)> migration;
    std::vector<const ObjectSchema*> objectClasses;
    // How long opening, reading or writing waits for a lock that another connection holds
    // (another process, or another thread's handle) before it fails with DatabaseError locked.
    std::chrono::milliseconds lockTimeout = std::chrono::seconds(5);
    // The name of a file layer registered with SQLite to use in place of the system's (tests
    // use one that runs out of space); empty for the system's.
    std::string vfsName = {};
};

} // namespace sys::objectdb
