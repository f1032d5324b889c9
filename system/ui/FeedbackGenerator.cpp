/*
 * Turns each generator call into a record appended to one process-wide list, which is read as a
 * copy or cleared; one mutex guards all three operations.
 */
#include "system/ui/FeedbackGenerator.hpp"

#include <mutex>

namespace sys::ui {
namespace {

struct FeedbackRecord {
    std::mutex mutex;
    std::vector<PlayedFeedback> played;
};

FeedbackRecord& record() {
    static FeedbackRecord shared;
    return shared;
}

void play(PlayedFeedback feedback) {
    const std::scoped_lock lock(record().mutex);
    record().played.push_back(feedback);
}

} // namespace

ImpactFeedbackGenerator::ImpactFeedbackGenerator(ImpactFeedbackStyle style_)
    : style(style_) {}

void ImpactFeedbackGenerator::impactOccurred() const {
    play({PlayedFeedback::Kind::impact, style});
}

void SelectionFeedbackGenerator::selectionChanged() const {
    play({PlayedFeedback::Kind::selection});
}

void NotificationFeedbackGenerator::notificationOccurred(NotificationFeedbackType type) const {
    // The style is given only to reach the type field after it. It equals the member's default, so
    // the record compares equal to one that sets just kind and type.
    play({PlayedFeedback::Kind::notification, ImpactFeedbackStyle::light, type});
}

std::vector<PlayedFeedback> playedFeedback() {
    const std::scoped_lock lock(record().mutex);
    return record().played;
}

void clearPlayedFeedback() {
    const std::scoped_lock lock(record().mutex);
    record().played.clear();
}

} // namespace sys::ui
