// Stands for the embedded object database: one file of stored objects with a schema
// version and migration, write transactions, live results and change notifications.
#pragma once

#include "system/objectdb/Configuration.hpp"
#include "system/objectdb/DatabaseError.hpp"
#include "system/objectdb/Object.hpp"
#include "system/objectdb/Results.hpp"
#include "system/objectdb/UpdatePolicy.hpp"

#include <memory>
#include <optional>
#include <string_view>

namespace sys::objectdb {

class Store;

// A handle on an open database file. Copies share the file, its transaction and its
// observers. Objects, results and handles of one file are used from one thread at a time: the
// thread (or serial queue) that first uses the file keeps it, and builds with sequence checks
// stop the program when another one uses it.
class Database {
public:
    // Creates the file when it is missing and upgrades one of a lower schema version.
    // Throws DatabaseError: cannotOpen, noPermission, readOnly, diskFull, locked, damaged,
    // newerSchemaVersion, migrationRequired or migrationFailed; a file that fails to open or
    // migrate is left unchanged. A file of this version whose place cannot be written now (a
    // read-only file or folder, a full disk) opens for reading: each write tries to open it for
    // writing again and, while that fails, throws readOnly or diskFull before its block runs.
    // A write whose commit finds the disk full is rolled back and throws diskFull; the objects
    // it added are new again, to be added by a later write.
    static Database open(const Configuration& configuration);

    // Runs the block in one write transaction: committed when it returns, rolled back when
    // it throws (the exception goes on). Observers are told after the commit.
    template <class Block>
    void write(Block&& block) {
        beginWrite();
        try {
            block();
        } catch (...) {
            cancelWrite();
            throw;
        }
        commitWrite();
    }
    bool isInWriteTransaction() const;

    // Stores a new object, and the new objects its links and lists reach. An object already
    // stored in this database is left as it is. With UpdatePolicy::all an object with the
    // same primary key is overwritten (create or update) and the given object becomes it.
    void add(Object& object, UpdatePolicy policy = UpdatePolicy::error);

    // Deletes stored objects; links to them become empty and lists drop them.
    void remove(const Object& object);
    template <class T>
    void remove(const Results<T>& results) {
        removeAll(results.untyped().schema());
    }

    template <class T>
    Results<T> objects() const {
        return Results<T>(allObjects(T::className));
    }
    template <class T>
    std::optional<T> object(std::string_view primaryKey) const {
        auto found = find(T::className, primaryKey);
        return found ? std::optional<T>(T(std::move(*found))) : std::nullopt;
    }

private:
    explicit Database(std::shared_ptr<Store> store);
    static Database openWritable(const Configuration& configuration);
    static Database openReadable(const Configuration& configuration, const DatabaseError& whyNot);

    void beginWrite();
    void commitWrite();
    void cancelWrite();
    void removeAll(const ObjectSchema& schema);
    AnyResults allObjects(std::string_view className) const;
    std::optional<Object> find(std::string_view className, std::string_view primaryKey) const;

    std::shared_ptr<Store> store_;
};

} // namespace sys::objectdb
