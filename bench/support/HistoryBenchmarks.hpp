// The history benchmarks: stores of 10,000 solved problems, each filled (create or update),
// read back newest first, and emptied, side by side in one run.
#pragma once

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cctype>
#include <filesystem>
#include <functional>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <unistd.h>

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

/// Where a benchmark program keeps its scratch files: "<program>-<process id>-<name><extension>"
/// in the temporary folder.
struct ScratchFiles {
    std::string program;
    std::string extension;

    /// The path of the scratch file `name`, with no file and no journal left there by an
    /// earlier run.
    std::filesystem::path fresh(const std::string& name) const {
        const auto path = std::filesystem::temp_directory_path() /
                          (program + "-" + std::to_string(::getpid()) + "-" + name + extension);
        std::filesystem::remove(path);
        std::filesystem::remove(path.string() + "-journal");
        return path;
    }
};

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
        std::filesystem::remove(file);
        auto opened = store.open(file);
        state.ResumeTiming();
        std::invoke(store.fill, opened);
    }
    std::filesystem::remove(file);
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
    std::filesystem::remove(file);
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
    std::filesystem::remove(file);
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

/// Runs the three benchmarks on every store, as "BM_<store>_Insert", "BM_<store>_SortedQuery"
/// and "BM_<store>_DeleteAll", the stores side by side for each; returns the program's exit
/// status.
template <class... Stores>
int runHistoryBenchmarks(int argc, char** argv, const ScratchFiles& files,
                         const Stores&... stores) {
    (detail::registerRun(files, stores, "Insert", "insert", detail::timeInsert<Stores>), ...);
    (detail::registerRun(files, stores, "SortedQuery", "query", detail::timeSortedQuery<Stores>),
     ...);
    (detail::registerRun(files, stores, "DeleteAll", "delete", detail::timeDeleteAll<Stores>), ...);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
