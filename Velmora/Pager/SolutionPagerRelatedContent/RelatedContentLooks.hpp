// What the three related-content blocks share: the sliding grey placeholder over a card while
// its block loads, and the grey "Oops…" panel with a message and a retry button over a card
// whose load failed.
#pragma once

#include "system/ui/Button.hpp"
#include "system/ui/Label.hpp"
#include "system/ui/View.hpp"

#include <functional>
#include <memory>
#include <string>

namespace velmora {

/// The height `label` needs for its text wrapped at `width`.
double wrappedHeight(const sys::ui::Label& label, double width);
/// Lets a label of several lines that is placed by constraints wrap at `width` (the width its
/// constraints give it), so that it reports the height of all its lines.
void wrapAtWidth(sys::ui::Label& label, double width);
/// A block or card whose content changed its height: every view above it lays out again, so
/// that the screen stacking the blocks gives it the new height.
void askAncestorsForLayout(sys::ui::View& view);

/// The placeholder: a gradient from #eaeaea to #c3c3c3 (both at half alpha) sliding left to
/// right in 1.5 s, faded in over 0.25 s.
class SkeletonView : public sys::ui::View {
public:
    static constexpr const char* identifier = "RelatedContent.skeleton";
    static constexpr double slideDuration = 1.5;
    static constexpr double fadeDuration = 0.25;

    using View::View;
    void didInit() override;

protected:
    std::shared_ptr<sys::ui::Layer> makeLayer() const override;
};

/// Lays the placeholder over `card` (once; a second call keeps the first).
void showSkeleton(sys::ui::View& card);
bool isShowingSkeleton(const sys::ui::View& card);

/// The failure panel: #ededed with the card's corner radius, "Oops…", the message of
/// `messageKey` and a 56-point retry button 16 points in from the sides.
class RelatedContentErrorView : public sys::ui::View {
public:
    static constexpr const char* retryIdentifier = "RelatedContent.retry";

    RelatedContentErrorView(std::string messageKey, std::string buttonKey)
        : messageKey_(std::move(messageKey))
        , buttonKey_(std::move(buttonKey)) {}
    void didInit() override;

    std::shared_ptr<sys::ui::Label> titleLabel;
    std::shared_ptr<sys::ui::Label> messageLabel;
    std::shared_ptr<sys::ui::Button> retryButton;

private:
    std::string messageKey_;
    std::string buttonKey_;
};

/// Adds the panel over `card`, pinned to its edges; `retry` runs on the button's tap.
std::shared_ptr<RelatedContentErrorView> addErrorPanel(sys::ui::View& card, std::string messageKey,
                                                       std::string buttonKey,
                                                       std::function<void()> retry);

/// The failure panel of an encyclopedia or video card, kept in `panel`: made over the card on
/// first use with the message of `messageKey`; its "try again" button runs the card's
/// `tryAgainAction`.
template <class Card>
std::shared_ptr<RelatedContentErrorView>
errorPanelOnFirstUse(Card& card, std::shared_ptr<RelatedContentErrorView>& panel,
                     std::string messageKey) {
    if (!panel) {
        std::weak_ptr<Card> weakCard = card.template weakAs<Card>();
        panel = addErrorPanel(card, std::move(messageKey), "youtube.load.video.repeat.button",
                              [weakCard] {
                                  if (auto shown = weakCard.lock()) {
                                      shown->tryAgainAction();
                                  }
                              });
    }
    return panel;
}

} // namespace velmora
