/*
 * Carries SQL text through SQLite's cycle of preparing, binding, stepping and reading, and turns
 * failed prepares, steps and executes into DatabaseError. A statement is prepared in the
 * constructor, takes its parameters, steps row by row and is reset before it is bound again. Text
 * columns are read as views into SQLite's own memory, with columnText as the copying form.
 * Failures meet in throwSqliteError, which picks the error code from the result code and, where
 * that is not enough, from the system's error.
 */
#include "system/objectdb/Statement.hpp"

#include "system/objectdb/DatabaseError.hpp"

#include <cerrno>
#include <sqlite3.h>

namespace sys::objectdb {

// The low byte of an extended result code is its primary code: SQLITE_IOERR_WRITE is 778, and 778
// & 0xff gives 10, SQLITE_IOERR.
bool isDiskFull(sqlite3* connection, int resultCode) {
    if ((resultCode & 0xff) == SQLITE_FULL) {
        return true;
    }
    const int error = connection ? sqlite3_system_errno(connection) : 0;
    return (resultCode & 0xff) == SQLITE_IOERR && (error == ENOSPC || error == EDQUOT);
}

void throwSqliteError(sqlite3* connection, int resultCode) {
    // Copied first, since later calls on the connection may replace its message; without a
    // connection only the code's general text is known.
    const std::string detail = connection ? sqlite3_errmsg(connection) : sqlite3_errstr(resultCode);
    // Asked before the switch, where a full disk reported as SQLITE_IOERR would end as
    // storageFailed.
    if (isDiskFull(connection, resultCode)) {
        throw DatabaseError(DatabaseError::Code::diskFull, detail);
    }
    switch (resultCode & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        throw DatabaseError(DatabaseError::Code::damaged, detail);
    case SQLITE_CONSTRAINT:
        throw DatabaseError(DatabaseError::Code::primaryKeyExists, detail);
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        throw DatabaseError(DatabaseError::Code::locked, detail);
    case SQLITE_READONLY:
        throw DatabaseError(DatabaseError::Code::readOnly, detail);
    case SQLITE_PERM:
        throw DatabaseError(DatabaseError::Code::noPermission, detail);
    case SQLITE_CANTOPEN: {
        const int error = connection ? sqlite3_system_errno(connection) : 0;
        throw DatabaseError(error == EACCES || error == EPERM ? DatabaseError::Code::noPermission
                                                              : DatabaseError::Code::cannotOpen,
                            detail);
    }
    default:
        throw DatabaseError(DatabaseError::Code::storageFailed, detail);
    }
}

Statement::Statement(sqlite3* connection, std::string_view sql)
    : connection_(connection) {
    const int result = sqlite3_prepare_v3(connection, sql.data(), static_cast<int>(sql.size()),
                                          SQLITE_PREPARE_PERSISTENT, &statement_, nullptr);
    if (result != SQLITE_OK) {
        // The destructor does not run when the constructor throws, so the handle is released here;
        // sqlite3_finalize accepts null.
        sqlite3_finalize(statement_);
        throwSqliteError(connection, result);
    }
}

Statement::Statement(Statement&& other) noexcept
    : connection_(other.connection_)
    , statement_(other.statement_) {
    // Leaves the handle with one owner, so it is finalized once.
    other.statement_ = nullptr;
}

Statement::~Statement() {
    sqlite3_finalize(statement_);
}

void Statement::bindNull(int index) {
    sqlite3_bind_null(statement_, index);
}

void Statement::bind(int index, std::int64_t value) {
    sqlite3_bind_int64(statement_, index, value);
}

void Statement::bind(int index, double value) {
    sqlite3_bind_double(statement_, index, value);
}

void Statement::bind(int index, std::string_view value) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's view may end after this call.
    sqlite3_bind_text64(statement_, index, value.data(), value.size(), SQLITE_TRANSIENT,
                        SQLITE_UTF8);
}

bool Statement::step() {
    const int result = sqlite3_step(statement_);
    if (result == SQLITE_ROW) {
        return true;
    }
    if (result == SQLITE_DONE) {
        return false;
    }
    // Ends the failed run, so the statement can be used again after the error.
    sqlite3_reset(statement_);
    throwSqliteError(connection_, result);
}

void Statement::run() {
    while (step()) {
    }
}

void Statement::reset() {
    sqlite3_reset(statement_);
    // sqlite3_reset keeps the bound values; without this a parameter left unbound would reuse the
    // last run's value instead of NULL.
    sqlite3_clear_bindings(statement_);
}

int Statement::columnCount() const {
    return sqlite3_column_count(statement_);
}

std::string Statement::columnName(int column) const {
    return sqlite3_column_name(statement_, column);
}

std::int64_t Statement::columnInt(int column) const {
    return sqlite3_column_int64(statement_, column);
}

std::string Statement::columnText(int column) const {
    return std::string(columnTextView(column));
}

std::string_view Statement::columnTextView(int column) const {
    return columnOptionalText(column).value_or(std::string_view());
}

std::optional<std::string_view> Statement::columnOptionalText(int column) const {
    // NULL reads as no pointer; an empty text as an empty one.
    const auto* text = sqlite3_column_text(statement_, column);
    if (!text) {
        return std::nullopt;
    }
    // Asked after the text, because reading it may convert the value to UTF-8, and the size must
    // count that form.
    const int size = sqlite3_column_bytes(statement_, column);
    return std::string_view(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size));
}

void execute(sqlite3* connection, std::string_view sql) {
    char* message = nullptr;
    const int result =
        sqlite3_exec(connection, std::string(sql).c_str(), nullptr, nullptr, &message);
    // Freed before the throw, as throwSqliteError takes its text from the connection.
    sqlite3_free(message);
    if (result != SQLITE_OK) {
        throwSqliteError(connection, result);
    }
}

std::string quotedIdentifier(std::string_view identifier) {
    return "\"" + std::string(identifier) + "\"";
}

} // namespace sys::objectdb
