// Serves read-access folders to the engine under a scheme of the web view's own: each folder is
// one origin, "app-folder://folder-<n>", and a request is answered only for a web view the
// folder was granted to, only with a regular file whose real path (symbolic links followed) lies
// inside the folder. The app never sees these addresses: `appURL` turns them back into file
// URLs. Engine thread only; internal to system/web.
#pragma once

#include "system/foundation/URL.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _WebKitWebView WebKitWebView;

namespace sys::web::detail {

class FolderScheme {
public:
    static constexpr std::string_view scheme = "app-folder";

    // Registers the scheme's request handler on the context.
    static void registerOn(WebKitWebContext* context);

    // Lets `view` read `folder`, an absolute path as the app names it, and answers the folder's
    // host; none when it is not a folder. The folder is served from its real path (symbolic
    // links resolved now), while the app's URLs keep the path as named. One folder keeps one
    // origin for the life of the process.
    static std::optional<std::string> grant(WebKitWebView* view,
                                            const std::filesystem::path& folder);
    // The engine URL of `relative` inside the folder of `host`, its segments percent-encoded.
    static std::string address(std::string_view host, const std::filesystem::path& relative);
    // Takes every grant of a web view away (it is being destroyed).
    static void forget(WebKitWebView* view);

    // What the app sees of an engine address: a file URL for an address of this scheme, the
    // address itself otherwise; none when that is not a URL.
    static std::optional<URL> appURL(std::string_view engineAddress);
};

} // namespace sys::web::detail
