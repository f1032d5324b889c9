// The web-app view controller of the running host, shared by the bridge (which makes it) and
// the presentation core (which shows it); empty until the bridge's start.
#pragma once

#include "libs/foundation/ActorWrapped.hpp"
#include "system/ui/ViewController.hpp"

#include <memory>

namespace wirelet {

using ViewControllerHolder = tamblin::ActorWrapped<std::shared_ptr<sys::ui::ViewController>>;

} // namespace wirelet
