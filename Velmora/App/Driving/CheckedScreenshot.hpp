// A scripted run's picture of a screen, taken through the picture check: the faults a person
// would notice are written, one line each after the picture's file name, to "picture-faults.txt"
// in the folder of the run's pictures, which the pictures' script reads.
#pragma once

#include "system/ui/View.hpp"

#include <filesystem>

namespace velmora::driving {

// Saves the picture of `view` at `path` (at the phone's 3x) and notes its faults in
// `faultsFolder`/"picture-faults.txt".
void saveCheckedScreenshot(sys::ui::View& view, const std::filesystem::path& path,
                           const std::filesystem::path& faultsFolder);

} // namespace velmora::driving
