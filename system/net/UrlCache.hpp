// Stands for the platform's URL cache: replies to GET requests kept on disk for later requests.
#pragma once

#include "system/foundation/URL.hpp"
#include "system/net/HttpResponse.hpp"

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <mutex>
#include <optional>

namespace sys::net {

/// A reply kept by the cache, with the time it was received.
struct CachedResponse {
    HttpResponse response;
    std::chrono::system_clock::time_point storedAt;

    /// How long the reply may be used without asking the server: "Cache-Control: max-age",
    /// else "Expires" minus "Date", else a tenth of its age at "Last-Modified"; zero with
    /// "no-cache" or without any of these.
    std::chrono::seconds freshnessLifetime() const;
    bool isFresh(std::chrono::system_clock::time_point now) const;
    /// True when the reply carries an "ETag" or "Last-Modified" to revalidate it with.
    bool hasValidator() const;
};

/// Successful (200) replies, one file each in a folder of its own, under a total size. The
/// oldest files go first when the size is exceeded; a reply larger than a twentieth of the
/// capacity, or marked "Cache-Control: no-store", is not kept. A file that cannot be read back
/// is a miss. Safe to use from any thread.
class UrlCache {
public:
    UrlCache(std::filesystem::path directory, std::size_t diskCapacity);

    const std::filesystem::path& directory() const noexcept { return directory_; }

    std::optional<CachedResponse> cachedResponse(const URL& url) const;
    /// Keeps `response` (received at `storedAt`) for `url` when the rules above allow it.
    void store(const URL& url, const HttpResponse& response,
               std::chrono::system_clock::time_point storedAt);
    void removeAllCachedResponses();

private:
    std::filesystem::path fileFor(const URL& url) const;
    void trimToCapacity() const;

    const std::filesystem::path directory_;
    const std::size_t diskCapacity_;
    mutable std::mutex mutex_;
};

} // namespace sys::net
