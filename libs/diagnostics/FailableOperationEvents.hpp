// How the failable operations and the pullbacks rebuild an event: categories in front, default
// info, a status category with info that wins, and the description and code of a failure.
#pragma once

#include "libs/diagnostics/FailableOperations.hpp"

namespace lurkwell {

// The prefix, then the event's own categories; other fields unchanged.
DebugEvent withCategoriesInFront(const std::vector<std::string>& prefix, const DebugEvent& event);

// The providers' values added where the event's info lacks the key (the event wins).
DebugEvent withDefaultInfo(const ValueProviders& providers, const DebugEvent& event);

// The event with `status` after its categories and `own` set on its info (own entries win).
DebugEvent withStatus(const DebugEvent& event, const char* status,
                      const tamblin::JSONValue::Object& own);

// As withStatus; with an error, the description is the error's readable description and the
// error code its numeric code.
DebugEvent endEvent(const DebugEvent& event, const char* status,
                    const tamblin::JSONValue::Object& own, std::exception_ptr error);

// The text, or null.
tamblin::JSONValue optionalText(const std::optional<std::string>& text);

} // namespace lurkwell
