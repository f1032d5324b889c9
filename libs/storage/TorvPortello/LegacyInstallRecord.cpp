/*
 * Reads identifiers out of the records of an older installation. Both functions turn absent or
 * unsuitable data into an empty optional, so the result of `unarchivedLegacyRecord` can go
 * straight into `legacyText` without a check between them.
 */
#include "libs/storage/TorvPortello/LegacyInstallRecord.hpp"

#include "system/defaults/PropertyListFile.hpp"

namespace torvportello {

std::optional<std::string> legacyText(const std::optional<storages::KVStorage::Dictionary>& record,
                                      const std::string& key) {
    if (!record) {
        return std::nullopt;
    }
    const auto found = record->find(key);
    if (found == record->end()) {
        return std::nullopt;
    }
    return found->second.as<std::string>();
}

std::optional<storages::KVStorage::Dictionary> unarchivedLegacyRecord(const sys::Data& archive) {
    try {
        return sys::PropertyListFile::read(sys::stringFromData(archive));
    } catch (const sys::PropertyListFileError&) {
        // Only a property-list error counts as no dictionary; exceptions of other types still
        // reach the caller.
        return std::nullopt;
    }
}

} // namespace torvportello
