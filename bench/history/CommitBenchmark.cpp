// One-record commits to the app's history from several writers at once: 2,000 commits, each
// one write transaction adding one Equation, split among writers that are threads of this
// process or separate processes, each with a handle of its own on the one file. The writers
// open their handles first and start together; the time is from their start until the last
// commit (wall clock, as the processes' time is not this process's).

#include "bench/history/AppHistory.hpp"
#include "bench/support/PairedRatios.hpp"
#include "bench/support/ScratchFiles.hpp"

#include <algorithm>
#include <atomic>
#include <barrier>
#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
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

using Clock = std::chrono::steady_clock;

// When the writers of a round started, and whether every one of them finished its share.
struct Round {
    Clock::time_point began;
    bool finished;
};

// The seconds of one round of `runRound(file, writers)` on a fresh file, from the writers'
// start to the end of the last, or why it failed.
struct TimedRound {
    double seconds = 0;
    const char* error = nullptr;
};

template <class RunRound>
TimedRound timeRound(const bench::ScratchFiles& files, const std::string& name, int writers,
                     RunRound runRound) {
    const auto file = files.fresh(name);
    (void)bench::openAppHistory(file);
    const Round round = runRound(file, writers);
    TimedRound timed{std::chrono::duration<double>(Clock::now() - round.began).count()};
    if (!round.finished) {
        timed.error = "a writer failed";
    } else if (bench::openAppHistory(file).objects<Equation>().size() !=
               std::size_t(totalCommits)) {
        timed.error = "commits were lost";
    }
    bench::removeDatabaseFiles(file);
    return timed;
}

// Times one round per iteration; the file must then hold every commit.
template <class RunRound>
void timeRounds(benchmark::State& state, const std::string& name, RunRound runRound) {
    const bench::ScratchFiles files{"history-commits", ".realm"};
    for (auto _ : state) {
        state.PauseTiming();
        const auto round = timeRound(files, name, static_cast<int>(state.range(0)), runRound);
        state.SetIterationTime(round.seconds);
        if (round.error) {
            state.SkipWithError(round.error);
        }
        state.ResumeTiming();
    }
}

Round threadsRound(const std::filesystem::path& file, int writers) {
    std::barrier start(writers + 1);
    std::atomic<bool> finished{true};
    std::vector<std::jthread> threads;
    for (int w = 0; w < writers; ++w) {
        threads.emplace_back([&, w] {
            try {
                auto database = bench::openAppHistory(file);
                start.arrive_and_wait();
                commitShare(database, w, writers);
            } catch (...) {
                finished = false;
            }
        });
    }
    start.arrive_and_wait();
    const auto began = Clock::now();
    threads.clear(); // joins
    return {began, finished};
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

Round processesRound(const std::filesystem::path& file, int writers) {
    int ready[2];
    int go[2];
    if (::pipe(ready) != 0 || ::pipe(go) != 0) {
        return {Clock::now(), false};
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
    const auto began = Clock::now();
    ::close(go[1]);
    bool finished = true;
    for (const pid_t child : children) {
        int result = 0;
        finished &= child > 0 && ::waitpid(child, &result, 0) == child && WIFEXITED(result) &&
                    WEXITSTATUS(result) == 0;
    }
    return {began, finished};
}

// Threads against processes in one run, for a disk whose speed drifts: `pairs` rounds of each,
// threads then processes, then processes then threads, and so on, so that a drift falls on
// both alike. They follow a round of each kind that is not counted: the first rounds of a run
// are slower (the program and the disk warm up), which the first pair would charge to the
// kind it times first. A pair's ratio swings with the disk's stalls, so there are many: reports the
// median of the ratios threads ÷ processes of the pairs, the middle half of them (from the
// first to the third quartile) and their range, and the median round of each kind; the time
// is the median threads round.
void BM_ThreadsOverProcesses(benchmark::State& state) {
    constexpr int pairs = 41;
    const auto writers = static_cast<int>(state.range(0));
    const bench::ScratchFiles files{"history-commits", ".realm"};
    // A failed round ends the benchmark with its error.
    auto secondsOf = [&](const char* kind, auto runRound) {
        const TimedRound round = timeRound(files, kind, writers, runRound);
        if (round.error) {
            throw std::runtime_error(round.error);
        }
        return round.seconds;
    };
    for (auto _ : state) {
        try {
            const auto times = bench::timePairsAfterWarmUp(
                pairs, [&] { return secondsOf("threads", threadsRound); },
                [&] { return secondsOf("processes", processesRound); });
            bench::reportPairs(state, times, "threads", "processes");
        } catch (const std::runtime_error& failure) {
            state.SkipWithError(failure.what());
            return;
        }
    }
}

void BM_CommitsFromThreads(benchmark::State& state) {
    timeRounds(state, "threads", threadsRound);
}

void BM_CommitsFromProcesses(benchmark::State& state) {
    timeRounds(state, "processes", processesRound);
}

// 1, 2 and 4 writers, one round each (repetitions give more).
void writerCounts(benchmark::internal::Benchmark* benchmark) {
    benchmark->Arg(1)->Arg(2)->Arg(4)->UseManualTime()->Iterations(1)->Unit(
        benchmark::kMillisecond);
}

BENCHMARK(BM_CommitsFromThreads)->Apply(writerCounts);
BENCHMARK(BM_CommitsFromProcesses)->Apply(writerCounts);
BENCHMARK(BM_ThreadsOverProcesses)
    ->Arg(4)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
