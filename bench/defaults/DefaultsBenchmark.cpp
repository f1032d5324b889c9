// The user defaults kept in a file, at 1 MB and at 52 MB of unrelated large values: the cost of
// one `set` (made in memory; the write waits for the flush), of one flush that writes a change,
// and of a burst of 1,000 sets written by one flush.

#include "system/defaults/UserDefaults.hpp"
#include "system/runtime/MainLoop.hpp"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Writes run only when a benchmark runs them: a set is timed without the flush it posts.
sys::MainLoop& heldWrites() {
    static auto* const loop = new sys::MainLoop(sys::MainLoop::Time::manual);
    return *loop;
}

fs::path fileOf(int megabytes) {
    return fs::temp_directory_path() / ("defaults-bench-" + std::to_string(::getpid()) + "-" +
                                        std::to_string(megabytes) + ".json");
}

// A store of `megabytes` values of 1 MB each, written once, in a file of its own.
sys::UserDefaults storeOf(int megabytes) {
    auto defaults = sys::UserDefaults::atPath(fileOf(megabytes), heldWrites());
    for (int i = 0; i < megabytes; ++i) {
        defaults.set(std::string(1 << 20, char('a' + i % 26)), "large-" + std::to_string(i));
    }
    defaults.synchronize();
    heldWrites().runUntilIdle();
    return defaults;
}

// One set, and with a second argument of 1 the flush that writes it.
void BM_Set(benchmark::State& state) {
    auto defaults = storeOf(static_cast<int>(state.range(0)));
    const bool flushed = state.range(1) == 1;
    std::int64_t counter = 0;
    for (auto _ : state) {
        defaults.set(++counter, "counter");
        if (flushed) {
            defaults.synchronize();
        }
    }
    defaults.synchronize();
    heldWrites().runUntilIdle();
}

void BM_ThousandSetsOneFlush(benchmark::State& state) {
    auto defaults = storeOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        for (std::int64_t i = 0; i < 1000; ++i) {
            defaults.set(i, "key-" + std::to_string(i % 10));
        }
        defaults.synchronize();
    }
    heldWrites().runUntilIdle();
}

BENCHMARK(BM_Set)->Args({1, 0})->Args({52, 0})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Set)->Args({1, 1})->Args({52, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThousandSetsOneFlush)->Arg(1)->Arg(52)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    heldWrites(); // the loop's thread is this one
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const int megabytes : {1, 52}) {
        const fs::path file = fileOf(megabytes);
        fs::remove(file);
        fs::remove(file.string() + ".lock");
    }
    return 0;
}
