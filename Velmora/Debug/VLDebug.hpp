// Two debugging aids: any value as pretty-printed JSON, and the interface orientation's name.
#pragma once

#include "system/ui/ViewController.hpp"

#include <any>
#include <string>

namespace velmora::VLDebug {

// A JSON object or array (a JSON value or a map of texts) indented by two; any other value
// gives "(not convertable to JSON string)".
std::string jsonString(const std::any& value);

// "portrait", "portraitUpsideDown", "landscapeLeft", "landscapeRight"; "unknown" for any other.
std::string description(sys::ui::InterfaceOrientation orientation);

} // namespace velmora::VLDebug
