/*
 * Replays a scripted outcome under one mutex: each request is counted first, then a set error wins
 * over a token, and having neither throws code 1.
 */
#include "system/privacy/SearchAdsAttribution.hpp"

namespace sys::privacy {

SearchAdsAttribution& SearchAdsAttribution::shared() {
    static SearchAdsAttribution service;
    return service;
}

std::string SearchAdsAttribution::attributionToken() {
    const std::lock_guard lock(mutex_);
    ++requests_;
    if (error_) {
        std::rethrow_exception(error_);
    }
    if (!token_) {
        throw SearchAdsAttributionError(1);
    }
    return *token_;
}

void SearchAdsAttribution::setToken(std::optional<std::string> token) {
    const std::lock_guard lock(mutex_);
    token_ = std::move(token);
    // Dropping the error lets the new token through, whereas setError leaves the token stored, so
    // a null error brings it back.
    error_ = nullptr;
}

void SearchAdsAttribution::setError(std::exception_ptr error) {
    const std::lock_guard lock(mutex_);
    error_ = std::move(error);
}

int SearchAdsAttribution::requestCount() const {
    const std::lock_guard lock(mutex_);
    return requests_;
}

void SearchAdsAttribution::reset() {
    const std::lock_guard lock(mutex_);
    token_.reset();
    error_ = nullptr;
    requests_ = 0;
}

} // namespace sys::privacy
