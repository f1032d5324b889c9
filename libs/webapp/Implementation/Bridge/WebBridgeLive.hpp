// The script bridge over the web-app view controller's web view: two message handlers take the
// web app's calls ("NativeFunctionExecutionHandler") and answers ("WebFunctionResponseHandler"),
// and two scripts carry native calls and answers into the page. Only pages of the folder that
// `start` loaded are answered; every fault is reported as a host event, never thrown.
#pragma once

#include "libs/diagnostics/Lurkwell.hpp"
#include "libs/webapp/Implementation/Bridge/WebBridge.hpp"
#include "libs/webapp/Implementation/Presentation/ViewControllerHolder.hpp"

#include <memory>

namespace wirelet {

WebBridge liveWebBridge(std::shared_ptr<ViewControllerHolder> holder, lurkwell::Lurkwell lurkwell);

} // namespace wirelet
