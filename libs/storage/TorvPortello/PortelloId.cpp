/*
 * Converts a creation type between its enum case and its raw text. rawValue holds the one table of
 * texts, fromRawValue searches that table backwards, and the decoding constructor turns an
 * unsuccessful search into a decoding error.
 */
#include "libs/storage/TorvPortello/PortelloId.hpp"

namespace torvportello::Portello {

Id::CreationType::CreationType(const sys::Decoder& decoder) {
    const auto text = decoder.decode<std::string>();
    const auto known = fromRawValue(text);
    if (!known) {
        throw decoder.dataCorrupted("Cannot initialize CreationType from an unknown String value.");
    }
    case_ = known->case_;
}

std::optional<Id::CreationType> Id::CreationType::fromRawValue(std::string_view rawValue) {
    // A new case must join this list as well as the switch in rawValue, or its text encodes but
    // does not decode.
    for (const CreationType creation : {notApplicable, justGenerated, readFromFile}) {
        if (creation.rawValue() == rawValue) {
            return creation;
        }
    }
    return std::nullopt;
}

std::string_view Id::CreationType::rawValue() const {
    switch (case_) {
    case notApplicable:
        return "not_applicable";
    case justGenerated:
        return "just_generated";
    case readFromFile:
        return "read_from_file";
    }
    return {};
}

} // namespace torvportello::Portello
