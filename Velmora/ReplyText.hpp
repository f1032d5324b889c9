// Texts of service replies cut to what a screen shows: a server that sends a title of megabytes
// does not get it measured, laid out and held.
#pragma once

#include <cstddef>
#include <string>

namespace velmora {

/// Titles and names: a few lines of a card at the most (the encyclopedia's own titles end at
/// 255 bytes, so every real one stays whole).
inline constexpr std::size_t displayedTitleBytes = 1024;
/// Descriptions, snippets and previews: a card shows a few lines of them.
inline constexpr std::size_t displayedSummaryBytes = 4096;

/// The text, or when it is longer than `maximumBytes` its first whole characters (grapheme
/// clusters) that fit in them.
std::string displayedText(std::string text, std::size_t maximumBytes);

} // namespace velmora
