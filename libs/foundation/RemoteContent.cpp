/*
 * Builds the session configuration and the session for remote content once each, on first use, as
 * function-local statics; asking for the session first also builds the configuration it is made
 * from.
 */
#include "libs/foundation/RemoteContent.hpp"

#include "system/foundation/FileManager.hpp"
#include "system/runtime/Fatal.hpp"

#include <memory>

namespace tamblin {
namespace {

constexpr std::size_t cacheDiskCapacity = 500'000'000;

sys::net::UrlSessionConfiguration makeConfiguration() {
    const auto caches =
        sys::FileManager::defaultManager().urls(sys::SearchPathDirectory::cachesDirectory);
    // front() below needs at least one folder, so an empty list ends in a fatal error first.
    if (caches.empty()) {
        sys::fatal("RemoteContent: the caches folder is missing");
    }
    sys::net::UrlSessionConfiguration configuration;
    configuration.urlCache = std::make_shared<sys::net::UrlCache>(
        caches.front() / "RemoteContent_Cache", cacheDiskCapacity);
    return configuration;
}

} // namespace

const sys::net::UrlSessionConfiguration& remoteContentConfiguration() {
    static const sys::net::UrlSessionConfiguration configuration = makeConfiguration();
    return configuration;
}

sys::net::UrlSession& remoteContentSession() {
    static sys::net::UrlSession session(remoteContentConfiguration());
    return session;
}

} // namespace tamblin
