// A history kept with plain SQLite statements, the baseline the history benchmarks set the
// object database against.
#pragma once

#include "bench/support/HistoryBenchmarks.hpp"

#include <benchmark/benchmark.h>
#include <cstddef>
#include <filesystem>
#include <sqlite3.h>
#include <stdexcept>
#include <string>

namespace bench {

/// One table of `historySize` entries (date, text, solutionQuery, wolfram), unique by text,
/// in a file of its own.
class PlainHistory {
public:
    PlainHistory(const std::filesystem::path& file, const std::string& table)
        : upsertSql_("INSERT INTO " + table +
                     " (date, text, solutionQuery, wolfram) VALUES (?, ?, ?, ?) "
                     "ON CONFLICT (text) DO UPDATE SET date = excluded.date, "
                     "solutionQuery = excluded.solutionQuery, wolfram = excluded.wolfram")
        , newestFirstSql_("SELECT date, text, solutionQuery, wolfram FROM " + table +
                          " ORDER BY date DESC")
        , deleteAllSql_("DELETE FROM " + table) {
        // Opened as the object database opens its file, so the ratio is the mapping alone.
        if (sqlite3_open_v2(file.c_str(), &db_,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            sqlite3_close(db_);
            throw std::runtime_error("cannot open the benchmark file");
        }
        exec("PRAGMA journal_mode = WAL");
        exec(
            "CREATE TABLE IF NOT EXISTS " + table +
            " (date REAL NOT NULL, text TEXT NOT NULL, solutionQuery TEXT, wolfram TEXT NOT NULL)");
        exec("CREATE UNIQUE INDEX IF NOT EXISTS " + table + "_text ON " + table + " (text)");
    }
    ~PlainHistory() { sqlite3_close(db_); }
    PlainHistory(const PlainHistory&) = delete;
    PlainHistory& operator=(const PlainHistory&) = delete;

    /// Writes every entry in one transaction, creating it or updating the one of the same text.
    void insert() {
        exec("BEGIN IMMEDIATE");
        auto* upsert = prepare(upsertSql_);
        for (int i = 0; i < historySize; ++i) {
            const auto text = problem(i);
            const auto solutionQuery = "x=" + std::to_string(i);
            const auto wolfram = "solve " + text;
            sqlite3_bind_double(upsert, 1, double(i));
            sqlite3_bind_text(upsert, 2, text.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(upsert, 3, solutionQuery.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(upsert, 4, wolfram.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(upsert);
            sqlite3_reset(upsert);
        }
        sqlite3_finalize(upsert);
        exec("COMMIT");
    }

    /// Reads every entry, newest first, into strings as the object database hands them out.
    void readNewestFirst() {
        auto* query = prepare(newestFirstSql_);
        std::size_t bytes = 0;
        while (sqlite3_step(query) == SQLITE_ROW) {
            bytes += columnText(query, 1).size() + columnText(query, 3).size();
            benchmark::DoNotOptimize(columnText(query, 2));
            benchmark::DoNotOptimize(sqlite3_column_double(query, 0));
        }
        sqlite3_finalize(query);
        benchmark::DoNotOptimize(bytes);
    }

    /// Deletes every entry in one transaction.
    void deleteAll() {
        exec("BEGIN IMMEDIATE");
        exec(deleteAllSql_);
        exec("COMMIT");
    }

private:
    void exec(const std::string& sql) {
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            throw std::runtime_error(sqlite3_errmsg(db_));
        }
    }

    sqlite3_stmt* prepare(const std::string& sql) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
            throw std::runtime_error(sqlite3_errmsg(db_));
        }
        return statement;
    }

    static std::string columnText(sqlite3_stmt* statement, int column) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        return text ? text : "";
    }

    std::string upsertSql_;
    std::string newestFirstSql_;
    std::string deleteAllSql_;
    sqlite3* db_ = nullptr;
};

/// The plain store of the history benchmarks, on `table`, as "Plain".
inline auto plainHistoryStore(const std::string& table) {
    return HistoryStore{
        "Plain",
        [table](const std::filesystem::path& file) { return PlainHistory(file, table); },
        &PlainHistory::insert,
        &PlainHistory::readNewestFirst,
        &PlainHistory::deleteAll,
    };
}

} // namespace bench
