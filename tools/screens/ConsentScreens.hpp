// The consent banner and the privacy settings screen, saved as PNG into a folder.
#pragma once

#include <filesystem>

void consentBannerScreen(const std::filesystem::path& folder);
void privacySettingsScreen(const std::filesystem::path& folder);
