/*
 * Acts out a one-time permission prompt: a request made while the status is undetermined turns the
 * scripted answer into the status, and later requests repeat that status without prompting. One
 * mutex guards the settings and both counters.
 */
#include "system/privacy/TrackingAuthorization.hpp"

namespace sys::privacy {

TrackingAuthorization& TrackingAuthorization::shared() {
    static TrackingAuthorization service;
    return service;
}

bool TrackingAuthorization::isAvailable() const {
    const std::lock_guard lock(mutex_);
    return available_;
}

TrackingAuthorization::RawStatus TrackingAuthorization::status() const {
    const std::lock_guard lock(mutex_);
    return status_;
}

void TrackingAuthorization::request(const std::function<void(RawStatus)>& completion) {
    RawStatus answered;
    {
        const std::lock_guard lock(mutex_);
        ++requests_;
        if (status_ == notDetermined) {
            // An answer of notDetermined leaves the status as it was, so the next request prompts
            // again.
            ++prompts_;
            status_ = answer_;
        }
        answered = status_;
    }
    // Called after the lock is released, because the mutex is not recursive and the completion may
    // call back into this object.
    completion(answered);
}

void TrackingAuthorization::setAvailable(bool available) {
    const std::lock_guard lock(mutex_);
    available_ = available;
}

void TrackingAuthorization::setStatus(RawStatus status) {
    const std::lock_guard lock(mutex_);
    status_ = status;
}

void TrackingAuthorization::setAnswer(RawStatus answer) {
    const std::lock_guard lock(mutex_);
    answer_ = answer;
}

int TrackingAuthorization::requestCount() const {
    const std::lock_guard lock(mutex_);
    return requests_;
}

void TrackingAuthorization::reset() {
    const std::lock_guard lock(mutex_);
    available_ = true;
    status_ = notDetermined;
    answer_ = denied;
    requests_ = 0;
    prompts_ = 0;
}

int TrackingAuthorization::promptCount() const {
    const std::lock_guard lock(mutex_);
    return prompts_;
}

} // namespace sys::privacy
