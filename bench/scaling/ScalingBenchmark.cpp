// How the cost of the operation queue and the stream multicast grows with the number of
// operations or subscribers, from 10^2 to 10^4: a cost linear in the work grows about 10× per
// 10× (docs/performance.md keeps the measured factors).
//   BM_OperationQueue_Unlimited/n: n block operations added to a queue without a limit, then run.
//   BM_OperationQueue_OneAtATime/n: the same with at most one running: each finished operation
//                                   starts the next.
//   BM_Multicast_SubscribeAndLeave/n: n subscribers join one multicast, one element lands in
//                                     each one's buffer, then they leave one by one (the last
//                                     to join first).
// Everything runs on one test loop pumped by the bench thread, so only the bookkeeping is timed.
#include "libs/foundation/AsyncStreamMulticast.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/runtime/OperationQueue.hpp"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

void runOperations(benchmark::State& state, int maxConcurrent) {
    const auto count = static_cast<int>(state.range(0));
    sys::TestMainLoop loop;
    long ran = 0;
    for (auto _ : state) {
        sys::OperationQueue queue(loop);
        queue.setMaxConcurrentOperationCount(maxConcurrent);
        for (int i = 0; i < count; ++i) {
            queue.addOperation([&ran] { ++ran; });
        }
        loop.runUntilIdle();
    }
    benchmark::DoNotOptimize(ran);
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_OperationQueue_Unlimited(benchmark::State& state) {
    runOperations(state, sys::OperationQueue::kDefaultMaxConcurrentOperationCount);
}
BENCHMARK(BM_OperationQueue_Unlimited)->RangeMultiplier(10)->Range(100, 10'000);

void BM_OperationQueue_OneAtATime(benchmark::State& state) {
    runOperations(state, 1);
}
BENCHMARK(BM_OperationQueue_OneAtATime)->RangeMultiplier(10)->Range(100, 10'000);

void BM_Multicast_SubscribeAndLeave(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    sys::TestMainLoop loop;
    for (auto _ : state) {
        auto [stream, upstream] = sys::AsyncStream<int>::make();
        auto multicast =
            tamblin::AsyncStreamMulticast<sys::AsyncStream<int>>::make(std::move(stream), loop);
        std::vector<sys::AsyncStream<int>> subscribers;
        subscribers.reserve(count);
        for (int i = 0; i < count; ++i) {
            subscribers.push_back(multicast->subscribe());
        }
        upstream.yield(1);
        loop.runUntilIdle(); // the element lands in every subscriber's buffer
        while (!subscribers.empty()) {
            subscribers.pop_back(); // dropping a stream leaves the multicast
        }
        upstream.finish();
        loop.runUntilIdle();
        benchmark::DoNotOptimize(multicast->subscriberCount());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_Multicast_SubscribeAndLeave)->RangeMultiplier(10)->Range(100, 10'000);

} // namespace

BENCHMARK_MAIN();
