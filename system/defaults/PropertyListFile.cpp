/*
 * Turns property-list dictionaries into JSON text and back, marking each value with its kind.
 * Writing goes from toJson through dumped to the text of single entries, which are then joined
 * into one object. Reading parses the text in documentOf and then descends through valueFrom and
 * dictionaryFrom, which call each other and pass the depth along to limit it. A mismatch is thrown
 * as PropertyListFileError: read lets it end the whole reading, while readMembers catches it for
 * each top-level entry and keeps that entry's text.
 */
#include "system/defaults/PropertyListFile.hpp"

#include "system/foundation/Base64.hpp"
#include "system/foundation/JSONDecoder.hpp"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

namespace sys::PropertyListFile {
namespace {

using Json = nlohmann::json;

// Deeper nesting is refused, so that a damaged file cannot exhaust the stack.
constexpr int maximumDepth = 256;

// Declared ahead because this overload and the one for dictionaries call each other.
Json toJson(const PropertyListValue& value);

// JSON has no numbers that are not finite; they are written as texts.
Json number(double value) {
    // The JSON library would dump a number that is not finite as null, which numberFrom does not
    // accept, so the value could not be read back.
    if (std::isnan(value)) {
        return "nan";
    }
    if (std::isinf(value)) {
        return value > 0 ? "inf" : "-inf";
    }
    return value;
}

// The reverse of number. Integers are accepted too, so a real held as 3 reads as 3.0; a text other
// than the three written by number gives nothing, and the caller refuses the value.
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
    // Starting from an explicit object makes an empty dictionary come out as {} and not as null.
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
                // A braced list of one name and value pair becomes a JSON object, here for example
                // {"string":"abc"}. The branches below rely on the same rule.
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
                // An explicit array keeps an empty one as [], which valueFrom requires for this
                // kind.
                Json elements = Json::array();
                for (const auto& element : held) {
                    elements.push_back(toJson(element));
                }
                return {{"array", elements}};
            } else {
                // Only Dictionary is left for this branch; a kind added to Storage needs a branch
                // of its own above, and a matching case in valueFrom.
                return {{"dictionary", toJson(held)}};
            }
        },
        value.storage());
}

[[noreturn]] void refuse(const std::string& why) {
    throw PropertyListFileError("Not a user-defaults file: " + why);
}

PropertyListValue::Dictionary dictionaryFrom(const Json& members, int depth);

// Reads one value of the form {"kind":held}. The depth is checked before anything else, so the
// recursion stops at the limit. Top-level values have depth 1; an array adds one per level and a
// dictionary two, as dictionaryFrom adds one as well. So arrays can nest 256 deep, but
// dictionaries only 128 if the innermost is to hold anything.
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
    // An unsigned number above the signed maximum would change its value when converted.
    // 9223372036854775807 is read, while 9223372036854775808 falls through to the refusal at the
    // end.
    if (kind == "integer" && held.is_number_integer() &&
        !(held.is_number_unsigned() &&
          held.get<std::uint64_t>() > std::uint64_t{std::numeric_limits<std::int64_t>::max()})) {
        return held.get<std::int64_t>();
    }
    // The condition tests whether a number was found, not its value, so 0.0 is accepted.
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
    // Reached by unknown kinds and by known kinds holding the wrong type, such as {"bool":1}. As
    // refuse does not return, no value is needed after it.
    refuse("a value of kind \"" + kind + "\" does not hold what that kind holds");
}

// A single bad member throws out of the whole dictionary, so damage deep inside costs the complete
// top-level entry around it.
PropertyListValue::Dictionary dictionaryFrom(const Json& members, int depth) {
    PropertyListValue::Dictionary dictionary;
    for (auto it = members.begin(); it != members.end(); ++it) {
        dictionary.emplace(it.key(), valueFrom(it.value(), depth + 1));
    }
    return dictionary;
}

} // namespace

namespace {

// Texts are UTF-8; a byte sequence that is not is written as U+FFFD rather than lost whole.
std::string dumped(const Json& json) {
    // The -1 gives compact text on one line, and false leaves characters outside ASCII as UTF-8
    // instead of escaping them.
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

} // namespace

// The key is dumped as JSON as well, so quotes and backslashes in it are escaped. The key volume
// with the integer 7 gives "volume":{"integer":7}.
std::string member(const std::string& key, const PropertyListValue& value) {
    return dumped(Json(key)) + ":" + dumped(toJson(value));
}

// The value text is inserted unchecked, so it must be exactly one JSON value, as readMembers
// stores it; otherwise the joined file would not parse.
std::string memberOfText(const std::string& key, const std::string& valueText) {
    return dumped(Json(key)) + ":" + valueText;
}

std::string write(const PropertyListValue::Dictionary& dictionary,
                  const std::map<std::string, std::string>& unreadable) {
    std::map<std::string, std::shared_ptr<const std::string>> members;
    for (const auto& [key, value] : dictionary) {
        members.emplace(key, std::make_shared<const std::string>(member(key, value)));
    }
    // emplace does not replace, so a key present in both maps is written with its value from the
    // dictionary.
    for (const auto& [key, text] : unreadable) {
        members.emplace(key, std::make_shared<const std::string>(memberOfText(key, text)));
    }
    return object(members);
}

namespace {

// Only finds where a number ends; whether the characters form a proper number is left to the
// parser.
bool isNumberCharacter(char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// The text with every number too large for a double (which the JSON parser refuses, failing
// the whole text) replaced by null, which no entry accepts as its value: such a number costs
// only the entry that holds it. Nothing when the text has no such number.
std::optional<std::string> withOverflowingNumbersAsNull(std::string_view text) {
    std::string mended;
    std::size_t copied = 0;
    for (std::size_t i = 0; i < text.size();) {
        // Strings are skipped whole, since digits in them are not numbers. A backslash also skips
        // the character after it, so an escaped quote does not end the string.
        if (text[i] == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i) {
                i += text[i] == '\\' ? 1 : 0;
            }
            ++i;
            continue;
        }
        if (text[i] != '-' && !(text[i] >= '0' && text[i] <= '9')) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && isNumberCharacter(text[end])) {
            ++end;
        }
        const std::string number(text.substr(i, end - i));
        // strtod gives infinity on overflow. In {"a":{"real":1e999}} the number becomes null, so a
        // is refused as a value while the other entries can still be read.
        if (std::isinf(std::strtod(number.c_str(), nullptr))) {
            mended.append(text.substr(copied, i - copied)).append("null");
            copied = end;
        }
        i = end;
    }
    // A replaced number ends at position 1 or later, so zero means that nothing was replaced.
    if (copied == 0) {
        return std::nullopt;
    }
    return mended.append(text.substr(copied));
}

Json documentOf(std::string_view text) {
    Json document;
    try {
        document = JSONDecoder::parse(text);
    } catch (const DecodingError&) {
        // The text is scanned only after a failed parse, so a sound file does not pay for it. With
        // nothing to replace, a second parse would fail in the same way.
        const auto mended = withOverflowingNumbersAsNull(text);
        if (!mended) {
            refuse("the text is not a JSON object");
        }
        try {
            document = JSONDecoder::parse(*mended);
        } catch (const DecodingError&) {
            refuse("the text is not a JSON object");
        }
    }
    // Text can be proper JSON and still not be a dictionary, such as [1].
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
            // Depth 1 matches what read gives top-level values, so both accept the same nesting.
            members.values.emplace(it.key(), valueFrom(it.value(), 1));
        } catch (const PropertyListFileError&) {
            members.unreadable.emplace(it.key(), it.value().dump());
        }
    }
    return members;
}

} // namespace sys::PropertyListFile
