#include "system/net/HttpHeaders.hpp"

#include <algorithm>
#include <cctype>

namespace sys::net {
namespace {

bool sameName(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

} // namespace

std::vector<HttpHeaders::Field>::iterator HttpHeaders::find(std::string_view name) {
    return std::find_if(fields_.begin(), fields_.end(),
                        [name](const Field& field) { return sameName(field.first, name); });
}

std::vector<HttpHeaders::Field>::const_iterator HttpHeaders::find(std::string_view name) const {
    return std::find_if(fields_.begin(), fields_.end(),
                        [name](const Field& field) { return sameName(field.first, name); });
}

std::optional<std::string> HttpHeaders::value(std::string_view name) const {
    const auto it = find(name);
    if (it == fields_.end()) {
        return std::nullopt;
    }
    return it->second;
}

void HttpHeaders::set(std::string_view name, std::string_view value) {
    const auto it = find(name);
    if (it == fields_.end()) {
        fields_.emplace_back(std::string(name), std::string(value));
        return;
    }
    it->second = std::string(value);
}

void HttpHeaders::add(std::string_view name, std::string_view value) {
    const auto it = find(name);
    if (it == fields_.end()) {
        fields_.emplace_back(std::string(name), std::string(value));
        return;
    }
    it->second += ", ";
    it->second += value;
}

void HttpHeaders::remove(std::string_view name) {
    const auto it = find(name);
    if (it != fields_.end()) {
        fields_.erase(it);
    }
}

} // namespace sys::net
