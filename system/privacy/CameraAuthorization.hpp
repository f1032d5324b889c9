// Stands for the platform's camera (video) access permission: its status, the user's scripted
// answer and the prompt.
#pragma once

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>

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
    // The platform remembers the user's answer for the app across launches: from now on a
    // determined status is read from `file` (when it holds one) and written to it on every
    // change. Whatever else is there leaves the status not determined, without waiting on it;
    // what is no regular file (a folder, a named pipe, a link) is moved aside to
    // "<file>.unusable" so the answer can be kept, and each such record is reported on the
    // standard error.
    void keepIn(std::filesystem::path file);
    void setAnswer(Status answer);
    int promptCount() const;
    // Not determined, answering authorized, nothing recorded or kept.
    void reset();

private:
    void storeLocked() const;

    mutable std::mutex mutex_;
    Status status_ = Status::notDetermined;
    Status answer_ = Status::authorized;
    int prompts_ = 0;
    std::optional<std::filesystem::path> file_;
};

} // namespace sys::privacy
