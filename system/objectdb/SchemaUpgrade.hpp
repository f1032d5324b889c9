// Brings a file of a lower schema version to the configured one: rebuilds each class table,
// keeps the values whose property kept its name and type, and runs the migration callback.
#pragma once

#include "system/objectdb/Configuration.hpp"
#include "system/objectdb/StoredSchema.hpp"

#include <memory>

namespace sys::objectdb {

class Store;

class SchemaUpgrade {
public:
    SchemaUpgrade(std::shared_ptr<Store> store, const Configuration& configuration);

    // A new file: creates every table.
    void create();
    // One write transaction; on any failure the file is left as it was and
    // DatabaseError migrationFailed is thrown.
    void upgrade(const StoredSchema& old);
    // A file of the current version written before its classes had their reference indexes
    // gets them, in one write transaction.
    void addMissingIndexes();

private:
    void moveAside(const ObjectSchema& schema, const StoredClass& old);
    void copyKeptValues(const ObjectSchema& schema, const StoredClass& old);
    void dropOld(const ObjectSchema& schema, const StoredClass& old);

    std::shared_ptr<Store> store_;
    const Configuration& configuration_;
};

} // namespace sys::objectdb
