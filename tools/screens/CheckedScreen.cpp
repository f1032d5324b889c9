/*
 * Keeps one fault count for the whole process in a function-local static: each checked save adds
 * to it, and screenFaults reads it back.
 */
#include "tools/screens/CheckedScreen.hpp"

#include "system/ui/testing/PictureCheck.hpp"

#include <iostream>

namespace {

int& faults() {
    static int count = 0;
    return count;
}

} // namespace

void saveCheckedScreen(sys::ui::View& view, const std::filesystem::path& path) {
    for (const auto& fault : sys::ui::testing::saveCheckedScreenshot(view, path)) {
        std::cerr << path.filename().string() << ": " << fault << '\n';
        ++faults();
    }
}

int screenFaults() {
    return faults();
}
