// Fan-out of one upstream stream to 100 subscribers, beside the same deliveries made by
// yielding each element straight into 100 streams (no multicast). Each iteration sends 1,000
// elements and ends the streams; items are deliveries (elements × subscribers), so compare
// items_per_second.
//   *_OneThread: the multicast's task and the 100 consumers on one loop, pumped by the bench
//                thread: the cost of the machinery alone.
//   *_Pool:      the multicast's task on the shared pool, the consumers on a 4-thread pool, the
//                producer on the bench thread: deliveries crossing threads.
#include "libs/foundation/AsyncStreamMulticast.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/runtime/ThreadPool.hpp"

#include <atomic>
#include <benchmark/benchmark.h>
#include <latch>
#include <vector>

namespace {

// The four benchmarks share both counts, so one iteration is 1,000 × 100 = 100,000 deliveries in
// each of them and their item rates compare directly.
constexpr int kSubscribers = 100;
constexpr int kElements = 1'000;

// Takes the stream by value, so the coroutine owns it across its suspensions; `received` and
// `done` are borrowed and must outlive the task.
sys::Task<> consume(sys::AsyncStream<int> stream, std::atomic<long>& received, std::latch* done) {
    long count = 0;
    // The condition tests the optional, not the number in it, so element 0, the first one sent,
    // does not end the loop.
    while (auto element = co_await stream.next()) {
        // Every element sent is 0 to 999, so each adds 1 and a consumer that gets them all ends at
        // 1,000.
        count += *element >= 0;
    }
    // One add per consumer, not per element, keeps the shared atomic out of the measured
    // deliveries. It comes before the count-down, so a thread that has waited on the latch sees
    // the full sum even with relaxed order.
    received.fetch_add(count, std::memory_order_relaxed);
    if (done) {
        done->count_down();
    }
}

void produce(const sys::AsyncStream<int>::Continuation& upstream) {
    for (int i = 0; i < kElements; ++i) {
        upstream.yield(i);
    }
    // Ends the consumers' loops; without it the pool benchmark would wait on its latch forever.
    upstream.finish();
}

void BM_Multicast_FanOut100_OneThread(benchmark::State& state) {
    sys::TestMainLoop loop;
    std::atomic<long> received{0};
    for (auto _ : state) {
        auto [stream, upstream] = sys::AsyncStream<int>::make();
        auto multicast =
            tamblin::AsyncStreamMulticast<sys::AsyncStream<int>>::make(std::move(stream), loop);
        for (int s = 0; s < kSubscribers; ++s) {
            // Every subscription is made here, before the first element is sent, not when the
            // consumer's task first runs.
            sys::spawn(loop, consume(multicast->subscribe(), received, nullptr));
        }
        produce(upstream);
        // Nothing pumps the loop until all elements are sent and the stream is finished, so this
        // call carries the deliveries.
        loop.runUntilIdle();
    }
    benchmark::DoNotOptimize(received.load());
    state.SetItemsProcessed(state.iterations() * kElements * kSubscribers);
}
BENCHMARK(BM_Multicast_FanOut100_OneThread);

void BM_Direct_FanOut100_OneThread(benchmark::State& state) {
    sys::TestMainLoop loop;
    std::atomic<long> received{0};
    for (auto _ : state) {
        std::vector<sys::AsyncStream<int>::Continuation> subscribers;
        for (int s = 0; s < kSubscribers; ++s) {
            auto [stream, continuation] = sys::AsyncStream<int>::make();
            subscribers.push_back(continuation);
            sys::spawn(loop, consume(std::move(stream), received, nullptr));
        }
        // Each element goes to all 100 streams before the next, the order of a fan-out.
        for (int i = 0; i < kElements; ++i) {
            for (const auto& subscriber : subscribers) {
                subscriber.yield(i);
            }
        }
        for (const auto& subscriber : subscribers) {
            subscriber.finish();
        }
        loop.runUntilIdle();
    }
    benchmark::DoNotOptimize(received.load());
    state.SetItemsProcessed(state.iterations() * kElements * kSubscribers);
}
BENCHMARK(BM_Direct_FanOut100_OneThread);

void BM_Multicast_FanOut100_Pool(benchmark::State& state) {
    // Made once, outside the timed loop, so starting the threads is not measured.
    sys::ThreadPool consumers(4);
    std::atomic<long> received{0};
    for (auto _ : state) {
        // A latch cannot be reset, so each iteration makes its own.
        std::latch done(kSubscribers);
        auto [stream, upstream] = sys::AsyncStream<int>::make();
        auto multicast =
            tamblin::AsyncStreamMulticast<sys::AsyncStream<int>>::make(std::move(stream));
        for (int s = 0; s < kSubscribers; ++s) {
            sys::spawn(consumers, consume(multicast->subscribe(), received, &done));
        }
        produce(upstream);
        done.wait();
    }
    benchmark::DoNotOptimize(received.load());
    state.SetItemsProcessed(state.iterations() * kElements * kSubscribers);
}
// The bench thread sleeps while the pools work, so its processor time would miss most of the cost;
// rates use wall time.
BENCHMARK(BM_Multicast_FanOut100_Pool)->UseRealTime();

void BM_Direct_FanOut100_Pool(benchmark::State& state) {
    sys::ThreadPool consumers(4);
    std::atomic<long> received{0};
    for (auto _ : state) {
        std::latch done(kSubscribers);
        std::vector<sys::AsyncStream<int>::Continuation> subscribers;
        for (int s = 0; s < kSubscribers; ++s) {
            auto [stream, continuation] = sys::AsyncStream<int>::make();
            subscribers.push_back(continuation);
            sys::spawn(consumers, consume(std::move(stream), received, &done));
        }
        for (int i = 0; i < kElements; ++i) {
            for (const auto& subscriber : subscribers) {
                subscriber.yield(i);
            }
        }
        for (const auto& subscriber : subscribers) {
            subscriber.finish();
        }
        // Keeps the latch alive until all 100 consumers have counted down, and puts their work
        // inside the iteration's time.
        done.wait();
    }
    benchmark::DoNotOptimize(received.load());
    state.SetItemsProcessed(state.iterations() * kElements * kSubscribers);
}
BENCHMARK(BM_Direct_FanOut100_Pool)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
