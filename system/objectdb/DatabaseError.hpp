// Typed failure of the object database: opening, migrating, and misuse of write transactions.
#pragma once

#include <stdexcept>
#include <string>

namespace sys::objectdb {

class DatabaseError : public std::runtime_error {
public:
    enum class Code {
        cannotOpen,         // the file cannot be created or opened
        noPermission,       // the process may not read or write the file
        readOnly,           // the file can be read but not written
        locked,             // another connection held its lock past the lock timeout
        diskFull,           // the disk has no space left for the file or its journal
        damaged,            // the file is not a database of this layer, or is corrupt
        newerSchemaVersion, // the file was written with a higher schema version
        migrationRequired,  // the schema changed without a higher schema version
        migrationFailed,    // the migration threw or left the data inconsistent
        storageFailed,      // a statement failed while the database was open
        primaryKeyExists,   // a plain add found an object with the same primary key
        notInWriteTransaction,
        alreadyInWriteTransaction,
        objectInvalidated, // the object was deleted from the database
    };

    DatabaseError(Code code, const std::string& detail)
        : std::runtime_error(describe(code) + ": " + detail)
        , code_(code) {}

    Code code() const { return code_; }

    static std::string describe(Code code) {
        switch (code) {
        case Code::cannotOpen:
            return "The database file cannot be opened";
        case Code::noPermission:
            return "The app may not read or write the database file";
        case Code::readOnly:
            return "The database file is read-only";
        case Code::locked:
            return "The database file is locked by another connection";
        case Code::diskFull:
            return "There is not enough space on the disk to store the database's changes";
        case Code::damaged:
            return "The database file is damaged";
        case Code::newerSchemaVersion:
            return "The database file has a newer schema version";
        case Code::migrationRequired:
            return "The schema changed without a new schema version";
        case Code::migrationFailed:
            return "The database migration failed";
        case Code::storageFailed:
            return "A database operation failed";
        case Code::primaryKeyExists:
            return "An object with this primary key exists";
        case Code::notInWriteTransaction:
            return "Changes need a write transaction";
        case Code::alreadyInWriteTransaction:
            return "A write transaction is already open";
        case Code::objectInvalidated:
            return "The object was deleted from the database";
        }
        return "Unknown database error";
    }

private:
    Code code_;
};

} // namespace sys::objectdb
