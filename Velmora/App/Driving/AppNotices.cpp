/*
 * Tells new notices from old ones by comparing the objects on screen, not their texts. Both mark()
 * and fresh() take the same snapshot of snackbars and alert; mark() keeps its objects and fresh()
 * reports the first one not among them. A second snackbar with the same words therefore counts as
 * new, while a marked one whose text changes does not.
 */
#include "Velmora/App/Driving/AppNotices.hpp"

#include "Velmora/App/Driving/Controllers.hpp"
#include "Velmora/Shared/Snackbar.hpp"
#include "system/ui/AlertController.hpp"

#include <algorithm>

namespace velmora::driving {

namespace {

struct Shown {
    // Shared ownership keeps a marked object alive, so a later notice cannot get its address and
    // pass for one already seen.
    std::shared_ptr<const void> what;
    std::string text;
};

// The snackbars under `view` that show a text.
void collectNotices(const std::shared_ptr<sys::ui::View>& view, std::vector<Shown>& found) {
    if (auto bar = std::dynamic_pointer_cast<Snackbar>(view)) {
        const auto label = bar->label.lock();
        if (const auto text = label ? label->text() : std::nullopt; text && !text->empty()) {
            found.push_back({bar, *text});
        }
        // A snackbar's own subviews are not searched, whether or not it shows a text.
        return;
    }
    for (const auto& subview : view->subviews()) {
        collectNotices(subview, found);
    }
}

std::vector<Shown> shownIn(const std::shared_ptr<sys::ui::Window>& window) {
    std::vector<Shown> found;
    if (!window) {
        return found;
    }
    collectNotices(window, found);
    if (auto alert = findController<sys::ui::AlertController>(window->rootViewController())) {
        // Title "Failed" and message "Try again" give "Failed: Try again"; a message alone stands
        // without the colon, and an alert with neither still gets a text, so it is not missed.
        std::string text = alert->alertTitle().value_or("");
        if (const auto& message = alert->message(); message && !message->empty()) {
            text += (text.empty() ? "" : ": ") + *message;
        }
        found.push_back({alert, text.empty() ? std::string("an alert") : text});
    }
    return found;
}

} // namespace

void AppNotices::mark(const std::shared_ptr<sys::ui::Window>& window) {
    // Each mark replaces the one before; with no window the list just ends up empty.
    seen_.clear();
    for (auto& shown : shownIn(window)) {
        seen_.push_back(std::move(shown.what));
    }
}

std::optional<std::string> AppNotices::fresh(const std::shared_ptr<sys::ui::Window>& window) const {
    for (const auto& shown : shownIn(window)) {
        if (std::find(seen_.begin(), seen_.end(), shown.what) == seen_.end()) {
            return shown.text;
        }
    }
    return std::nullopt;
}

} // namespace velmora::driving
