// One diagnostic event: how grave it is, where in the system it belongs (a path of category
// names, most general first), a free text, an optional error code and extra values.
#pragma once

#include "libs/diagnostics/DebugEventCategory.hpp"
#include "libs/foundation/JSONValue.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lurkwell {

struct DebugEvent {
    enum class Severity { critical, error, warning, info };

    // Never fails. Categories holding "/", a line feed, "*" or "%" are reported on the
    // library's debug log and kept unchanged.
    DebugEvent(Severity severity, std::vector<std::string> categories,
               std::optional<std::string> description = std::nullopt,
               std::optional<std::string> errorCode = std::nullopt,
               tamblin::JSONValue::Object info = {});

    // The same with a typed category path.
    template <DebugEventCategory Category>
    DebugEvent(Severity severity, const CategoriesPathUpTo<Category>& path,
               std::optional<std::string> description = std::nullopt,
               std::optional<std::string> errorCode = std::nullopt,
               tamblin::JSONValue::Object info = {})
        : DebugEvent(severity, path.categories(), std::move(description), std::move(errorCode),
                     std::move(info)) {}

    // Keys "severity", "categories", "description" and "errorCode" (left out when absent),
    // "info". Decoding does not check the categories.
    explicit DebugEvent(const sys::Decoder& decoder);
    void encode(sys::Encoder& encoder) const;

    friend bool operator==(const DebugEvent&, const DebugEvent&) = default;

    // "DebugEvent(severity: …, categories: […], description: …, errorCode: …, info: […])".
    std::string debugDescription() const;

    Severity severity;
    std::vector<std::string> categories;
    std::optional<std::string> description;
    std::optional<std::string> errorCode;
    tamblin::JSONValue::Object info;
};

std::string_view rawValue(DebugEvent::Severity severity);
std::optional<DebugEvent::Severity> severityFromRawValue(std::string_view text);

// The categories, in order and repeated as often as they occur, that hold one of the forbidden
// characters "/", line feed, "*" and "%" as a whole character (grapheme cluster).
std::vector<std::string> invalidCategories(const std::vector<std::string>& categories);

// A list of texts as "[\"a\", \"b\"]", each text quoted and escaped by tamblin::debugQuoted.
std::string describeTextList(const std::vector<std::string>& texts);

} // namespace lurkwell
