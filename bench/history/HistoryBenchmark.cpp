// The app's history of solved problems: 10,000 Equation records inserted (create or update),
// read back newest first, and deleted, through the app's database and through plain SQLite
// statements on the same kind of file, in one run.

#include "Velmora/Solving/Equation.hpp"
#include "Velmora/Solving/RealmProvider.hpp"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {

namespace odb = sys::objectdb;
using velmora::Equation;

constexpr int historySize = 10'000;

std::string problem(int i) {
    return "\\frac{x^{" + std::to_string(i) + "}}{2}+1=0";
}

std::filesystem::path freshFile(const char* name) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("history-bench-" + std::to_string(::getpid()) + "-" + name + ".realm");
    std::filesystem::remove(path);
    std::filesystem::remove(path.string() + "-journal");
    return path;
}

// --- the app's database ------------------------------------------------------------------

odb::Database openApp(const std::filesystem::path& file) {
    return velmora::RealmProvider::open(
        velmora::RealmProvider::configuration(file),
        [](const std::string& message) { throw std::runtime_error(message); });
}

void insertApp(odb::Database& database) {
    database.write([&] {
        for (int i = 0; i < historySize; ++i) {
            const auto text = problem(i);
            auto entry = Equation::of({text, "x=" + std::to_string(i), "solve " + text, false},
                                      sys::Date{double(i)});
            database.add(entry, odb::UpdatePolicy::all);
        }
    });
}

void BM_App_Insert(benchmark::State& state) {
    const auto file = freshFile("app-insert");
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(file);
        auto database = openApp(file);
        state.ResumeTiming();
        insertApp(database);
    }
    std::filesystem::remove(file);
}

void BM_App_SortedQuery(benchmark::State& state) {
    const auto file = freshFile("app-query");
    auto database = openApp(file);
    insertApp(database);
    for (auto _ : state) {
        const auto history = database.objects<Equation>().sorted(Equation::date, false);
        std::size_t bytes = 0;
        for (const auto entry : history) {
            bytes += entry.get(Equation::text).size() + entry.get(Equation::wolfram).size();
            benchmark::DoNotOptimize(entry.get(Equation::solutionQuery));
            benchmark::DoNotOptimize(entry.get(Equation::date));
        }
        benchmark::DoNotOptimize(bytes);
    }
    std::filesystem::remove(file);
}

void BM_App_DeleteAll(benchmark::State& state) {
    const auto file = freshFile("app-delete");
    auto database = openApp(file);
    for (auto _ : state) {
        state.PauseTiming();
        insertApp(database);
        state.ResumeTiming();
        database.write([&] { database.remove(database.objects<Equation>()); });
    }
    std::filesystem::remove(file);
}

// --- plain SQLite statements -------------------------------------------------------------

class PlainHistory {
public:
    explicit PlainHistory(const std::filesystem::path& file) {
        // Opened as the object database opens its file, so the ratio is the mapping alone.
        if (sqlite3_open_v2(file.c_str(), &db_,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            throw std::runtime_error("cannot open the benchmark file");
        }
        exec("CREATE TABLE IF NOT EXISTS Equation (date REAL NOT NULL, text TEXT NOT NULL, "
             "solutionQuery TEXT, wolfram TEXT NOT NULL)");
        exec("CREATE UNIQUE INDEX IF NOT EXISTS Equation_text ON Equation (text)");
    }
    ~PlainHistory() { sqlite3_close(db_); }
    PlainHistory(const PlainHistory&) = delete;
    PlainHistory& operator=(const PlainHistory&) = delete;

    void exec(const char* sql) {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
            throw std::runtime_error(sqlite3_errmsg(db_));
        }
    }
    sqlite3_stmt* prepare(const char* sql) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK) {
            throw std::runtime_error(sqlite3_errmsg(db_));
        }
        return statement;
    }

    void insert() {
        exec("BEGIN IMMEDIATE");
        auto* upsert =
            prepare("INSERT INTO Equation (date, text, solutionQuery, wolfram) VALUES (?, ?, ?, ?) "
                    "ON CONFLICT (text) DO UPDATE SET date = excluded.date, "
                    "solutionQuery = excluded.solutionQuery, wolfram = excluded.wolfram");
        for (int i = 0; i < historySize; ++i) {
            const auto text = problem(i);
            const auto display = "x=" + std::to_string(i);
            const auto wolfram = "solve " + text;
            sqlite3_bind_double(upsert, 1, double(i));
            sqlite3_bind_text(upsert, 2, text.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(upsert, 3, display.c_str(), -1, SQLITE_TRANSIENT);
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

std::string columnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? text : "";
}

void BM_Plain_Insert(benchmark::State& state) {
    const auto file = freshFile("plain-insert");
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
    const auto file = freshFile("plain-query");
    PlainHistory history(file);
    history.insert();
    for (auto _ : state) {
        auto* query = history.prepare(
            "SELECT date, text, solutionQuery, wolfram FROM Equation ORDER BY date DESC");
        std::size_t bytes = 0;
        while (sqlite3_step(query) == SQLITE_ROW) {
            bytes += columnText(query, 1).size() + columnText(query, 3).size();
            benchmark::DoNotOptimize(columnText(query, 2));
            benchmark::DoNotOptimize(sqlite3_column_double(query, 0));
        }
        sqlite3_finalize(query);
        benchmark::DoNotOptimize(bytes);
    }
    std::filesystem::remove(file);
}

void BM_Plain_DeleteAll(benchmark::State& state) {
    const auto file = freshFile("plain-delete");
    PlainHistory history(file);
    for (auto _ : state) {
        state.PauseTiming();
        history.insert();
        state.ResumeTiming();
        history.exec("BEGIN IMMEDIATE");
        history.exec("DELETE FROM Equation");
        history.exec("COMMIT");
    }
    std::filesystem::remove(file);
}

} // namespace

BENCHMARK(BM_App_Insert)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Plain_Insert)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_App_SortedQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Plain_SortedQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_App_DeleteAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Plain_DeleteAll)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
