#include "system/privacy/CameraAuthorization.hpp"

#include "system/foundation/StateFile.hpp"

#include <array>
#include <filesystem>
#include <iostream>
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

void report(const std::filesystem::path& file, const std::string& what) {
    std::cerr << "Camera permission record " << file.string() << ": " << what << "\n";
}

// A record that cannot be read leaves the permission not determined. One that is no regular file
// (a folder, a named pipe, a link) is moved aside, kept for inspection, so that the answer can be
// written in its place; a regular file that cannot be read now is left as it is.
void setAsideUnusable(const std::filesystem::path& file, const std::string& why) {
    std::error_code error;
    const auto type = std::filesystem::symlink_status(file, error).type();
    if (error || type == std::filesystem::file_type::regular) {
        report(file, "cannot be read now (" + why + "); it is left as it is");
        return;
    }
    const auto aside = StateFile(file).moveAside(".unusable");
    report(file, "is not a regular file (" + why + "); " +
                     (aside ? "moved to " + aside->string() : "it could not be moved aside") +
                     ", and the permission is not determined");
}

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
    } catch (const FileError& refused) {
        setAsideUnusable(file, refused.what());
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
            } catch (const FileError& refused) {
                report(*file_, std::string("the answer cannot be kept (") + refused.what() +
                                   "); it is asked again at the next launch");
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
