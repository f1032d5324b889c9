/*
 * Turns tracker categories into raw and localised text and back, composes the info alert's text,
 * and hashes a tracker so it can be a map key.
 */
#include "libs/legal/Interface/TrackerInfo.hpp"

#include "libs/legal/Interface/Localizable.hpp"

#include <functional>

namespace torvlegal {

std::string_view rawValue(TrackerCategory category) {
    // Anything but analytics is taken as profiling, so a new category would need its own branch
    // here and in the title and subtitle.
    return category == TrackerCategory::analytics ? "analytics" : "profiling";
}

const std::string& title(TrackerCategory category) {
    return category == TrackerCategory::analytics
               ? Localizable::PrivacySettings::Analytics::title()
               : Localizable::PrivacySettings::Profiling::title();
}

const std::string& subtitle(TrackerCategory category) {
    return category == TrackerCategory::analytics
               ? Localizable::PrivacySettings::Analytics::subtitle()
               : Localizable::PrivacySettings::Profiling::subtitle();
}

std::string TrackerInfo::infoMessage() const {
    return description + "\n\n" + Localizable::PrivacySettings::retention() + "\n" + retention;
}

std::optional<TrackerCategory> trackerCategory(std::string_view raw) {
    for (const TrackerCategory category :
         {TrackerCategory::analytics, TrackerCategory::profiling}) {
        // Comparing with rawValue keeps both directions in agreement, but a category missing from
        // the list above would never be found.
        if (raw == rawValue(category)) {
            return category;
        }
    }
    return std::nullopt;
}

std::size_t TrackerInfoHash::operator()(const TrackerInfo& info) const {
    std::size_t seed = 0;
    // Mixes in the previous seed, so the order of the calls matters. Every field that equality
    // compares is fed in, so equal trackers hash alike; a missing URL counts as empty text. The
    // result is not fit for storage, since std::hash may vary between runs.
    const auto combine = [&seed](std::string_view text) {
        seed ^=
            std::hash<std::string_view>{}(text) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    };
    combine(info.id);
    combine(info.title);
    combine(rawValue(info.category));
    combine(info.policyURL ? info.policyURL->absoluteString() : std::string_view());
    combine(info.description);
    combine(info.retention);
    return seed;
}

} // namespace torvlegal
