// The bridge that lets a task await a data task.
#pragma once

#include "system/net/DataTask.hpp"
#include "system/net/UrlRequest.hpp"
#include "system/runtime/Task.hpp"

#include <coroutine>
#include <memory>
#include <mutex>
#include <optional>

namespace sys::net {

class UrlSession;

/// Awaited by a task (see `UrlSession::data`): starts the data task when the task suspends,
/// resumes it on its own executor with the response, or throws the `UrlError`. A cancel of the
/// awaiting task cancels the transfer, which then ends with `UrlError::Code::cancelled`.
class DataTaskAwaiter {
public:
    DataTaskAwaiter(UrlSession& session, UrlRequest request)
        : session_(session)
        , request_(std::move(request)) {}

    bool await_ready() const noexcept { return false; }

    template <sys::TaskPromise P>
    bool await_suspend(std::coroutine_handle<P> frame) {
        cancel_ = sys::TaskCancellation(frame);
        // Only `shared` is touched once the task has started: the completion may resume (and
        // end) the awaiting task before `start` returns.
        auto shared = shared_;
        if (!cancel_.install([shared] { shared->cancel(); })) {
            shared->result.emplace(cancelledError());
            return false;
        }
        const sys::Continuation task(frame);
        start(task.executor(), [shared, task](DataTaskResult result) {
            shared->result.emplace(std::move(result));
            task.resumeHere(); // the completion runs on the task's executor
        });
        return true;
    }

    HttpResponse await_resume();

private:
    struct Shared {
        std::mutex mutex;
        std::optional<DataTask> task;
        bool cancelled = false;
        std::optional<DataTaskResult> result;

        void cancel();
        void attach(DataTask task);
    };

    void start(Executor& executor, std::function<void(DataTaskResult)> completion);
    UrlError cancelledError() const;

    UrlSession& session_;
    UrlRequest request_;
    sys::TaskCancellation cancel_;
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

} // namespace sys::net
