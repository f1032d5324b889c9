#include "system/privacy/CameraAuthorization.hpp"

#include "system/foundation/StateFile.hpp"

#include <array>
#include <string>
#include <utility>

namespace sys::privacy {
namespace {

using Status = CameraAuthorization::Status;

constexpr std::array<std::pair<Status, const char*>, 3> determined{{
    {Status::restricted, "restricted"},
    {Status::denied, "denied"},
    {Status::authorized, "authorized"},
}};

// The file holds one word.
constexpr std::size_t maximumFileBytes = 64;

} // namespace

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
            storeLocked();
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
    storeLocked();
}

void CameraAuthorization::keepIn(std::filesystem::path file) {
    const std::lock_guard lock(mutex_);
    // Anything but one of the words this class writes leaves the status as it is.
    std::string word;
    try {
        word = StateFile(file).read(maximumFileBytes).value_or("");
    } catch (const FileError&) {
    }
    if (!word.empty() && word.back() == '\n') {
        word.pop_back();
    }
    for (const auto& [status, name] : determined) {
        if (word == name) {
            status_ = status;
        }
    }
    file_ = std::move(file);
}

void CameraAuthorization::storeLocked() const {
    if (!file_) {
        return;
    }
    for (const auto& [status, name] : determined) {
        if (status == status_) {
            try {
                StateFile(*file_).write(std::string(name) + "\n");
            } catch (const FileError&) {
                // asked again at the next launch
            }
            return;
        }
    }
    std::error_code ignored;
    std::filesystem::remove(*file_, ignored);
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
    file_.reset();
}

} // namespace sys::privacy
