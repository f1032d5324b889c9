// Stands for the platform's haptic feedback generators (impact, selection, notification). There
// is no engine to play them, so every feedback played is recorded, in order, for tests to read.
#pragma once

#include <vector>

namespace sys::ui {

enum class ImpactFeedbackStyle { light, medium, heavy };
// The platform's raw values.
enum class NotificationFeedbackType { success = 0, warning = 1, error = 2 };

class ImpactFeedbackGenerator {
public:
    explicit ImpactFeedbackGenerator(ImpactFeedbackStyle style);
    void impactOccurred() const;

private:
    ImpactFeedbackStyle style;
};

class SelectionFeedbackGenerator {
public:
    void selectionChanged() const;
};

class NotificationFeedbackGenerator {
public:
    void notificationOccurred(NotificationFeedbackType type) const;
};

// One feedback played: an impact of a style, a selection change, or a notification of a type.
struct PlayedFeedback {
    enum class Kind { impact, selection, notification };
    Kind kind;
    ImpactFeedbackStyle style = ImpactFeedbackStyle::light;            // for an impact
    NotificationFeedbackType type = NotificationFeedbackType::success; // for a notification
    friend bool operator==(const PlayedFeedback&, const PlayedFeedback&) = default;
};

// Everything played in this process so far, oldest first; callable from any thread.
std::vector<PlayedFeedback> playedFeedback();
void clearPlayedFeedback();

} // namespace sys::ui
