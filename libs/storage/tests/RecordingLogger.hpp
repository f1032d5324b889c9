// A library logger for tests that keeps every message it is given.
#pragma once

#include "libs/foundation/Logger.hpp"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace storagetests {

// Copies of this struct share one `Messages`, and the logger's closure holds that pointer instead
// of `this`, so a logger stays usable after the struct is gone. Messages of a type other than
// `error` are dropped.
struct RecordingLogger {
    struct Messages {
        std::mutex mutex;
        std::vector<std::string> errors;
    };
    std::shared_ptr<Messages> messages = std::make_shared<Messages>();

    tamblin::Logger logger() const {
        return tamblin::Logger{
            [messages = messages](const std::string& message, const std::optional<std::string>&,
                                  sys::LogType type, std::string_view, std::string_view, int) {
                if (type == sys::LogType::error) {
                    std::lock_guard lock(messages->mutex);
                    messages->errors.push_back(message);
                }
            },
            [](tamblin::LogLevel) {}};
    }

    // Returns a copy made under the lock, so a test can inspect it while logging continues.
    std::vector<std::string> errors() const {
        std::lock_guard lock(messages->mutex);
        return messages->errors;
    }
};

} // namespace storagetests
