// A prepared SQLite statement with bound parameters; failures become DatabaseError.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace sys::objectdb {

class Statement {
public:
    Statement(sqlite3* connection, std::string_view sql);
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&&) = delete;
    Statement(const Statement&) = delete;
    ~Statement();

    // Parameters are numbered from 1, as in SQLite.
    void bindNull(int index);
    void bind(int index, std::int64_t value);
    void bind(int index, double value);
    void bind(int index, std::string_view value);

    // Runs to the next row; false when the statement is done.
    bool step();
    // Runs a statement that returns no rows.
    void run();
    // Ready for new bindings and a new run.
    void reset();

    int columnCount() const;
    std::string columnName(int column) const;
    std::int64_t columnInt(int column) const;
    std::string columnText(int column) const;
    // The text in place: valid until the statement steps or resets.
    std::string_view columnTextView(int column) const;
    // The same, or nothing when the column is NULL.
    std::optional<std::string_view> columnOptionalText(int column) const;

    // SQLite's statement, for readers of many columns that call SQLite directly.
    sqlite3_stmt* handle() const { return statement_; }

private:
    sqlite3* connection_;
    sqlite3_stmt* statement_ = nullptr;
};

// Runs SQL text without parameters (schema statements, transaction control).
void execute(sqlite3* connection, std::string_view sql);

// Whether an SQLite result code says the disk has no space left (SQLite tells a journal or
// index file it cannot make or grow as an I/O error, with the system's error).
bool isDiskFull(sqlite3* connection, int resultCode);

// Throws the DatabaseError that matches an SQLite result code.
[[noreturn]] void throwSqliteError(sqlite3* connection, int resultCode);

// The identifier in double quotes; names come only from compiled-in schemas.
std::string quotedIdentifier(std::string_view identifier);

} // namespace sys::objectdb
