/*
 * Converts notification requests between the client's values and the system's, in both directions.
 * A request is converted by composing the conversions of its content and its trigger. The round
 * trip is not exact: some unset values are replaced by defaults on the way out, and a one-time
 * date has to be asked back from the centre on the way in. Date triggers therefore depend on the
 * current centre, for its time zone and for its next trigger date.
 */
#include "libs/notifications/Implementation/NotificationConversion.hpp"

#include "system/notifications/NotificationCenter.hpp"

namespace torvusernotifications {

un::NotificationRequest unNotificationRequest(const Request& request) {
    return un::NotificationRequest{request.notificationID.rawValue,
                                   unNotificationContent(request.content),
                                   unNotificationTrigger(request.trigger)};
}

un::NotificationContent unNotificationContent(const Content& content) {
    un::NotificationContent converted;
    converted.title = content.title;
    converted.body = content.body;
    // An unset sound means the default sound, not silence. Reading such content back therefore
    // yields a sound where the original had none.
    converted.sound = content.sound.value_or(un::NotificationSound::defaultSound());
    // Calls the content's function at the moment of conversion, so each conversion evaluates it
    // anew, including the one made just to work out the next trigger date.
    converted.userInfo = content.currentUserInfo();
    converted.badge = content.badge;
    converted.attachments = content.attachments;
    // This and the six checks that follow write a field only when it is set; otherwise the system
    // type keeps the value it was constructed with.
    if (content.subtitle) {
        converted.subtitle = *content.subtitle;
    }
    if (content.categoryIdentifier) {
        converted.categoryIdentifier = *content.categoryIdentifier;
    }
    if (content.launchImageName) {
        converted.launchImageName = *content.launchImageName;
    }
    if (content.threadIdentifier) {
        converted.threadIdentifier = *content.threadIdentifier;
    }
    if (content.summaryArgument) {
        converted.summaryArgument = *content.summaryArgument;
    }
    if (content.summaryArgumentCount) {
        converted.summaryArgumentCount = *content.summaryArgumentCount;
    }
    if (content.targetContentIdentifier) {
        converted.targetContentIdentifier = *content.targetContentIdentifier;
    }
    return converted;
}

// Picks the system trigger by visiting the kind. The visitor has one overload per kind and no
// catch-all, so a new kind fails to compile until it is handled. An empty result means delivery
// without a trigger and is not an error.
std::optional<un::NotificationTrigger> unNotificationTrigger(const Trigger& trigger) {
    struct Convert {
        std::optional<un::NotificationTrigger> operator()(const Trigger::TimeInterval& once) const {
            return un::TimeIntervalTrigger{once.seconds, false};
        }
        std::optional<un::NotificationTrigger>
        operator()(const Trigger::RepeatingTimeInterval& every) const {
            return un::TimeIntervalTrigger{every.seconds, true};
        }
        std::optional<un::NotificationTrigger> operator()(const Trigger::Date& at) const {
            // A calendar trigger holds date components rather than a point in time, so the date is
            // split up in the centre's time zone. Using another zone here would move the moment at
            // which it fires.
            const auto timeZone = un::NotificationCenter::current().timeZone();
            return un::CalendarTrigger{sys::dateComponents(at.date, timeZone), false};
        }
        std::optional<un::NotificationTrigger>
        operator()(const Trigger::RepeatingDate& matching) const {
            return un::CalendarTrigger{matching.components, true};
        }
        std::optional<un::NotificationTrigger> operator()(const Trigger::Instantaneous&) const {
            return std::nullopt;
        }
    };
    return std::visit(Convert{}, trigger.kind);
}

// Falls back to an instantaneous trigger in two cases: the system request has none, or its trigger
// could not be converted, as with a one-time calendar trigger that has no next date.
Request requestFrom(const un::NotificationRequest& request) {
    std::optional<Trigger> trigger;
    if (request.trigger) {
        trigger = triggerFrom(*request.trigger);
    }
    return Request(NotificationID(request.identifier), contentFrom(request.content),
                   trigger.value_or(Trigger::instantaneous()));
}

// Hands every field over without testing whether it was ever set, so defaults left by the outward
// conversion arrive here as ordinary values. The arguments are positional, so their order must
// match the constructor's.
Content contentFrom(const un::NotificationContent& content) {
    return Content(content.title, content.body, content.subtitle, content.attachments,
                   content.userInfo, content.badge, content.categoryIdentifier,
                   content.launchImageName, content.sound, content.threadIdentifier,
                   content.summaryArgument, content.summaryArgumentCount,
                   content.targetContentIdentifier);
}

std::optional<Trigger> triggerFrom(const un::NotificationTrigger& trigger) {
    if (const auto* interval = std::get_if<un::TimeIntervalTrigger>(&trigger)) {
        return interval->repeats ? Trigger::repeatingTimeInterval(interval->timeInterval)
                                 : Trigger::timeInterval(interval->timeInterval);
    }
    if (const auto* calendar = std::get_if<un::CalendarTrigger>(&trigger)) {
        // A repeating trigger keeps its components, because they describe a pattern and not a
        // single date.
        if (calendar->repeats) {
            return Trigger::repeatingDate(calendar->dateComponents);
        }
        // A one-time trigger stores only components, so the centre is asked to turn them back into
        // a date. Without an answer, control falls through to the empty result below.
        if (const auto next = un::NotificationCenter::current().nextTriggerDate(trigger)) {
            return Trigger::date(*next);
        }
    }
    return std::nullopt;
}

// Converts the whole request first, although only its trigger is used. The result is empty for an
// instantaneous request, which has no trigger to ask about; otherwise it is whatever the centre
// answers, which can also be empty.
std::optional<sys::Date> nextTriggerDate(const Request& request) {
    const auto converted = unNotificationRequest(request);
    if (!converted.trigger) {
        return std::nullopt;
    }
    return un::NotificationCenter::current().nextTriggerDate(*converted.trigger);
}

} // namespace torvusernotifications
