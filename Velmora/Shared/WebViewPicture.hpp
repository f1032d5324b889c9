// The picture of a web view's page after the view changed its size: the engine resizes the
// page on its own time, so a picture that does not have the view's height yet is taken again.
#pragma once

#include "system/web/WebView.hpp"

#include <memory>

namespace velmora {

/// Takes the page's picture until it has the view's height, at most `attempts` times; nothing
/// once the view is gone.
void retakePictureAtViewSize(const std::shared_ptr<sys::web::WebView>& webView, int attempts);

} // namespace velmora
