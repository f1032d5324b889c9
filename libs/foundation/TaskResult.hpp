// The value type of a runtime task: TaskResult<sys::Task<int>> is int.
#pragma once

#include "system/runtime/Task.hpp"

namespace tamblin {

template <class>
struct TaskResultOf;
template <class T>
struct TaskResultOf<sys::Task<T>> {
    using type = T;
};

// What `co_await job()` answers for a job returning a task.
template <class Job>
using TaskResult = typename TaskResultOf<std::invoke_result_t<Job&>>::type;

} // namespace tamblin
