// Runtime throughput beside standalone asio doing the same work:
//   post-and-run of the main loop       vs io_context::post + run on one thread;
//   serial queue on a 4-thread pool     vs strand on a 4-thread asio::thread_pool;
//   awaiting a child task               vs awaiting a child asio::awaitable;
//   spawn-and-await of a task           vs co_spawn(use_awaitable) awaited in a coroutine.
// Each pair processes the same number of items; compare items_per_second.
#include "system/runtime/MainLoop.hpp"
#include "system/runtime/SerialQueue.hpp"
#include "system/runtime/Task.hpp"
#include "system/runtime/ThreadPool.hpp"

#include <asio.hpp>
#include <benchmark/benchmark.h>
#include <latch>

namespace {

// Both members of a pair run kJobs items in each pass of the timed loop and report iterations
// times kJobs, which makes their rates comparable. The main loop and io_context cases queue their
// work first and then drain it on the benchmark's own thread. The pool cases post from that thread
// and block on a latch that the last job releases. The coroutine cases start one root coroutine,
// which awaits its children one after another and yields their sum. The counters and sums are
// plain integers, so the code relies on jobs never running at the same time.
constexpr int kJobs = 10'000;
constexpr std::size_t kPoolThreads = 4;

// ---- post and run on one thread -------------------------------------------------------------

void BM_MainLoop_PostAndRun(benchmark::State& state) {
    sys::MainLoop loop(sys::MainLoop::Time::manual);
    long counter = 0;
    for (auto _ : state) {
        for (int i = 0; i < kJobs; ++i) {
            loop.post([&counter] { ++counter; });
        }
        // The drain belongs to the timed pass, so an item's cost covers both posting and running.
        loop.runUntilIdle();
    }
    benchmark::DoNotOptimize(counter);
    state.SetItemsProcessed(state.iterations() * kJobs);
}
BENCHMARK(BM_MainLoop_PostAndRun);

void BM_Asio_IoContext_PostAndRun(benchmark::State& state) {
    // The hint of 1 tells asio that a single thread will run this context.
    asio::io_context io(1);
    long counter = 0;
    for (auto _ : state) {
        for (int i = 0; i < kJobs; ++i) {
            asio::post(io, [&counter] { ++counter; });
        }
        // run() leaves the context stopped once it is out of work. Without restart() the next
        // pass's run() would return at once and its handlers would stay queued.
        io.restart();
        io.run();
    }
    benchmark::DoNotOptimize(counter);
    state.SetItemsProcessed(state.iterations() * kJobs);
}
BENCHMARK(BM_Asio_IoContext_PostAndRun);

// ---- serial execution on a pool -------------------------------------------------------------

void BM_SerialQueue_PostAndRun(benchmark::State& state) {
    sys::ThreadPool pool(kPoolThreads);
    sys::SerialQueue queue("bench.serial", pool);
    long counter = 0;
    for (auto _ : state) {
        // A latch cannot be reset, so each pass needs its own.
        std::latch done(1);
        for (int i = 0; i < kJobs - 1; ++i) {
            queue.post([&counter] { ++counter; });
        }
        // This job completes the count (9,999 + 1 = 10,000) and must run last: the wait below
        // stands for the whole batch only because the queue is serial and keeps the posting order.
        queue.post([&] {
            ++counter;
            done.count_down();
        });
        done.wait();
    }
    benchmark::DoNotOptimize(counter);
    state.SetItemsProcessed(state.iterations() * kJobs);
}
// The jobs run on pool threads while this thread sleeps in wait(), so its CPU time would leave out
// most of the work; wall-clock time is used instead.
BENCHMARK(BM_SerialQueue_PostAndRun)->UseRealTime();

void BM_Asio_Strand_PostAndRun(benchmark::State& state) {
    asio::thread_pool pool(kPoolThreads);
    // The strand keeps handlers from overlapping although four threads serve the pool, so the
    // plain counter needs no atomic.
    auto strand = asio::make_strand(pool);
    long counter = 0;
    for (auto _ : state) {
        std::latch done(1);
        for (int i = 0; i < kJobs - 1; ++i) {
            asio::post(strand, [&counter] { ++counter; });
        }
        asio::post(strand, [&] {
            ++counter;
            done.count_down();
        });
        done.wait();
    }
    // Joining comes after the timed loop, so ending the threads is not part of the measured rate.
    pool.join();
    benchmark::DoNotOptimize(counter);
    state.SetItemsProcessed(state.iterations() * kJobs);
}
BENCHMARK(BM_Asio_Strand_PostAndRun)->UseRealTime();

// ---- awaiting a child coroutine -------------------------------------------------------------

sys::Task<int> sysChild(int i) {
    co_return i + 1;
}

// The children return 1 to n, so 10,000 of them sum to 50,005,000.
sys::Task<long> sysAwaitChildren(int n) {
    long sum = 0;
    for (int i = 0; i < n; ++i) {
        // The child is awaited directly, with no spawn and no executor named; sysSpawnChildren
        // differs in just this step.
        sum += co_await sysChild(i);
    }
    co_return sum;
}

void BM_Task_AwaitChild(benchmark::State& state) {
    sys::MainLoop loop(sys::MainLoop::Time::manual);
    for (auto _ : state) {
        auto handle = sys::spawn(loop, sysAwaitChildren(kJobs));
        // The handle's result is read only after the loop has been run, since this thread is the
        // one that drives the task.
        loop.runUntilIdle();
        benchmark::DoNotOptimize(handle.get());
    }
    state.SetItemsProcessed(state.iterations() * kJobs);
}
BENCHMARK(BM_Task_AwaitChild);

asio::awaitable<int> asioChild(int i) {
    co_return i + 1;
}

asio::awaitable<long> asioAwaitChildren(int n) {
    long sum = 0;
    for (int i = 0; i < n; ++i) {
        sum += co_await asioChild(i);
    }
    co_return sum;
}

void BM_Asio_Awaitable_AwaitChild(benchmark::State& state) {
    asio::io_context io(1);
    for (auto _ : state) {
        long result = 0;
        // The handler writes to a local by reference, which holds because run() below returns only
        // after the coroutine has finished and the handler has been called.
        asio::co_spawn(io, asioAwaitChildren(kJobs),
                       [&](std::exception_ptr, long r) { result = r; });
        io.restart();
        io.run();
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations() * kJobs);
}
BENCHMARK(BM_Asio_Awaitable_AwaitChild);

// ---- spawning a task and awaiting its handle ------------------------------------------------

sys::Task<long> sysSpawnChildren(sys::Executor& executor, int n) {
    long sum = 0;
    for (int i = 0; i < n; ++i) {
        // Each child becomes a task of its own on the executor, and the next is spawned only after
        // this one's result arrives. The executor is held by reference across these suspensions,
        // so it must outlive the task.
        sum += co_await sys::spawn(executor, sysChild(i));
    }
    co_return sum;
}

void BM_Task_SpawnAndAwait(benchmark::State& state) {
    sys::MainLoop loop(sys::MainLoop::Time::manual);
    for (auto _ : state) {
        auto handle = sys::spawn(loop, sysSpawnChildren(loop, kJobs));
        loop.runUntilIdle();
        benchmark::DoNotOptimize(handle.get());
    }
    state.SetItemsProcessed(state.iterations() * kJobs);
}
BENCHMARK(BM_Task_SpawnAndAwait);

asio::awaitable<long> asioSpawnChildren(int n) {
    // This yields the executor the coroutine itself runs on, so the children land on the same
    // io_context without it being passed in.
    auto executor = co_await asio::this_coro::executor;
    long sum = 0;
    for (int i = 0; i < n; ++i) {
        // With use_awaitable, co_spawn returns something to await, which makes this the
        // counterpart of awaiting a spawned handle.
        sum += co_await asio::co_spawn(executor, asioChild(i), asio::use_awaitable);
    }
    co_return sum;
}

void BM_Asio_CoSpawnAndAwait(benchmark::State& state) {
    asio::io_context io(1);
    for (auto _ : state) {
        long result = 0;
        asio::co_spawn(io, asioSpawnChildren(kJobs),
                       [&](std::exception_ptr, long r) { result = r; });
        io.restart();
        io.run();
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations() * kJobs);
}
BENCHMARK(BM_Asio_CoSpawnAndAwait);

} // namespace

BENCHMARK_MAIN();
