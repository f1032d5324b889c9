// Stands for the platform's image lookup by name: the PNG picture "<name>.png" of a bundle.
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
