// The product's own web server.
#pragma once

#include <string_view>

namespace velmora {

/// The HTTPS origin of the product's web host (statistics, quiz stylesheet).
inline constexpr std::string_view productWebHost = "https://velmora.app";

} // namespace velmora
