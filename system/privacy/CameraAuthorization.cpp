#include "system/privacy/CameraAuthorization.hpp"

namespace sys::privacy {

CameraAuthorization& CameraAuthorization::shared() {
    static CameraAuthorization authorization;
    return authorization;
}

CameraAuthorization::Status CameraAuthorization::status() const {
    const std::lock_guard lock(mutex_);
    return status_;
}

void CameraAuthorization::requestAccess(const std::function<void(bool granted)>& completion) {
    bool granted = false;
    {
        const std::lock_guard lock(mutex_);
        if (status_ == Status::notDetermined) {
            ++prompts_;
            status_ = answer_;
        }
        granted = status_ == Status::authorized;
    }
    if (completion) {
        completion(granted);
    }
}

void CameraAuthorization::setStatus(Status status) {
    const std::lock_guard lock(mutex_);
    status_ = status;
}

void CameraAuthorization::setAnswer(Status answer) {
    const std::lock_guard lock(mutex_);
    answer_ = answer;
}

int CameraAuthorization::promptCount() const {
    const std::lock_guard lock(mutex_);
    return prompts_;
}

void CameraAuthorization::reset() {
    const std::lock_guard lock(mutex_);
    status_ = Status::notDetermined;
    answer_ = Status::authorized;
    prompts_ = 0;
}

} // namespace sys::privacy
