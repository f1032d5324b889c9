// Draws the legal library's first-acceptance screen, with a subtitle and the gradient, into
// "legal-acceptance.png" in the folder given.
#pragma once

#include <filesystem>

void legalAcceptanceScreen(const std::filesystem::path& folder);
