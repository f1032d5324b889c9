/*
 * Adds and looks up request headers, matching names without case, so "X-A" and "x-a" share one
 * entry that keeps the first spelling and position.
 */
#include "libs/backend/Implementation/Networking/HTTPTransport.hpp"

#include <algorithm>
#include <cctype>

namespace kestrin {
namespace {

bool sameName(const std::string& a, const std::string& b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        // The casts matter because tolower is undefined for negative char values.
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

} // namespace

void URLRequest::addValue(const std::string& value, const std::string& name) {
    for (auto& [existing, existingValue] : headers) {
        if (sameName(existing, name)) {
            // Joined without a space: adding "b" to "a" gives "a,b".
            existingValue += "," + value;
            return;
        }
    }
    headers.emplace_back(name, value);
}

std::optional<std::string> URLRequest::value(const std::string& name) const {
    for (const auto& [existing, existingValue] : headers) {
        if (sameName(existing, name)) {
            return existingValue;
        }
    }
    return std::nullopt;
}

} // namespace kestrin
