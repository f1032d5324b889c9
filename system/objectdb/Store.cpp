/*
 * Runs the connection of one database file and the write transactions on it. A write takes the
 * writers' lock first and SQLite's own lock second; while it is open, changed classes and newly
 * stored objects are collected. Commit and cancel both settle those objects, move the version on
 * and give the lock back, but only a commit notifies observers. Statements are cached by text and
 * again by the text's address, and both caches end when a reading connection is traded for a
 * writing one.
 */
#include "system/objectdb/Store.hpp"

#include "system/objectdb/Connection.hpp"
#include "system/objectdb/DatabaseError.hpp"
#include "system/objectdb/ObjectState.hpp"

#include <algorithm>
#include <sqlite3.h>
#include <stdexcept>
#include <utility>

namespace sys::objectdb {

void Store::CloseConnection::operator()(sqlite3* connection) const {
    // sqlite3_close refuses while prepared statements remain, so they must be finalized before
    // this runs.
    sqlite3_close(connection);
}

Store::Store(sqlite3* connection, const std::filesystem::path& file, std::string vfsName,
             std::vector<const ObjectSchema*> schemas, std::chrono::milliseconds lockTimeout,
             bool writable)
    : connection_(connection)
    , file_(file)
    , vfsName_(std::move(vfsName))
    , lockTimeout_(lockTimeout)
    , schemas_(std::move(schemas)) {
    if (writable) {
        // The connection is already a member here, so it is closed if the lock file cannot be
        // used.
        writerLock_.emplace(file);
    }
    waitUntil(std::nullopt);
}

void Store::becomeWritable() {
    // Closed first: SQLite shares the index file of one file among the connections of a
    // process, and would keep it as the reading connection opened it.
    preparedByText_.clear();
    // The pointers in preparedByText_ lead into this map, so both are cleared together; Statement
    // references handed out earlier end here.
    statements_.clear();
    connection_.reset();
    try {
        connection_.reset(openForWriting(file_, vfsName_));
        writerLock_.emplace(file_);
        waitUntil(deadline_);
        // A full disk shows when the journal files are opened, at the first read.
        if (const int result = readsResult(connection()); result != SQLITE_OK) {
            throwSqliteError(connection(), result);
        }
    } catch (const DatabaseError&) {
        // Goes back to reading so that the store stays usable. With writerLock_ empty, the next
        // beginWrite tries to become writable again.
        writerLock_.reset();
        connection_.reset(openForReading(file_, vfsName_));
        waitUntil(deadline_);
        throw;
    }
    ++version_; // the file may have changed since it was read
}

namespace {

// SQLite's wait for its own locks, in milliseconds left until the deadline.
void waitForSqliteUntil(sqlite3* connection, WriterLock::Clock::time_point deadline) {
    // Rounded up, so 0.4 ms left still waits 1 ms; a deadline already past gives a negative count,
    // which becomes 0, no wait.
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - WriterLock::Clock::now());
    sqlite3_busy_timeout(connection, static_cast<int>(std::max<std::int64_t>(left.count(), 0)));
}

} // namespace

void Store::waitUntil(std::optional<WriterLock::Clock::time_point> deadline) {
    // Remembered because becomeWritable must apply it to a new connection, and beginWrite returns
    // to it after its own shorter wait.
    deadline_ = deadline;
    if (deadline) {
        waitForSqliteUntil(connection(), *deadline);
    } else {
        sqlite3_busy_timeout(connection(), static_cast<int>(lockTimeout_.count()));
    }
}

WriterLock::Clock::time_point Store::deadline() const {
    return deadline_ ? *deadline_ : WriterLock::Clock::now() + lockTimeout_;
}

Statement& Store::statement(const std::string& sql) {
    checkSequence();
    auto it = statements_.find(sql);
    if (it == statements_.end()) {
        // An unordered_map does not move its elements when it grows, so the references returned
        // and the pointers in preparedByText_ stay good.
        it = statements_.emplace(sql, Statement(connection(), sql)).first;
    }
    // The same text gives the same Statement, so asking again ends a run that a caller is still
    // stepping through.
    it->second.reset();
    return it->second;
}

Statement& Store::prepared(const std::string& classSqlText) {
    // The key is an address, so the text must outlive the store's use of it, as those from sql()
    // do. If preparing throws, the entry stays null and the next call prepares again.
    auto& found = preparedByText_[&classSqlText];
    if (!found) {
        found = &statement(classSqlText);
        return *found;
    }
    checkSequence();
    found->reset();
    return *found;
}

const ClassSql& Store::sql(const ObjectSchema& schema) {
    checkSequence();
    auto it = classSql_.find(&schema);
    if (it == classSql_.end()) {
        it = classSql_.emplace(&schema, ClassSql(schema)).first;
    }
    return it->second;
}

std::shared_ptr<RowTable> Store::emptyTable(const ObjectSchema& schema) {
    checkSequence();
    auto& last = lastTables_[&schema];
    // A count of 1 is this map's own hold. At 2 a reader still has the rows, and clearing would
    // empty them under it.
    if (last && last.use_count() == 1) {
        last->clear();
    } else {
        last = std::make_shared<RowTable>(schema);
    }
    return last;
}

const ObjectSchema& Store::schema(std::string_view className) const {
    for (const auto* schema : schemas_) {
        if (schema->name() == className) {
            return *schema;
        }
    }
    throw std::logic_error("object class not in the database configuration: " +
                           std::string(className));
}

void Store::changed(const ObjectSchema& schema) {
    checkSequence();
    ++version_;
    // Outside a write only the version moves; inside one the class is also noted, once, for the
    // notification at commit.
    if (inWrite_ && std::find(changedInWrite_.begin(), changedInWrite_.end(), &schema) ==
                        changedInWrite_.end()) {
        changedInWrite_.push_back(&schema);
    }
}

void Store::requireWrite() const {
    if (!inWrite_) {
        throw DatabaseError(DatabaseError::Code::notInWriteTransaction,
                            "open a write transaction before changing stored objects");
    }
}

void Store::beginWrite() {
    checkSequence();
    if (inWrite_) {
        throw DatabaseError(DatabaseError::Code::alreadyInWriteTransaction,
                            "write transactions do not nest");
    }
    if (!writerLock_) {
        becomeWritable();
    }
    // One end for both waits: with a timeout of 1000 ms, 300 ms spent on the writers' turn leave
    // 700 ms for SQLite's lock.
    const auto until = deadline();
    writerLock_->lock(until);
    try {
        // What is left of the wait, for a connection that is not a writer of this layer.
        waitForSqliteUntil(connection(), until);
        // IMMEDIATE takes SQLite's write lock now, so a busy file fails here and not at the first
        // change.
        execute(connection(), "BEGIN IMMEDIATE");
        waitUntil(deadline_);
    } catch (...) {
        // inWrite_ is still false here, so after the wait is restored and the turn given back
        // there is nothing to cancel.
        waitUntil(deadline_);
        writerLock_->unlock();
        throw;
    }
    inWrite_ = true;
    changedInWrite_.clear();
}

void Store::commitWrite() {
    checkSequence();
    // Saved inside the transaction, so the marks and the rows stand or fall together. If this or
    // COMMIT throws, inWrite_ stays set and the lock held, and cancelWrite can still end the
    // write.
    rowNumbers_.save(*this);
    execute(connection(), "COMMIT");
    rowNumbers_.clear();
    endStoredInWrite(false);
    writerLock_->unlock();
    inWrite_ = false;
    ++version_;
    // Comes last, with the lock free and the list emptied, so a callback run at once may begin a
    // write of its own.
    notify(std::exchange(changedInWrite_, {}));
}

void Store::storedInWrite(ObjectState& state) {
    storedInWrite_.push_back(&state);
    // The place plus one: the first state gets 1, which leaves 0 to mean not in the list.
    state.writeSlot = storedInWrite_.size();
}

void Store::forgetStoredInWrite(const ObjectState& state) {
    // Needs a state whose writeSlot is not 0. The place is emptied and not erased, so the slots of
    // later states stay right.
    storedInWrite_[state.writeSlot - 1] = nullptr;
}

void Store::endStoredInWrite(bool rolledBack) {
    // Dropping values may end other states of the list, which then forget their places.
    for (auto* state : storedInWrite_) {
        if (!state) {
            continue;
        }
        state->writeSlot = 0;
        // After a rollback the row is gone, so the ties to it are cut and the values kept; after a
        // commit the row holds the values and the copy can go.
        if (rolledBack) {
            state->store = nullptr;
            state->storeOwner.reset();
            state->row = 0;
            state->cachedRows = nullptr;
            state->cachedRowsOwner.reset();
            state->cachedVersion = 0;
        } else {
            state->values = {};
        }
    }
    storedInWrite_.clear();
}

void Store::cancelWrite() {
    checkSequence();
    // Also works with no write open; the lock is then left alone, as it was not taken.
    const bool wasInWrite = std::exchange(inWrite_, false);
    changedInWrite_.clear();
    rowNumbers_.clear();
    // Rows cached during the write may hold values that are being undone, so they must be read
    // again.
    ++version_;
    endStoredInWrite(true);
    try {
        // SQLite rolls back by itself on some errors, such as a full disk; a second ROLLBACK would
        // then fail.
        if (sqlite3_get_autocommit(connection()) == 0) {
            execute(connection(), "ROLLBACK");
        }
    } catch (...) {
        if (wasInWrite) {
            writerLock_->unlock();
        }
        throw;
    }
    if (wasInWrite) {
        writerLock_->unlock();
    }
}

std::uint64_t Store::addObserver(std::string className, CallbackDelivery executor,
                                 std::function<void()> callback) {
    checkSequence();
    const auto id = nextObserverId_++;
    observers_.emplace(id, Observer{std::move(className), std::move(executor),
                                    std::make_shared<std::function<void()>>(std::move(callback))});
    return id;
}

void Store::removeObserver(std::uint64_t id) {
    const auto it = observers_.find(id);
    if (it == observers_.end()) {
        return;
    }
    // A job already handed to the executor finds the callback gone and does nothing.
    *it->second.callback = nullptr;
    observers_.erase(it);
}

void Store::callObserver(std::uint64_t id) {
    const auto it = observers_.find(id);
    if (it == observers_.end()) {
        return;
    }
    const auto callback = it->second.callback; // the callback may remove its own observer
    if (*callback) {
        (*callback)();
    }
}

void Store::notify(const std::vector<const ObjectSchema*>& changedClasses) {
    // Collected first: an executor that runs the job at once may add or remove observers.
    std::vector<Observer> due;
    // Ids grow and the map is ordered by them, so observers are served in the order they were
    // added.
    for (const auto& [id, observer] : observers_) {
        if (std::any_of(
                changedClasses.begin(), changedClasses.end(),
                [&](const ObjectSchema* schema) { return schema->name() == observer.className; })) {
            due.push_back(observer);
        }
    }
    for (const auto& observer : due) {
        // The job shares the callback itself, so it needs neither the store nor the observer's
        // entry when it runs later.
        observer.executor([callback = observer.callback] {
            if (*callback) {
                (*callback)();
            }
        });
    }
}

} // namespace sys::objectdb
