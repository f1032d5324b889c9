#include "system/defaults/PropertyListFile.hpp"

#include "system/foundation/Base64.hpp"
#include "system/foundation/JSONDecoder.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

namespace sys::PropertyListFile {
namespace {

using Json = nlohmann::json;

// Deeper nesting is refused, so that a damaged file cannot exhaust the stack.
constexpr int maximumDepth = 256;

Json toJson(const PropertyListValue& value);

// JSON has no numbers that are not finite; they are written as texts.
Json number(double value) {
    if (std::isnan(value)) {
        return "nan";
    }
    if (std::isinf(value)) {
        return value > 0 ? "inf" : "-inf";
    }
    return value;
}

std::optional<double> numberFrom(const Json& held) {
    if (held.is_number()) {
        return held.get<double>();
    }
    if (held.is_string()) {
        const auto& text = held.get_ref<const std::string&>();
        if (text == "nan") {
            return std::numeric_limits<double>::quiet_NaN();
        }
        if (text == "inf" || text == "-inf") {
            return text == "inf" ? std::numeric_limits<double>::infinity()
                                 : -std::numeric_limits<double>::infinity();
        }
    }
    return std::nullopt;
}

Json toJson(const PropertyListValue::Dictionary& dictionary) {
    Json members = Json::object();
    for (const auto& [key, member] : dictionary) {
        members[key] = toJson(member);
    }
    return members;
}

Json toJson(const PropertyListValue& value) {
    return std::visit(
        [](const auto& held) -> Json {
            using T = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<T, std::string>) {
                return {{"string", held}};
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
                return {{"integer", held}};
            } else if constexpr (std::is_same_v<T, double>) {
                return {{"real", number(held)}};
            } else if constexpr (std::is_same_v<T, bool>) {
                return {{"bool", held}};
            } else if constexpr (std::is_same_v<T, Date>) {
                return {{"date", number(held.timeIntervalSinceReferenceDate)}};
            } else if constexpr (std::is_same_v<T, Data>) {
                return {{"data", base64EncodedString(held)}};
            } else if constexpr (std::is_same_v<T, PropertyListValue::Array>) {
                Json elements = Json::array();
                for (const auto& element : held) {
                    elements.push_back(toJson(element));
                }
                return {{"array", elements}};
            } else {
                return {{"dictionary", toJson(held)}};
            }
        },
        value.storage());
}

[[noreturn]] void refuse(const std::string& why) {
    throw PropertyListFileError("Not a user-defaults file: " + why);
}

PropertyListValue::Dictionary dictionaryFrom(const Json& members, int depth);

PropertyListValue valueFrom(const Json& tagged, int depth) {
    if (depth > maximumDepth) {
        refuse("values nested too deeply");
    }
    if (!tagged.is_object() || tagged.size() != 1) {
        refuse("a value is not an object of one member");
    }
    const std::string& kind = tagged.begin().key();
    const Json& held = tagged.begin().value();
    if (kind == "string" && held.is_string()) {
        return held.get<std::string>();
    }
    if (kind == "integer" && held.is_number_integer() &&
        !(held.is_number_unsigned() &&
          held.get<std::uint64_t>() > std::uint64_t{std::numeric_limits<std::int64_t>::max()})) {
        return held.get<std::int64_t>();
    }
    if (const auto real = kind == "real" ? numberFrom(held) : std::nullopt) {
        return *real;
    }
    if (kind == "bool" && held.is_boolean()) {
        return held.get<bool>();
    }
    if (const auto date = kind == "date" ? numberFrom(held) : std::nullopt) {
        return Date{*date};
    }
    if (kind == "data" && held.is_string()) {
        if (auto bytes = dataFromBase64(held.get<std::string>())) {
            return std::move(*bytes);
        }
        refuse("bytes that are not Base64");
    }
    if (kind == "array" && held.is_array()) {
        PropertyListValue::Array elements;
        for (const Json& element : held) {
            elements.push_back(valueFrom(element, depth + 1));
        }
        return elements;
    }
    if (kind == "dictionary" && held.is_object()) {
        return dictionaryFrom(held, depth + 1);
    }
    refuse("a value of kind \"" + kind + "\" does not hold what that kind holds");
}

PropertyListValue::Dictionary dictionaryFrom(const Json& members, int depth) {
    PropertyListValue::Dictionary dictionary;
    for (auto it = members.begin(); it != members.end(); ++it) {
        dictionary.emplace(it.key(), valueFrom(it.value(), depth + 1));
    }
    return dictionary;
}

} // namespace

std::string write(const PropertyListValue::Dictionary& dictionary,
                  const std::map<std::string, std::string>& unreadable) {
    Json members = toJson(dictionary);
    for (const auto& [key, text] : unreadable) {
        if (!dictionary.contains(key)) {
            members[key] = Json::parse(text, nullptr, false);
        }
    }
    // Texts are UTF-8; a byte sequence that is not is written as U+FFFD rather than lost whole.
    return members.dump(-1, ' ', false, Json::error_handler_t::replace);
}

namespace {

Json documentOf(std::string_view text) {
    Json document;
    try {
        document = JSONDecoder::parse(text);
    } catch (const DecodingError&) {
        refuse("the text is not a JSON object");
    }
    if (!document.is_object()) {
        refuse("the text is not a JSON object");
    }
    return document;
}

} // namespace

PropertyListValue::Dictionary read(std::string_view text) {
    return dictionaryFrom(documentOf(text), 0);
}

Members readMembers(std::string_view text) {
    const Json document = documentOf(text);
    Members members;
    for (auto it = document.begin(); it != document.end(); ++it) {
        try {
            members.values.emplace(it.key(), valueFrom(it.value(), 1));
        } catch (const PropertyListFileError&) {
            members.unreadable.emplace(it.key(), it.value().dump());
        }
    }
    return members;
}

} // namespace sys::PropertyListFile
