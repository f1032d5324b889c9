// The diagnostics engine's queue file under load: tracking events one by one until 1,000 or
// 10,000 are queued, and sending that many to the local diagnostics service in batches of 100.
// Each reports the time per event; "caller_ns_per_event" is what tracking costs the calling
// thread, which does no file or network work.
#include "libs/diagnostics/EventsManager.hpp"
#include "libs/storage/TorvChronel/OperationQueue.hpp"
#include "libs/storage/TorvChronel/TestScheduler.hpp"
#include "system/foundation/JSONEncoder.hpp"
#include "system/testing/TemporaryFolder.hpp"
#include "tools/diagnostics_service/DiagnosticsService.hpp"

#include <benchmark/benchmark.h>
#include <fstream>

namespace {

using namespace lurkwell;

// Each Bench hands this to its own service, so both benchmarks run under the same setup response.
const char* const sendEverything =
    R"({"send_next_batch_interval": 3600, "rules": [{"name": "standard", "value": true}]})";

// One engine over fresh queue files, a serial operation queue on the pool and the local
// service; the periodic trigger never fires.
struct Bench {
    // Members are destroyed in reverse order: the engine goes first, while the scheduler, the
    // queue, the service and the folder holding its files still exist. Keep the engine last.
    sys::testing::TemporaryFolder folder{"lurkwell-bench"};
    tools::DiagnosticsService service{sendEverything};
    std::shared_ptr<torvchronel::OperationQueue> queue =
        std::make_shared<torvchronel::OperationQueue>();
    std::shared_ptr<torvchronel::TestScheduler> scheduler =
        std::make_shared<torvchronel::TestScheduler>();
    // Optional because it is built in the constructor body, once the queue has its limit.
    std::optional<EventsManager> engine;

    Bench() {
        // Set before the engine exists, so whatever the engine queues while being built already
        // runs one operation at a time.
        queue->operationQueue().setMaxConcurrentOperationCount(1);
        const auto clock = torvchronel::TimeProvider::live;
        // The 100 among these arguments is the batch size that the loop in sendEvents steps by, so
        // the two must change together.
        engine.emplace(EventsManager::live(EventsManager::Dependencies{
            EventsStorage(folder.path() / "events.json"),
            FileStorage<ProcessID>(folder.path() / "process.json"),
            FileStorage<SetupResponse>(folder.path() / "setup.json"),
            LurkwellAPIManager::live(Environment::custom(*sys::URL::fromString(service.baseURL())),
                                     sys::UUID(), "bench", "bench", "1.0", RequestExecutor::live(),
                                     clock),
            queue,
            scheduler,
            clock,
            UserInfo{[] { return false; }, [] { return false; },
                     [] { return std::vector<std::string>{}; }},
            [] { return sys::UUID(); },
            {{"app_version", [] { return tamblin::JSONValue("1.0"); }},
             {"device", [] { return tamblin::JSONValue("iPhone14"); }}},
            sys::UUID(),
            100,
            10000,
            Backoff::live(),
            std::chrono::hours(1),
            [] { return true; },
        }));
        // Work queued during construction ends here, outside the timed part of either benchmark.
        waitForQueue();
    }

    void waitForQueue() { queue->operationQueue().waitUntilAllOperationsAreFinished(); }

    // The index goes into both a string and the metadata, so events of one run differ while their
    // size stays nearly the same.
    static DebugEventWithMetadata event(int index) {
        return DebugEventWithMetadata(
            DebugEvent(DebugEvent::Severity::warning, {"bench", "event"}, "A benchmark event",
                       std::to_string(index), {{"index", index}, {"detail", "some detail text"}}),
            sys::UUID(), sys::Date::now(), "DiagnosticsBenchmark.cpp", "run", 42);
    }
};

void trackEvents(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    double callerSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Bench bench;
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < count; ++i) {
            bench.engine->addEvent(Bench::event(i));
        }
        // Read before the wait below, so it covers building the events and the addEvent calls, but
        // not the wait for the queue to empty.
        callerSeconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        bench.waitForQueue();
    }
    state.SetItemsProcessed(state.iterations() * count);
    // For example, 5 iterations of 1,000 events taking 0.01 s in all give 0.01 * 1e9 / 5000 =
    // 2,000 ns per event.
    state.counters["caller_ns_per_event"] =
        callerSeconds * 1e9 / static_cast<double>(state.iterations() * count);
}

void sendEvents(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        Bench bench;
        for (int i = 0; i < count; ++i) {
            bench.engine->addEvent(Bench::event(i));
        }
        // Every event must be queued before the timer resumes, or tracking work would be counted
        // as sending.
        bench.waitForQueue();
        state.ResumeTiming();
        // 1,000 events take 10 calls and 10,000 take 100.
        for (int sent = 0; sent < count; sent += 100) {
            bench.engine->sendNextBatch();
        }
        bench.waitForQueue();
        state.PauseTiming();
        // The service is new in each iteration, so its count holds this iteration's events alone.
        if (bench.service.receivedEvents().size() < static_cast<std::size_t>(count)) {
            state.SkipWithError("not every event arrived");
        }
        // The next pass opens with PauseTiming, which needs a running timer.
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

// Real time, because the queue works on pool threads, which the calling thread's CPU time would
// leave out.
BENCHMARK(trackEvents)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(sendEvents)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
