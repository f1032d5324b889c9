// Runs an asynchronous job to its end while the calling thread waits. The job runs as its own
// task on the shared pool; the caller must not be a thread the job needs to make progress.
#pragma once

#include "libs/foundation/TaskResult.hpp"
#include "system/runtime/Task.hpp"
#include "system/runtime/ThreadPool.hpp"

namespace tamblin {

// `job` is a callable returning a sys::Task; answers the task's value.
template <class Job>
TaskResult<Job> runBlocking(Job job) {
    return sys::runBlocking(sys::globalQueue(), job());
}

// The same for a job that may fail: its exception is rethrown on the calling thread.
template <class Job>
TaskResult<Job> runBlockingThrowing(Job job) {
    return runBlocking(std::move(job));
}

} // namespace tamblin
