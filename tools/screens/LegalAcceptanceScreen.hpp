// Draws the legal library's first-acceptance screen as the app configures it (its backdrop,
// title and colours) into "legal-acceptance.png" in the folder given.
#pragma once

#include <filesystem>

void legalAcceptanceScreen(const std::filesystem::path& folder);
