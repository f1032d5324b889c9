// Stands for the platform's search-ads attribution service, which hands out the install's
// attribution token.
#pragma once

#include <exception>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>

namespace sys::privacy {

// The service's failure when it has no token to give.
class SearchAdsAttributionError : public std::runtime_error {
public:
    explicit SearchAdsAttributionError(int code)
        : std::runtime_error("The attribution token could not be retrieved (code " +
                             std::to_string(code) + ")")
        , code_(code) {}
    int code() const { return code_; }

private:
    int code_;
};

// Answers the scripted token, or fails with the scripted error (by default, having no token,
// with code 1). Every request is counted. Any thread.
class SearchAdsAttribution {
public:
    static SearchAdsAttribution& shared();

    std::string attributionToken();

    void setToken(std::optional<std::string> token);
    void setError(std::exception_ptr error);
    int requestCount() const;
    // No token, no error, nothing counted.
    void reset();

private:
    mutable std::mutex mutex_;
    std::optional<std::string> token_;
    std::exception_ptr error_;
    int requests_ = 0;
};

} // namespace sys::privacy
