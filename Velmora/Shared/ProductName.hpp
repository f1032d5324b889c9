// The product's name as the app's texts show it; the one place it is written.
#pragma once

namespace velmora {

inline constexpr const char* productName = "Ardeno";

} // namespace velmora
