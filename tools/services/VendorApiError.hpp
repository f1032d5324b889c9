// The error body of the translation and video search services, which share their vendor's API
// conventions: {"error": {"code", "message", "errors": [{"message", "domain", "reason"}],
// "status"}}.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace tools {

inline nlohmann::json vendorApiError(int code, const std::string& message,
                                     const std::string& reason) {
    return {{"error",
             {{"code", code},
              {"message", message},
              {"errors", {{{"message", message}, {"domain", "global"}, {"reason", reason}}}},
              {"status", code == 404 ? "NOT_FOUND" : "INVALID_ARGUMENT"}}}};
}

} // namespace tools
