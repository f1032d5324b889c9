// One-record commits to the app's history from several writers at once: 2,000 commits, each
// one write transaction adding one Equation, split among writers that are threads of this
// process or separate processes, each with a handle of its own on the one file. The writers
// open their handles first and start together; the time is from their start until the last
// commit (wall clock, as the processes' time is not this process's).

#include "bench/history/AppHistory.hpp"

#include <barrier>
#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace odb = sys::objectdb;
using velmora::Equation;

constexpr int totalCommits = 2'000;

// Writer `writer`'s share of the commits, each adding one entry of a text of its own.
void commitShare(odb::Database& database, int writer, int writers) {
    for (int i = writer; i < totalCommits; i += writers) {
        database.write([&] {
            auto entry = bench::appHistoryEntry(i);
            database.add(entry);
        });
    }
}

void checkAllLanded(const std::filesystem::path& file, benchmark::State& state) {
    if (bench::openAppHistory(file).objects<Equation>().size() != std::size_t(totalCommits)) {
        state.SkipWithError("commits were lost");
    }
}

void BM_CommitsFromThreads(benchmark::State& state) {
    const auto writers = static_cast<int>(state.range(0));
    const bench::ScratchFiles files{"history-commits", ".realm"};
    for (auto _ : state) {
        state.PauseTiming();
        const auto file = files.fresh("threads");
        (void)bench::openAppHistory(file);
        std::barrier start(writers + 1);
        std::vector<std::jthread> threads;
        for (int w = 0; w < writers; ++w) {
            threads.emplace_back([&, w] {
                auto database = bench::openAppHistory(file);
                start.arrive_and_wait();
                commitShare(database, w, writers);
            });
        }
        start.arrive_and_wait();
        const auto began = std::chrono::steady_clock::now();
        threads.clear(); // joins
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
        checkAllLanded(file, state);
        std::filesystem::remove(file);
        state.ResumeTiming();
    }
}

// A child writer: opens its handle, says so through `ready`, waits until `go` is closed, then
// commits its share; exits 0 when all of them landed.
[[noreturn]] void childWriter(const std::filesystem::path& file, int writer, int writers, int ready,
                              int go) {
    int status = 1;
    try {
        auto database = bench::openAppHistory(file);
        (void)!::write(ready, "r", 1);
        char byte = 0;
        (void)!::read(go, &byte, 1); // answers 0 when the parent closes its end
        commitShare(database, writer, writers);
        status = 0;
    } catch (...) {
    }
    ::_exit(status);
}

void BM_CommitsFromProcesses(benchmark::State& state) {
    const auto writers = static_cast<int>(state.range(0));
    const bench::ScratchFiles files{"history-commits", ".realm"};
    for (auto _ : state) {
        state.PauseTiming();
        const auto file = files.fresh("processes");
        (void)bench::openAppHistory(file);
        int ready[2];
        int go[2];
        if (::pipe(ready) != 0 || ::pipe(go) != 0) {
            state.SkipWithError("no pipes");
            return;
        }
        std::vector<pid_t> children;
        for (int w = 0; w < writers; ++w) {
            const pid_t child = ::fork();
            if (child == 0) {
                ::close(ready[0]);
                ::close(go[1]);
                childWriter(file, w, writers, ready[1], go[0]);
            }
            children.push_back(child);
        }
        ::close(ready[1]);
        ::close(go[0]);
        for (int w = 0; w < writers; ++w) {
            char byte = 0;
            (void)!::read(ready[0], &byte, 1);
        }
        ::close(ready[0]);
        const auto began = std::chrono::steady_clock::now();
        ::close(go[1]);
        bool failed = false;
        for (const pid_t child : children) {
            int result = 0;
            failed |= ::waitpid(child, &result, 0) != child || !WIFEXITED(result) ||
                      WEXITSTATUS(result) != 0;
        }
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
        if (failed) {
            state.SkipWithError("a writer failed");
        }
        checkAllLanded(file, state);
        std::filesystem::remove(file);
        state.ResumeTiming();
    }
}

BENCHMARK(BM_CommitsFromThreads)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CommitsFromProcesses)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
