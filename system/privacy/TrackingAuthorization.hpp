// Stands for the platform's tracking-authorisation service: the user's answer and the prompt.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>

namespace sys::privacy {

// What the user would answer and whether the system offers the prompt at all are set by a test
// or by the configuration; every request is recorded.
class TrackingAuthorization {
public:
    // 0 not determined, 1 restricted, 2 denied, 3 authorized; later systems may add values.
    using RawStatus = std::uint32_t;
    static constexpr RawStatus notDetermined = 0;
    static constexpr RawStatus denied = 2;
    static constexpr RawStatus authorized = 3;

    static TrackingAuthorization& shared();

    // False stands for a system older than tracking authorisation.
    bool isAvailable() const;
    RawStatus status() const;

    // Shows the prompt when the status is not determined yet, which sets the status to the
    // configured answer; then calls `completion` on the calling thread with the status.
    void request(const std::function<void(RawStatus)>& completion);

    void setAvailable(bool available);
    void setStatus(RawStatus status);
    void setAnswer(RawStatus answer);
    int requestCount() const;
    // Back to the first launch: not determined, answering denied, nothing recorded.
    void reset();
    int promptCount() const;

private:
    mutable std::mutex mutex_;
    bool available_ = true;
    RawStatus status_ = notDetermined;
    RawStatus answer_ = denied;
    int requests_ = 0;
    int prompts_ = 0;
};

} // namespace sys::privacy
