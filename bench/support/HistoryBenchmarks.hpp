// The history benchmarks: stores of 10,000 solved problems, each filled (create or update),
// read back newest first, and emptied, side by side in one run.
#pragma once

#include "bench/support/PairedRatios.hpp"
#include "bench/support/ProcessorTime.hpp"
#include "bench/support/ScratchFiles.hpp"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cctype>
#include <filesystem>
#include <functional>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <utility>

namespace bench {

/// How many entries one filling of a history writes.
inline constexpr int historySize = 10'000;

/// The text of the `i`th problem of a history: distinct for every `i`.
inline std::string problem(int i) {
    return "\\frac{x^{" + std::to_string(i) + "}}{2}+1=0";
}

/// One store under test. `open(path)` makes a store on a file, `fill(store)` writes the whole
/// history into it, `read(store)` reads it back newest first and `empty(store)` deletes it.
template <class Open, class Fill, class Read, class Empty>
struct HistoryStore {
    /// Names the store's benchmarks ("App" gives "BM_App_Insert") and, lowercased, its scratch
    /// files ("app-insert").
    std::string name;
    Open open;
    Fill fill;
    Read read;
    Empty empty;
};

template <class Open, class Fill, class Read, class Empty>
HistoryStore(std::string, Open, Fill, Read, Empty) -> HistoryStore<Open, Fill, Read, Empty>;

namespace detail {

inline std::string lowercased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Times filling a new store, opened afresh and untimed for every iteration.
template <class Store>
void timeInsert(benchmark::State& state, const std::filesystem::path& file, const Store& store) {
    for (auto _ : state) {
        state.PauseTiming();
        removeDatabaseFiles(file);
        auto opened = store.open(file);
        state.ResumeTiming();
        std::invoke(store.fill, opened);
    }
    removeDatabaseFiles(file);
}

// Times reading one store, filled once beforehand.
template <class Store>
void timeSortedQuery(benchmark::State& state, const std::filesystem::path& file,
                     const Store& store) {
    {
        auto opened = store.open(file);
        std::invoke(store.fill, opened);
        for (auto _ : state) {
            std::invoke(store.read, opened);
        }
    }
    removeDatabaseFiles(file);
}

// Copies every page of the file's write-ahead log into the file, from a connection of its own,
// so that the next write starts the log again. SQLite does this on its own at the commit that
// takes the log past 1,000 pages: which commit of a series pays for it depends only on how many
// pages each writes, so a timed write would pay for it every other time in one store and every
// fifth in another that writes a few pages less.
inline void checkpointLog(const std::filesystem::path& file) {
    sqlite3* connection = nullptr;
    const bool opened =
        sqlite3_open_v2(file.c_str(), &connection, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    sqlite3_stmt* checkpoint = nullptr;
    // The first column of the pragma's row is 1 when a reader or writer kept it from finishing.
    const bool done = opened &&
                      sqlite3_prepare_v2(connection, "PRAGMA wal_checkpoint(RESTART)", -1,
                                         &checkpoint, nullptr) == SQLITE_OK &&
                      sqlite3_step(checkpoint) == SQLITE_ROW &&
                      sqlite3_column_int(checkpoint, 0) == 0;
    sqlite3_finalize(checkpoint);
    sqlite3_close(connection);
    if (!done) {
        throw std::runtime_error("cannot checkpoint the log of " + file.string());
    }
}

// Times emptying one store, filled again, untimed, before every iteration, its log then copied
// into the file, so that each timed deletion writes the same log from its start.
template <class Store>
void timeDeleteAll(benchmark::State& state, const std::filesystem::path& file, const Store& store) {
    {
        auto opened = store.open(file);
        for (auto _ : state) {
            state.PauseTiming();
            std::invoke(store.fill, opened);
            checkpointLog(file);
            state.ResumeTiming();
            std::invoke(store.empty, opened);
        }
    }
    removeDatabaseFiles(file);
}

// One store's pieces of each operation, timed one at a time for the pairs below, on files of
// its own: a filling of a new store, a read of a store filled once, an emptying of a store
// filled again (its log copied into the file) before it.
template <class Store>
class PieceTimer {
public:
    PieceTimer(const ScratchFiles& files, const Store& store)
        : store_(store)
        , insertFile_(files.fresh(lowercased(store.name) + "-pair-insert"))
        , readFile_(files.fresh(lowercased(store.name) + "-pair-query"))
        , deleteFile_(files.fresh(lowercased(store.name) + "-pair-delete"))
        , read_(store.open(readFile_.path()))
        , emptied_(store.open(deleteFile_.path())) {
        std::invoke(store_.fill, read_);
    }
    PieceTimer(const PieceTimer&) = delete;
    PieceTimer& operator=(const PieceTimer&) = delete;

    double insert() {
        removeDatabaseFiles(insertFile_.path());
        auto opened = store_.open(insertFile_.path());
        return processorSecondsOf([&] { std::invoke(store_.fill, opened); });
    }
    double read() {
        return processorSecondsOf([&] { std::invoke(store_.read, read_); });
    }
    double empty() {
        std::invoke(store_.fill, emptied_);
        checkpointLog(deleteFile_.path());
        return processorSecondsOf([&] { std::invoke(store_.empty, emptied_); });
    }

private:
    Store store_;
    // Before the stores opened on them, so that they are removed after the stores close.
    ScratchDatabaseFile insertFile_;
    ScratchDatabaseFile readFile_;
    ScratchDatabaseFile deleteFile_;
    decltype(std::declval<const Store&>().open(std::filesystem::path{})) read_;
    decltype(std::declval<const Store&>().open(std::filesystem::path{})) emptied_;
};

// Registers "BM_<first>Over<second>_<operation>" for each operation: pairs of one piece of it
// in each store, in alternating order, after one piece of each not counted (the first read of
// a file grows the room its store keeps for reads), reported as `bench::reportPairs` does, in
// processor time.
template <class First, class Second>
void registerPairs(const ScratchFiles& files, const First& first, const Second& second) {
    struct Operation {
        const char* name;
        int pairs;
        double (PieceTimer<First>::*timeFirst)();
        double (PieceTimer<Second>::*timeSecond)();
    };
    const Operation operations[] = {
        {"Insert", 41, &PieceTimer<First>::insert, &PieceTimer<Second>::insert},
        {"SortedQuery", 201, &PieceTimer<First>::read, &PieceTimer<Second>::read},
        {"DeleteAll", 41, &PieceTimer<First>::empty, &PieceTimer<Second>::empty},
    };
    for (const auto& operation : operations) {
        benchmark::RegisterBenchmark(
            ("BM_" + first.name + "Over" + second.name + "_" + operation.name).c_str(),
            [files, first, second, operation](benchmark::State& state) {
                for (auto _ : state) {
                    PieceTimer<First> firstTimer(files, first);
                    PieceTimer<Second> secondTimer(files, second);
                    auto timeFirst = [&] { return (firstTimer.*operation.timeFirst)(); };
                    auto timeSecond = [&] { return (secondTimer.*operation.timeSecond)(); };
                    reportPairs(state, timePairsAfterWarmUp(operation.pairs, timeFirst, timeSecond),
                                lowercased(first.name), lowercased(second.name));
                }
            })
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
}

// Registers `run` on `store` as "BM_<store>_<runName>", on the scratch file
// "<store>-<fileName>" made fresh when it starts.
template <class Store, class Run>
void registerRun(const ScratchFiles& files, const Store& store, const std::string& runName,
                 const std::string& fileName, Run run) {
    benchmark::RegisterBenchmark(
        ("BM_" + store.name + "_" + runName).c_str(),
        [files, store, run, fileName = lowercased(store.name) + "-" + fileName](
            benchmark::State& state) { run(state, files.fresh(fileName), store); })
        ->Unit(benchmark::kMillisecond);
}

} // namespace detail

/// Runs the three benchmarks on both stores, as "BM_<store>_Insert", "BM_<store>_SortedQuery"
/// and "BM_<store>_DeleteAll", the stores side by side for each, then each operation in pairs
/// of one piece of each store as "BM_<first>Over<second>_<operation>"; returns the program's
/// exit status.
template <class First, class Second>
int runHistoryBenchmarks(int argc, char** argv, const ScratchFiles& files, const First& first,
                         const Second& second) {
    detail::registerRun(files, first, "Insert", "insert", detail::timeInsert<First>);
    detail::registerRun(files, second, "Insert", "insert", detail::timeInsert<Second>);
    detail::registerRun(files, first, "SortedQuery", "query", detail::timeSortedQuery<First>);
    detail::registerRun(files, second, "SortedQuery", "query", detail::timeSortedQuery<Second>);
    detail::registerRun(files, first, "DeleteAll", "delete", detail::timeDeleteAll<First>);
    detail::registerRun(files, second, "DeleteAll", "delete", detail::timeDeleteAll<Second>);
    detail::registerPairs(files, first, second);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
