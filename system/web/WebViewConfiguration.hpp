// Stands for the platform's web view configuration: the preferences, the file-access keys, inline
// media and the user content controller, read once when a web view is made.
#pragma once

#include "system/web/UserContentController.hpp"

#include <memory>

namespace sys::web {

struct WebPreferences {
    // The engine's setting of the same name. Pages of a read-access folder are served under an
    // origin of that folder, so they read the folder's other files whatever it says.
    bool allowFileAccessFromFileURLs = false;
};

struct WebViewConfiguration {
    WebPreferences preferences;
    // The engine's setting of the same name; requests from a page to other origins follow the
    // engine's cross-origin rules.
    bool allowUniversalAccessFromFileURLs = false;
    bool allowsInlineMediaPlayback = false;
    // Shared, as on the platform: copies of a configuration, and the web views made with them,
    // see the same handlers.
    std::shared_ptr<UserContentController> userContentController =
        std::make_shared<UserContentController>();
};

} // namespace sys::web
