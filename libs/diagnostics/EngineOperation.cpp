/*
 * Marks each thread with the engine whose operation it is running.
 */
#include "libs/diagnostics/EngineOperation.hpp"

namespace lurkwell {
namespace {

thread_local const void* runningEngine = nullptr;

} // namespace

void EngineOperation::main() {
    // Restoring the earlier mark, also when run() throws, leaves no stale mark on a reused thread.
    const void* previous = runningEngine;
    runningEngine = engine_;
    try {
        run();
    } catch (...) {
        runningEngine = previous;
        throw;
    }
    runningEngine = previous;
}

bool EngineOperation::isRunningOn(const void* engine) {
    return engine != nullptr && runningEngine == engine;
}

} // namespace lurkwell
