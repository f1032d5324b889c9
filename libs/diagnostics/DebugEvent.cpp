/*
 * Creates, checks, encodes, decodes and prints diagnostic events. An event built from values has
 * its categories checked, but a bad one is only logged and stays in the event; decoding skips that
 * check. Encoding and decoding share the severity words through rawValue, so what one writes the
 * other can read.
 */
#include "libs/diagnostics/DebugEvent.hpp"

#include "libs/diagnostics/DebugLog.hpp"
#include "libs/foundation/DebugText.hpp"
#include "system/foundation/Unicode.hpp"

#include <algorithm>
#include <array>

namespace lurkwell {
namespace {

constexpr std::array<std::string_view, 4> forbiddenCharacters{"/", "\n", "*", "%"};

// Compares whole characters, each the slice between two neighbouring boundaries: "a/b" is tested
// as "a", "/" and "b". With fewer than two boundaries there is no slice, and the answer is false.
bool holdsForbiddenCharacter(std::string_view category) {
    const std::vector<std::size_t> bounds = sys::unicode::characterBoundaries(category);
    for (std::size_t i = 0; i + 1 < bounds.size(); ++i) {
        const std::string_view character = category.substr(bounds[i], bounds[i + 1] - bounds[i]);
        if (std::find(forbiddenCharacters.begin(), forbiddenCharacters.end(), character) !=
            forbiddenCharacters.end()) {
            return true;
        }
    }
    return false;
}

// An absent value prints as a bare nil, which keeps it apart from a quoted text with the same
// letters.
std::string optionalText(const std::optional<std::string>& text) {
    return text ? tamblin::debugQuoted(*text) : "nil";
}

} // namespace

DebugEvent::DebugEvent(Severity severity, std::vector<std::string> categories,
                       std::optional<std::string> description, std::optional<std::string> errorCode,
                       tamblin::JSONValue::Object info)
    : severity(severity)
    , categories(std::move(categories))
    , description(std::move(description))
    , errorCode(std::move(errorCode))
    , info(std::move(info)) {
    // `this->` is needed: the parameter of the same name has already been moved from.
    const std::vector<std::string> invalid = invalidCategories(this->categories);
    if (!invalid.empty()) {
        std::vector<std::string> forbidden(forbiddenCharacters.begin(), forbiddenCharacters.end());
        debugLog().error("The following categories contain invalid characters (" +
                         describeTextList(forbidden) + "): " + describeTextList(invalid));
    }
}

// The initial severity only holds the place until the text is decoded. An unknown word rejects the
// whole event instead of falling back to a default.
DebugEvent::DebugEvent(const sys::Decoder& decoder)
    : severity(Severity::info) {
    decoder.requireKeyedContainer();
    const std::string severityText = decoder.decode<std::string>("severity");
    const auto decodedSeverity = severityFromRawValue(severityText);
    if (!decodedSeverity) {
        throw decoder.dataCorrupted("Cannot initialize Severity from an unknown String value.");
    }
    severity = *decodedSeverity;
    categories = decoder.decode<std::vector<std::string>>("categories");
    description = decoder.decodeIfPresent<std::string>("description");
    errorCode = decoder.decodeIfPresent<std::string>("errorCode");
    info = decoder.decode<tamblin::JSONValue::Object>("info");
}

// Keys must match those in the decoding constructor, where description and errorCode may be
// absent.
void DebugEvent::encode(sys::Encoder& encoder) const {
    encoder.encode("severity", std::string(rawValue(severity)));
    encoder.encode("categories", categories);
    encoder.encodeIfPresent("description", description);
    encoder.encodeIfPresent("errorCode", errorCode);
    encoder.encode("info", info);
}

std::string DebugEvent::debugDescription() const {
    return "DebugEvent(severity: " + std::string(rawValue(severity)) +
           ", categories: " + describeTextList(categories) +
           ", description: " + optionalText(description) +
           ", errorCode: " + optionalText(errorCode) +
           ", info: " + tamblin::JSONValue::object(info).description() + ")";
}

// Changing one of these words would stop events encoded earlier from decoding.
std::string_view rawValue(DebugEvent::Severity severity) {
    switch (severity) {
    case DebugEvent::Severity::critical:
        return "critical";
    case DebugEvent::Severity::error:
        return "error";
    case DebugEvent::Severity::warning:
        return "warning";
    case DebugEvent::Severity::info:
        return "info";
    }
    return "info";
}

// Matches exactly, case included. A new severity has to be added to this list too, or its text
// will not decode.
std::optional<DebugEvent::Severity> severityFromRawValue(std::string_view text) {
    for (auto severity : {DebugEvent::Severity::critical, DebugEvent::Severity::error,
                          DebugEvent::Severity::warning, DebugEvent::Severity::info}) {
        if (rawValue(severity) == text) {
            return severity;
        }
    }
    return std::nullopt;
}

// Keeps the input order and any repeats.
std::vector<std::string> invalidCategories(const std::vector<std::string>& categories) {
    std::vector<std::string> invalid;
    for (const std::string& category : categories) {
        if (holdsForbiddenCharacter(category)) {
            invalid.push_back(category);
        }
    }
    return invalid;
}

// An empty list prints as [], since the separator goes only before the second and later texts.
std::string describeTextList(const std::vector<std::string>& texts) {
    std::string out = "[";
    for (std::size_t i = 0; i < texts.size(); ++i) {
        out += (i ? ", " : "") + tamblin::debugQuoted(texts[i]);
    }
    return out + "]";
}

} // namespace lurkwell
