// Stands for the platform's image lookup by name: the bundle's PNG picture "<name>.png" or,
// when it has none, its vector picture "<name>.svg" drawn at the scale asked for.
#pragma once

#include "system/bundle/Bundle.hpp"
#include "system/ui/Image.hpp"

#include <memory>
#include <string>

namespace sys::ui {

// The bundle's picture of that name at `scale`; none when the bundle has no such file or the
// file is no picture (the reason then goes to the console log).
std::shared_ptr<const Image> imageNamed(const std::string& name, const sys::Bundle& bundle,
                                        double scale = 1);

} // namespace sys::ui
