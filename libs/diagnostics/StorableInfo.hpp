// An event's info made fit for the events file and the upload: a number JSON cannot hold (NaN,
// an infinity) becomes null, and a text or key that is not valid UTF-8 gets U+FFFD in place of
// each broken sequence. Otherwise one such value would make the event unwritable, and a batch
// holding it could never be sent.
#pragma once

#include "libs/foundation/JSONValue.hpp"

#include <string>
#include <string_view>

namespace lurkwell {

tamblin::JSONValue::Object storableInfo(tamblin::JSONValue::Object info);

} // namespace lurkwell
