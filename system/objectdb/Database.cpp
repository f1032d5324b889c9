#include "system/objectdb/Database.hpp"

#include "system/objectdb/Connection.hpp"
#include "system/objectdb/ObjectRows.hpp"
#include "system/objectdb/ObjectState.hpp"
#include "system/objectdb/SchemaUpgrade.hpp"
#include "system/objectdb/Store.hpp"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sqlite3.h>
#include <unistd.h>

namespace sys::objectdb {
namespace {

// In write-ahead logging, so that readers never wait for the writer and the writer never waits
// for readers; writers take turns through the store's writers' lock.
std::shared_ptr<Store> openConnection(const Configuration& configuration) {
    return std::make_shared<Store>(openForWriting(configuration.file, configuration.vfsName),
                                   configuration.file, configuration.vfsName,
                                   configuration.objectClasses, configuration.lockTimeout, true);
}

// Whether the journal mode that the pragma (which reads or sets it) answers is write-ahead logging.
bool answersWriteAheadLog(Store& store, const std::string& pragma) {
    auto& mode = store.statement(pragma);
    const bool wal = mode.step() && mode.columnText(0) == "wal";
    mode.reset();
    return wal;
}

bool usesWriteAheadLog(Store& store) {
    return answersWriteAheadLog(store, "PRAGMA journal_mode");
}

// Write-ahead logging is a setting of the file: a file of another mode is switched over once.
void useWriteAheadLog(Store& store) {
    if (!answersWriteAheadLog(store, "PRAGMA journal_mode = WAL")) {
        throw DatabaseError(DatabaseError::Code::cannotOpen, "write-ahead logging is unavailable");
    }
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

// A file of a newer version, or of other classes at this version, is no file this open may
// change.
void checkVersion(const std::optional<StoredSchema>& stored, const Configuration& configuration) {
    if (stored && stored->version > configuration.schemaVersion) {
        throw DatabaseError(DatabaseError::Code::newerSchemaVersion,
                            "file version " + std::to_string(stored->version) + ", expected " +
                                std::to_string(configuration.schemaVersion));
    }
    if (stored && stored->version == configuration.schemaVersion &&
        *stored != StoredSchema::of(stored->version, configuration.objectClasses)) {
        throw DatabaseError(DatabaseError::Code::migrationRequired,
                            "schema version " + std::to_string(stored->version));
    }
}

} // namespace

// A file whose place cannot be written now (a read-only file or folder, a full disk) is read as
// it is, when it needs no change to be read by this configuration; else (or when it cannot be
// read) the reason it cannot be written is thrown.
Database Database::openReadable(const Configuration& configuration, const DatabaseError& whyNot) {
    try {
        auto store = std::make_shared<Store>(
            openForReading(configuration.file, configuration.vfsName), configuration.file,
            configuration.vfsName, configuration.objectClasses, configuration.lockTimeout, false);
        checkIntegrity(*store);
        const auto stored = StoredSchema::read(store->connection());
        checkVersion(stored, configuration);
        if (stored && stored->version == configuration.schemaVersion) {
            return Database(std::move(store));
        }
    } catch (const DatabaseError&) {
    }
    throw whyNot;
}

Database Database::open(const Configuration& configuration) {
    try {
        return openWritable(configuration);
    } catch (const DatabaseError& error) {
        const bool cannotWriteNow = error.code() == DatabaseError::Code::readOnly ||
                                    error.code() == DatabaseError::Code::diskFull;
        if (!cannotWriteNow || !std::filesystem::exists(configuration.file)) {
            throw;
        }
        return openReadable(configuration, error);
    }
}

Database Database::openWritable(const Configuration& configuration) {
    const auto deadline = WriterLock::Clock::now() + configuration.lockTimeout;
    auto store = openConnection(configuration);
    // The open waits for locks once in all, not once for each of its steps.
    store->waitUntil(deadline);
    // Checks and reads need no turn: in write-ahead logging they never wait for a writer.
    checkIntegrity(*store);
    auto stored = StoredSchema::read(store->connection());
    checkVersion(stored, configuration);
    if (stored && stored->version == configuration.schemaVersion && usesWriteAheadLog(*store)) {
        SchemaUpgrade(store, configuration).addMissingIndexes(); // a write only when some are
        store->waitUntil(std::nullopt);
        return Database(std::move(store));
    }
    // The file is written: in the writers' turn, on the schema as it is then (another open may
    // have upgraded it meanwhile). Only a file this open can use is switched over to
    // write-ahead logging: any other is left as it was.
    const WriterLock::Scope turn(store->writerLock(), deadline);
    stored = StoredSchema::read(store->connection());
    checkVersion(stored, configuration);
    useWriteAheadLog(*store);
    SchemaUpgrade schemaUpgrade(store, configuration);
    if (!stored) {
        schemaUpgrade.create();
    } else if (stored->version < configuration.schemaVersion) {
        schemaUpgrade.upgrade(*stored);
    } else {
        schemaUpgrade.addMissingIndexes();
    }
    store->waitUntil(std::nullopt);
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
    if (object.state()->store != store_.get()) {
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
