// The sister product's promotion of the quiz subsystem: shown in the US and Canada only. Opening
// it shows a placeholder until the quiz subsystem provides the promotion page.
#pragma once

#include "system/ui/ViewController.hpp"

namespace velmora::Prepwise {

enum class Source { settings };

bool isAvailableInRegion();
void open(Source source, const std::shared_ptr<sys::ui::ViewController>& presenter);

} // namespace velmora::Prepwise
