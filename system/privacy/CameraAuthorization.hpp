// Stands for the platform's camera (video) access permission: its status, the user's scripted
// answer and the prompt.
#pragma once

#include <functional>
#include <mutex>

namespace sys::privacy {

class CameraAuthorization {
public:
    enum class Status { notDetermined, restricted, denied, authorized };

    static CameraAuthorization& shared();

    Status status() const;
    // Asks the user while the status is not determined (the status becomes the scripted
    // answer); then calls `completion` on the calling thread with whether access is granted.
    void requestAccess(const std::function<void(bool granted)>& completion);

    void setStatus(Status status);
    void setAnswer(Status answer);
    int promptCount() const;
    // Not determined, answering authorized, nothing recorded.
    void reset();

private:
    mutable std::mutex mutex_;
    Status status_ = Status::notDetermined;
    Status answer_ = Status::authorized;
    int prompts_ = 0;
};

} // namespace sys::privacy
