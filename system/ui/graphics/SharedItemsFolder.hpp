// Keeps what the share sheet stand-in hands over in a folder, so that a shared picture can be
// opened and looked at: each completed share becomes "share-N/" (N counting from 1 in this
// process) with "activity.txt", "subject.txt" when there is one, "text-K.txt", "image-K.png"
// and "url-K.txt" for its items in order.
#pragma once

#include "system/ui/ActivityViewController.hpp"

#include <filesystem>

namespace sys::ui {

/// Writes one share into `folder`/share-N; answers the share's folder.
std::filesystem::path writeSharedItems(const std::filesystem::path& folder,
                                       const SharedItems& items);

/// Makes every completed share of this process go into `folder`.
void recordSharesInFolder(std::filesystem::path folder);

} // namespace sys::ui
