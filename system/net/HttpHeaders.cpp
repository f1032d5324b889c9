/*
 * Stores the fields in a vector, which keeps their order, beside a map from lower-cased name to
 * vector index, which serves the lookups. A present name is reached through `find`, a new one goes
 * in through `append`. Both containers must change together, or an index would point at the wrong
 * field.
 */
#include "system/net/HttpHeaders.hpp"

#include <algorithm>
#include <cctype>

namespace sys::net {
namespace {

std::string lowerCased(std::string_view name) {
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

} // namespace

// The pointer goes into `fields_`, so it holds only until a field is appended or removed.
HttpHeaders::Field* HttpHeaders::find(std::string_view name) {
    const auto place = places_.find(lowerCased(name));
    return place == places_.end() ? nullptr : &fields_[place->second];
}

const HttpHeaders::Field* HttpHeaders::find(std::string_view name) const {
    const auto place = places_.find(lowerCased(name));
    return place == places_.end() ? nullptr : &fields_[place->second];
}

std::optional<std::string> HttpHeaders::value(std::string_view name) const {
    if (const Field* field = find(name)) {
        return field->second;
    }
    return std::nullopt;
}

void HttpHeaders::set(std::string_view name, std::string_view value) {
    if (Field* field = find(name)) {
        field->second = std::string(value);
        return;
    }
    append(name, value);
}

void HttpHeaders::add(std::string_view name, std::string_view value) {
    if (Field* field = find(name)) {
        field->second += ", ";
        field->second += value;
        return;
    }
    append(name, value);
}

void HttpHeaders::continueValue(std::string_view name, std::string_view text) {
    Field* field = find(name);
    if (!field || text.empty()) {
        return;
    }
    if (!field->second.empty()) {
        field->second += ' ';
    }
    field->second += text;
}

// Needs a name not yet present: `emplace` would keep the old index and leave the new field
// unreachable by name. The size is read before the field is added, so it is the new field's index.
void HttpHeaders::append(std::string_view name, std::string_view value) {
    places_.emplace(lowerCased(name), fields_.size());
    fields_.emplace_back(std::string(name), std::string(value));
}

void HttpHeaders::remove(std::string_view name) {
    const auto place = places_.find(lowerCased(name));
    if (place == places_.end()) {
        return;
    }
    const std::size_t removed = place->second;
    places_.erase(place);
    fields_.erase(fields_.begin() + static_cast<std::ptrdiff_t>(removed));
    // Fields behind the erased one moved down a place: with indices 0, 1 and 2, removing 1 turns 2
    // into 1 and leaves 0.
    for (auto& [key, index] : places_) {
        if (index > removed) {
            --index;
        }
    }
}

} // namespace sys::net
