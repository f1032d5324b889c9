/*
 * Takes the picture through the toolkit's check and appends a line per fault to a shared notes
 * file, so the faults of several pictures gather there. A picture without faults leaves the notes
 * untouched.
 */
#include "Velmora/App/Driving/CheckedScreenshot.hpp"

#include "system/ui/testing/PictureCheck.hpp"

#include <fstream>

namespace velmora::driving {

void saveCheckedScreenshot(sys::ui::View& view, const std::filesystem::path& path,
                           const std::filesystem::path& faultsFolder) {
    const auto faults = sys::ui::testing::saveCheckedScreenshot(view, path);
    if (faults.empty()) {
        return;
    }
    std::ofstream notes(faultsFolder / "picture-faults.txt", std::ios::app);
    for (const auto& fault : faults) {
        notes << path.filename().string() << ": " << fault << '\n';
    }
}

} // namespace velmora::driving
