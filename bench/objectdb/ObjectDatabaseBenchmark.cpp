// The object database against plain SQLite statements on the same kind of file: a history
// of 10,000 entries inserted (create or update), read back sorted by date, and deleted.

#include "system/objectdb/Database.hpp"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {

namespace odb = sys::objectdb;

constexpr int historySize = 10'000;

class HistoryEntry : public odb::Object {
public:
    static constexpr std::string_view className = "HistoryEntry";
    static constexpr odb::Property<sys::Date> date{"date"};
    static constexpr odb::Property<std::string> text{"text"};
    static constexpr odb::Property<std::optional<std::string>> solutionQuery{"solutionQuery"};
    static constexpr odb::Property<std::string> wolfram{"wolfram"};
    static const odb::ObjectSchema& schema() {
        static const odb::ObjectSchema value{className, text, date, text, solutionQuery, wolfram};
        return value;
    }

    HistoryEntry()
        : Object(schema()) {}
    explicit HistoryEntry(odb::Object object)
        : Object(std::move(object)) {}
};

std::string problem(int i) {
    return "\\frac{x^{" + std::to_string(i) + "}}{2}+1=0";
}

std::filesystem::path fresh_file(const char* name) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("objectdb-bench-" + std::to_string(::getpid()) + "-" + name + ".db");
    std::filesystem::remove(path);
    std::filesystem::remove(path.string() + "-journal");
    return path;
}

// --- the object database ---------------------------------------------------------------

odb::Database open_mapped(const std::filesystem::path& file) {
    return odb::Database::open(odb::Configuration{file, 11, nullptr, {&HistoryEntry::schema()}});
}

void insert_mapped(odb::Database& database) {
    database.write([&] {
        for (int i = 0; i < historySize; ++i) {
            HistoryEntry entry;
            entry.set(HistoryEntry::date, sys::Date{double(i)});
            entry.set(HistoryEntry::text, problem(i));
            entry.set(HistoryEntry::solutionQuery, "x=" + std::to_string(i));
            entry.set(HistoryEntry::wolfram, "solve " + problem(i));
            database.add(entry, odb::UpdatePolicy::all);
        }
    });
}

void BM_Mapped_Insert(benchmark::State& state) {
    const auto file = fresh_file("mapped-insert");
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(file);
        auto database = open_mapped(file);
        state.ResumeTiming();
        insert_mapped(database);
    }
    std::filesystem::remove(file);
}

void BM_Mapped_SortedQuery(benchmark::State& state) {
    const auto file = fresh_file("mapped-query");
    auto database = open_mapped(file);
    insert_mapped(database);
    for (auto _ : state) {
        const auto history = database.objects<HistoryEntry>().sorted(HistoryEntry::date, false);
        std::size_t bytes = 0;
        for (const auto entry : history) {
            bytes += entry.get(HistoryEntry::text).size() + entry.get(HistoryEntry::wolfram).size();
            benchmark::DoNotOptimize(entry.get(HistoryEntry::date));
        }
        benchmark::DoNotOptimize(bytes);
    }
    std::filesystem::remove(file);
}

void BM_Mapped_DeleteAll(benchmark::State& state) {
    const auto file = fresh_file("mapped-delete");
    auto database = open_mapped(file);
    for (auto _ : state) {
        state.PauseTiming();
        insert_mapped(database);
        state.ResumeTiming();
        database.write([&] { database.remove(database.objects<HistoryEntry>()); });
    }
    std::filesystem::remove(file);
}

// --- plain SQLite statements -----------------------------------------------------------

class PlainHistory {
public:
    explicit PlainHistory(const std::filesystem::path& file) {
        // Opened as the object database opens its file, so the ratio is the mapping alone.
        if (sqlite3_open_v2(file.c_str(), &db_,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            throw std::runtime_error("cannot open the benchmark file");
        }
        exec("CREATE TABLE IF NOT EXISTS history (date REAL NOT NULL, text TEXT NOT NULL, "
             "solutionQuery TEXT, wolfram TEXT NOT NULL)");
        exec("CREATE UNIQUE INDEX IF NOT EXISTS history_text ON history (text)");
    }
    ~PlainHistory() { sqlite3_close(db_); }

    void exec(const char* sql) {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
            throw std::runtime_error(sqlite3_errmsg(db_));
        }
    }
    sqlite3_stmt* prepare(const char* sql) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr);
        return statement;
    }

    void insert() {
        exec("BEGIN IMMEDIATE");
        auto* upsert =
            prepare("INSERT INTO history (date, text, solutionQuery, wolfram) VALUES (?, ?, ?, ?) "
                    "ON CONFLICT (text) DO UPDATE SET date = excluded.date, "
                    "solutionQuery = excluded.solutionQuery, wolfram = excluded.wolfram");
        for (int i = 0; i < historySize; ++i) {
            const auto text = problem(i);
            const auto query = "x=" + std::to_string(i);
            const auto wolfram = "solve " + text;
            sqlite3_bind_double(upsert, 1, double(i));
            sqlite3_bind_text(upsert, 2, text.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(upsert, 3, query.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(upsert, 4, wolfram.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(upsert);
            sqlite3_reset(upsert);
        }
        sqlite3_finalize(upsert);
        exec("COMMIT");
    }

private:
    sqlite3* db_ = nullptr;
};

std::string column_text(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? text : "";
}

void BM_Plain_Insert(benchmark::State& state) {
    const auto file = fresh_file("plain-insert");
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(file);
        PlainHistory history(file);
        state.ResumeTiming();
        history.insert();
    }
    std::filesystem::remove(file);
}

void BM_Plain_SortedQuery(benchmark::State& state) {
    const auto file = fresh_file("plain-query");
    PlainHistory history(file);
    history.insert();
    for (auto _ : state) {
        auto* query = history.prepare(
            "SELECT date, text, solutionQuery, wolfram FROM history ORDER BY date DESC");
        std::size_t bytes = 0;
        while (sqlite3_step(query) == SQLITE_ROW) {
            bytes += column_text(query, 1).size() + column_text(query, 3).size();
            benchmark::DoNotOptimize(column_text(query, 2));
            benchmark::DoNotOptimize(sqlite3_column_double(query, 0));
        }
        sqlite3_finalize(query);
        benchmark::DoNotOptimize(bytes);
    }
    std::filesystem::remove(file);
}

void BM_Plain_DeleteAll(benchmark::State& state) {
    const auto file = fresh_file("plain-delete");
    PlainHistory history(file);
    for (auto _ : state) {
        state.PauseTiming();
        history.insert();
        state.ResumeTiming();
        history.exec("BEGIN IMMEDIATE");
        history.exec("DELETE FROM history");
        history.exec("COMMIT");
    }
    std::filesystem::remove(file);
}

} // namespace

BENCHMARK(BM_Mapped_Insert)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Plain_Insert)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mapped_SortedQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Plain_SortedQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mapped_DeleteAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Plain_DeleteAll)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
