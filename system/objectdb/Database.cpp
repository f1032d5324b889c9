#include "system/objectdb/Database.hpp"

#include "system/objectdb/ObjectRows.hpp"
#include "system/objectdb/ObjectState.hpp"
#include "system/objectdb/SchemaUpgrade.hpp"
#include "system/objectdb/Store.hpp"

#include <sqlite3.h>

namespace sys::objectdb {
namespace {

// Without SQLite's own mutex: a database is used from one thread at a time.
std::shared_ptr<Store> open_connection(const Configuration& configuration) {
    sqlite3* connection = nullptr;
    const int result =
        sqlite3_open_v2(configuration.file.c_str(), &connection,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (result != SQLITE_OK) {
        const std::string detail = connection ? sqlite3_errmsg(connection) : "out of memory";
        sqlite3_close(connection);
        throw DatabaseError(DatabaseError::Code::cannotOpen,
                            configuration.file.string() + ": " + detail);
    }
    return std::make_shared<Store>(connection, configuration.objectClasses);
}

// A damaged page would otherwise surface later, in the middle of some read.
void check_integrity(Store& store) {
    auto& check = store.statement("PRAGMA quick_check");
    const bool intact = check.step() && check.column_text(0) == "ok";
    check.reset();
    if (!intact) {
        throw DatabaseError(DatabaseError::Code::damaged, "the integrity check failed");
    }
}

} // namespace

Database Database::open(const Configuration& configuration) {
    auto store = open_connection(configuration);
    check_integrity(*store);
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
    }
    return Database(std::move(store));
}

Database::Database(std::shared_ptr<Store> store)
    : store_(std::move(store)) {}

bool Database::is_in_write_transaction() const {
    return store_->in_write();
}

void Database::begin_write() {
    store_->begin_write();
}

void Database::commit_write() {
    try {
        store_->commit_write();
    } catch (...) {
        store_->cancel_write();
        throw;
    }
}

void Database::cancel_write() {
    store_->cancel_write();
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

void Database::remove_all(const ObjectSchema& schema) {
    rows::remove_all(*store_, schema);
}

AnyResults Database::all_objects(std::string_view className) const {
    return AnyResults(store_, store_->schema(className));
}

std::optional<Object> Database::find(std::string_view className,
                                     std::string_view primaryKey) const {
    return rows::find(store_, store_->schema(className), primaryKey);
}

} // namespace sys::objectdb
