// Reads the platform's keyed archives of property-list values (the legacy keychain items of the
// library): the binary property list through libplist, then the archiver's object graph.
#pragma once

#include "libs/foundation/JSONValue.hpp"
#include "system/foundation/Data.hpp"

#include <optional>

namespace vesko {

// The archive's root object when it is a dictionary, its values converted: Booleans as
// Booleans, numbers that are whole 64-bit integers as integers and other numbers as doubles,
// texts, null, and arrays and dictionaries of these. Dates, raw bytes and other archived objects
// are left out, as are dictionary entries whose key is not a text.
//
// Nothing when the bytes are not a binary property list, not a keyed archive, or hold a
// reference that points outside the object table, a cycle, nesting deeper than 512 levels or a
// graph that would unfold into more than 100,000 values or 4 MiB of text (a shared object counted
// at every use). Time is linear in the size of the bytes. Class names are read only as tags:
// nothing is built from them.
std::optional<tamblin::JSONValue::Object> unarchiveKeyedDictionary(const sys::Data& bytes);

} // namespace vesko
