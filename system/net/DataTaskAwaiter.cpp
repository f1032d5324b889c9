/*
 * Joins an awaiting task to its data task through shared state: whichever of `cancel` and `attach`
 * comes second cancels the transfer, so a cancel that arrives before the data task exists is not
 * lost.
 */
#include "system/net/DataTaskAwaiter.hpp"

#include "system/net/UrlSession.hpp"

namespace sys::net {

void DataTaskAwaiter::Shared::cancel() {
    std::lock_guard lock(mutex);
    cancelled = true;
    if (task) {
        task->cancel();
    }
}

void DataTaskAwaiter::Shared::attach(DataTask started) {
    std::lock_guard lock(mutex);
    task = std::move(started);
    if (cancelled) {
        task->cancel();
    }
}

void DataTaskAwaiter::start(Executor& executor, std::function<void(DataTaskResult)> completion) {
    auto shared = shared_;
    DataTask task = session_.dataTask(std::move(request_), executor, std::move(completion));
    shared->attach(std::move(task));
}

// Reads `request_`, so it must be called before `start` moves the request away.
UrlError DataTaskAwaiter::cancelledError() const {
    return UrlError(UrlError::Code::cancelled, request_.url.redactedString());
}

HttpResponse DataTaskAwaiter::await_resume() {
    cancel_.remove();
    // Both outcomes of `await_suspend` fill the result before the task goes on.
    DataTaskResult result = std::move(*shared_->result);
    if (auto* error = std::get_if<UrlError>(&result)) {
        throw *error;
    }
    return std::get<HttpResponse>(std::move(result));
}

} // namespace sys::net
