// The records an older analytics installation left on the device, whose identifiers the
// identifier manager takes over.
#pragma once

#include "libs/storage/Storages/KVStorage.hpp"
#include "system/foundation/Data.hpp"

#include <optional>
#include <string>

namespace torvportello {

// The text under `key` in the record, when the record has an entry of that name holding text.
std::optional<std::string> legacyText(const std::optional<storages::KVStorage::Dictionary>& record,
                                      const std::string& key);

// The dictionary archived in the keychain record. The archive is the property-list file form of
// a dictionary (sys::PropertyListFile), the form in which archives are kept on this system;
// anything else counts as no dictionary.
std::optional<storages::KVStorage::Dictionary> unarchivedLegacyRecord(const sys::Data& archive);

} // namespace torvportello
