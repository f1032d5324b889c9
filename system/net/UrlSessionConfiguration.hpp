// Stands for the platform's URL session configuration: the time-outs and limits of a session.
#pragma once

#include "system/net/LivePathMonitor.hpp"
#include "system/net/UrlCache.hpp"

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sys::net {

struct UrlSessionConfiguration {
    using Seconds = std::chrono::duration<double>;

    /// The longest wait for the next bytes of a reply (connecting, the server thinking, a
    /// stalled body), unless a request gives its own.
    Seconds timeoutIntervalForRequest{60};
    /// The longest a whole transfer may take, redirects included.
    Seconds timeoutIntervalForResource{7 * 24 * 3600};
    /// Replies whose body, decoded (after gzip or any other content coding), is larger fail
    /// with `UrlError::Code::dataLengthExceedsMaximum`, so a server cannot make the app hold an
    /// unbounded body in memory. The limit holds while the body streams in; a reply whose
    /// Content-Length is over it fails as soon as its headers arrive.
    std::size_t maximumResponseBytes = defaultMaximumResponseBytes;
    static constexpr std::size_t defaultMaximumResponseBytes = 16u * 1024 * 1024;
    /// A PEM file of certificate authorities trusted beside the system's (and beside those of
    /// the file named by SSL_CERT_FILE), as for a local service signed by a private authority;
    /// empty adds none. A file that cannot be used fails the tasks that start on "https" (see
    /// `UrlSession`).
    std::string trustedCertificateAuthoritiesFile;
    /// Where GET replies are kept and looked up (see `CachePolicy`); none keeps nothing.
    std::shared_ptr<UrlCache> urlCache;
    /// Lists the interfaces that are up, asked when a host name cannot be looked up: with none
    /// up but the loopback the machine is offline, and the task fails with
    /// `UrlError::Code::notConnectedToInternet` rather than `cannotFindHost`, as on the phone.
    std::function<std::vector<NetworkInterface>()> interfacesUp = LivePathMonitor::interfacesUp;
};

} // namespace sys::net
