#include "system/objectdb/Database.hpp"

#include "system/objectdb/ObjectRows.hpp"
#include "system/objectdb/ObjectState.hpp"
#include "system/objectdb/SchemaUpgrade.hpp"
#include "system/objectdb/Store.hpp"

#include <cerrno>
#include <sqlite3.h>

namespace sys::objectdb {
namespace {

// Without SQLite's own mutex: a database is used from one thread at a time.
std::shared_ptr<Store> openConnection(const Configuration& configuration) {
    sqlite3* connection = nullptr;
    const int result =
        sqlite3_open_v2(configuration.file.c_str(), &connection,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (result != SQLITE_OK) {
        const std::string detail = connection ? sqlite3_errmsg(connection) : "out of memory";
        const int error = connection ? sqlite3_system_errno(connection) : 0;
        sqlite3_close(connection);
        throw DatabaseError(error == EACCES || error == EPERM ? DatabaseError::Code::noPermission
                                                              : DatabaseError::Code::cannotOpen,
                            configuration.file.string() + ": " + detail);
    }
    auto store = std::make_shared<Store>(connection, configuration.objectClasses);
    // SQLite opens a file it may not write read-only without saying so; every later write
    // would fail, so that is told now.
    if (sqlite3_db_readonly(connection, "main") == 1) {
        throw DatabaseError(DatabaseError::Code::readOnly, configuration.file.string());
    }
    sqlite3_busy_timeout(connection, static_cast<int>(configuration.lockTimeout.count()));
    return store;
}

// A damaged page would otherwise surface later, in the middle of some read.
void checkIntegrity(Store& store) {
    auto& check = store.statement("PRAGMA quick_check");
    const bool intact = check.step() && check.columnText(0) == "ok";
    check.reset();
    if (!intact) {
        throw DatabaseError(DatabaseError::Code::damaged, "the integrity check failed");
    }
}

} // namespace

Database Database::open(const Configuration& configuration) {
    auto store = openConnection(configuration);
    checkIntegrity(*store);
    const auto stored = StoredSchema::read(store->connection());
    SchemaUpgrade schemaUpgrade(store, configuration);
    if (!stored) {
        schemaUpgrade.create();
    } else if (stored->version > configuration.schemaVersion) {
        throw DatabaseError(DatabaseError::Code::newerSchemaVersion,
                            "file version " + std::to_string(stored->version) + ", expected " +
                                std::to_string(configuration.schemaVersion));
    } else if (stored->version < configuration.schemaVersion) {
        schemaUpgrade.upgrade(*stored);
    } else if (*stored != StoredSchema::of(stored->version, configuration.objectClasses)) {
        throw DatabaseError(DatabaseError::Code::migrationRequired,
                            "schema version " + std::to_string(stored->version));
    } else {
        schemaUpgrade.addMissingIndexes();
    }
    return Database(std::move(store));
}

Database::Database(std::shared_ptr<Store> store)
    : store_(std::move(store)) {}

bool Database::isInWriteTransaction() const {
    return store_->inWrite();
}

void Database::beginWrite() {
    store_->beginWrite();
}

void Database::commitWrite() {
    try {
        store_->commitWrite();
    } catch (...) {
        store_->cancelWrite();
        throw;
    }
}

void Database::cancelWrite() {
    store_->cancelWrite();
}

void Database::add(Object& object, UpdatePolicy policy) {
    rows::add(store_, object, policy);
}

void Database::remove(const Object& object) {
    if (object.state()->store != store_) {
        throw std::logic_error("only objects stored in this database can be removed from it");
    }
    rows::remove(*store_, object);
}

void Database::removeAll(const ObjectSchema& schema) {
    rows::removeAll(*store_, schema);
}

AnyResults Database::allObjects(std::string_view className) const {
    return AnyResults(store_, store_->schema(className));
}

std::optional<Object> Database::find(std::string_view className,
                                     std::string_view primaryKey) const {
    return rows::find(store_, store_->schema(className), primaryKey);
}

} // namespace sys::objectdb
