// Saving a library screen's picture through the picture check: each fault is printed, naming the
// file, and counted, so that the program can end in failure once every picture is drawn.
#pragma once

#include "system/ui/View.hpp"

#include <filesystem>

// Saves the picture of `view` at the phone's 3x at `path`; prints and counts its faults.
void saveCheckedScreen(sys::ui::View& view, const std::filesystem::path& path);

// How many faults the pictures saved so far had.
int screenFaults();
