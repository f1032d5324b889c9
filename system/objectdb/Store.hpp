// One open database file shared by every Database handle, object and result of that file:
// the SQLite connection, its prepared statements, the write transaction, the change version
// and the change observers. A file is used from one thread at a time: the first thread (or
// serial queue) that uses it keeps it, which builds with sequence checks enforce.
#pragma once

#include "system/objectdb/ClassSql.hpp"
#include "system/objectdb/ObjectSchema.hpp"
#include "system/objectdb/RowNumbers.hpp"
#include "system/objectdb/RowTable.hpp"
#include "system/objectdb/Statement.hpp"
#include "system/objectdb/WriterLock.hpp"
#include "system/runtime/SequenceChecker.hpp"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace sys::objectdb {

struct ObjectState;

// Runs a job where the observer wants its callbacks (for example posts it to the main loop).
using CallbackDelivery = std::function<void(std::function<void()>)>;

class Store : public std::enable_shared_from_this<Store> {
public:
    // Takes the connection over (it is closed with the store) and, when it may write, opens the
    // writers' lock of `file`; throws DatabaseError when the lock file cannot be used. A lock
    // that another connection holds is waited for `lockTimeout` at most. A store that only
    // reads (its file's place cannot be written now) opens the file for writing again at each
    // write, and the write fails with the reason while that fails.
    Store(sqlite3* connection, const std::filesystem::path& file, std::string vfsName,
          std::vector<const ObjectSchema*> schemas, std::chrono::milliseconds lockTimeout,
          bool writable);
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    sqlite3* connection() const { return connection_.get(); }
    // The turn of the file's writers: held by every write transaction, and by an open while it
    // checks and upgrades the file.
    WriterLock& writerLock() { return *writerLock_; }
    // A prepared statement for this SQL text, prepared once per store.
    Statement& statement(const std::string& sql);
    // The class's statement texts, built on first use; they live as long as the store.
    const ClassSql& sql(const ObjectSchema& schema);
    // The prepared statement of one of those texts, found by the text's address rather than
    // by its content: the statements of every object read and write.
    Statement& prepared(const std::string& classSqlText);

    const std::vector<const ObjectSchema*>& schemas() const { return schemas_; }
    // The row numbers of new objects, valid for the current write transaction.
    RowNumbers& rowNumbers() { return rowNumbers_; }

    // An empty table for reading rows of the class: the one of the last read when no result or
    // object holds it any more (its memory is used again), else a new one.
    std::shared_ptr<RowTable> emptyTable(const ObjectSchema& schema);
    const ObjectSchema& schema(std::string_view className) const;

    // Moves on at every change, so cached rows and results know to read again.
    std::uint64_t version() const {
        checkSequence();
        return version_;
    }
    void changed(const ObjectSchema& schema);

    // Every wait for a lock (of the writers' turn and of SQLite) ends by `deadline`, as an open
    // waits once in all for what it reads and writes; without one each wait may last the lock
    // timeout.
    void waitUntil(std::optional<WriterLock::Clock::time_point> deadline);
    // The end of a wait that begins now.
    WriterLock::Clock::time_point deadline() const;

    bool inWrite() const { return inWrite_; }
    void requireWrite() const;
    // Waits for the writers' turn, then begins the transaction; throws DatabaseError locked,
    // with nothing begun, when the turn or SQLite's lock does not come by the deadline.
    void beginWrite();
    // Saves the row numbers' marks, then commits.
    void commitWrite();
    // Rolls the transaction back, and makes the objects it stored new again.
    void cancelWrite();
    // `state`, a new object, was stored by the current write transaction and keeps its values
    // until the write ends: a rollback makes it new again with them, a commit drops them. A
    // state that goes before the end of the write tells `forgetStoredInWrite`.
    void storedInWrite(ObjectState& state);
    void forgetStoredInWrite(const ObjectState& state);

    std::uint64_t addObserver(std::string className, CallbackDelivery executor,
                              std::function<void()> callback);
    void removeObserver(std::uint64_t id);
    // Runs an observer's callback now, when it is still registered.
    void callObserver(std::uint64_t id);

    // Stops the program when another thread than the file's own uses it (checking builds).
    void checkSequence() const { sequence_.check("An object database file"); }

private:
    struct Observer {
        std::string className;
        CallbackDelivery executor;
        std::shared_ptr<std::function<void()>> callback; // reset when the observer is removed
    };

    void notify(const std::vector<const ObjectSchema*>& changedClasses);
    // Makes the objects the write stored new again (rolledBack) or drops the values they kept.
    void endStoredInWrite(bool rolledBack);
    // Trades the reading connection for one that writes, or throws why it cannot.
    void becomeWritable();

    struct CloseConnection {
        void operator()(sqlite3* connection) const;
    };

    // Declared first, so that it is closed after the statements of the connection.
    std::unique_ptr<sqlite3, CloseConnection> connection_;
    std::filesystem::path file_;
    std::string vfsName_;
    std::optional<WriterLock> writerLock_; // none while the store only reads
    std::chrono::milliseconds lockTimeout_;
    std::optional<WriterLock::Clock::time_point> deadline_;
    std::vector<const ObjectSchema*> schemas_;
    std::unordered_map<std::string, Statement> statements_;
    std::unordered_map<const std::string*, Statement*> preparedByText_;
    std::unordered_map<const ObjectSchema*, ClassSql> classSql_;
    std::unordered_map<const ObjectSchema*, std::shared_ptr<RowTable>> lastTables_;
    RowNumbers rowNumbers_;
    std::uint64_t version_ = 1;
    bool inWrite_ = false;
    std::vector<const ObjectSchema*> changedInWrite_; // each class once
    // The states stored by the current write (none where one went), each at its writeSlot - 1.
    std::vector<ObjectState*> storedInWrite_;
    std::map<std::uint64_t, Observer> observers_;
    std::uint64_t nextObserverId_ = 1;
    sys::SequenceChecker sequence_;
};

} // namespace sys::objectdb
