/*
 * Builds a history row and keeps its look in step with taps, swipes and the screen's broadcasts.
 * The card with the formula and the action button lies above the delete button and is placed by
 * hand. A swipe only changes `swipeShown_`, which the next layout turns into a shifted card, while
 * the solving state is read back from whether the action button is enabled. The owner supplies
 * `onAction` and `onDelete` and must set them again after each reuse, which clears them.
 */
#include "Velmora/History/HistoryItemView.hpp"

#include "Velmora/Articles/Views/ViewExtensions.hpp"
#include "Velmora/Shared/HexColor.hpp"
#include "Velmora/Solutions/ButtonLooks.hpp"
#include "system/bundle/Bundle.hpp"
#include "system/ui/Label.hpp"

#include <any>
#include <cmath>

namespace velmora {

using namespace sys::ui;

namespace {

constexpr double sideInset = 16;
constexpr double cardGap = 8;
constexpr double buttonHeight = 48;
constexpr double swipeThreshold = 40;

} // namespace

void HistoryItemView::broadcast(Command command) {
    // The command travels as a `std::any`, and `handle` must ask for exactly the same type to get
    // it back.
    sys::NotificationCenter::defaultCenter().post(notificationName, nullptr,
                                                  {{"command", std::any(command)}});
}

void HistoryItemView::didInit() {
    TableViewCell::didInit();
    setBackgroundColor(Color::clear());
    contentView()->setClipsToBounds(true);

    // The row owns the controls and the recognizer that store these closures; a strong pointer in
    // them would form a cycle and keep the row alive for good.
    std::weak_ptr<HistoryItemView> weakSelf = weakAs<HistoryItemView>();
    deleteBtn = make<RoundedSwipeButton>(sys::Bundle::main().localizedString("Delete"),
                                         colorWithHex("#f93c31", 1), deleteButtonInsets,
                                         [weakSelf](sys::sdk::swipecells::SwipeButton&) {
                                             auto self = weakSelf.lock();
                                             // A row that is gone or has no `onDelete` answers
                                             // false, which leaves the swipe open.
                                             return self && self->onDelete && self->onDelete(*self);
                                         });
    deleteBtn->titleLabel()->setFont(Font::systemFont(17, FontWeight::semibold));
    deleteBtn->setAccessibilityIdentifier(deleteIdentifier);
    deleteBtn->setShouldRoundLeftCorners(true);
    deleteBtn->setHidden(true);
    deleteBtn->addAction(
        [weakSelf](Control&) {
            auto self = weakSelf.lock();
            if (self && self->deleteBtn->tap()) {
                self->setSwipeButtonsShown(false);
            }
        },
        touchUpInside);
    // Added before the card, so the card is drawn over it wherever the two overlap.
    contentView()->addSubview(deleteBtn);

    cardView = make<View>();
    cardView->setBackgroundColor(Color::white());
    cardView->layer()->setCornerRadius(18);
    contentView()->addSubview(cardView);

    latexTxt = make<LatexLabel>();
    latexTxt->setTextAlignment(TextAlignment::center);
    latexTxt->setFontSize(20);
    cardView->addSubview(latexTxt);

    actionBtn = make<Button>(ButtonType::custom);
    actionBtn->setTitleColor(Color::white(), normalState);
    actionBtn->setTitleColor(Color::white().withAlphaComponent(0.8), disabledState);
    actionBtn->titleLabel()->setFont(Font::boldSystemFont(17));
    actionBtn->layer()->setCornerRadius(12);
    actionBtn->setClipsToBounds(true);
    actionBtn->setAccessibilityIdentifier(actionIdentifier);
    applyStateBackgrounds(*actionBtn);
    actionBtn->addAction(
        [weakSelf](Control&) {
            auto self = weakSelf.lock();
            if (self && self->onAction) {
                self->onAction(*self);
            }
        },
        touchUpInside);
    cardView->addSubview(actionBtn);
    showReady();

    swipe_ = make<PanGestureRecognizer>();
    swipe_->addAction([weakSelf](GestureRecognizer& recognizer) {
        if (auto self = weakSelf.lock()) {
            self->panned(static_cast<PanGestureRecognizer&>(recognizer));
        }
    });
    addGestureRecognizer(swipe_);

    // Subscribing comes last, when the action button that `handle` changes already exists.
    observation_ = sys::NotificationCenter::defaultCenter().addObserver(
        notificationName, nullptr, [weakSelf](const sys::Notification& notification) {
            if (auto self = weakSelf.lock()) {
                self->handle(notification);
            }
        });
}

void HistoryItemView::prepareForReuse() {
    TableViewCell::prepareForReuse();
    setSwipeButtonsShown(false);
    // Dropping the callbacks keeps a reused row from acting on the entry it showed before.
    onAction = nullptr;
    onDelete = nullptr;
}

void HistoryItemView::layoutSubviews() {
    TableViewCell::layoutSubviews();
    const Rect bounds = contentView()->bounds();
    // The clamp matters before the row has a size: a width of 0 would otherwise give the card -32.
    const double cardWidth = std::max(0.0, bounds.width() - 2 * sideInset);
    const double cardHeight = std::max(0.0, bounds.height() - 2 * cardGap);
    // The row moves left by the button's width, as the swipe drags the buttons in with it.
    const double buttonWidth =
        deleteButtonInsets.left + deleteButtonWidth + deleteButtonInsets.right;
    // The button takes 32 + 88 + 16 = 136 points, so the open card starts at -120 instead of 16.
    // In a row 390 wide the card then ends at 238, and the button starts at 254.
    const double shift = swipeShown_ ? buttonWidth : 0;
    cardView->setFrame(Rect{{sideInset - shift, cardGap}, {cardWidth, cardHeight}});
    deleteBtn->setFrame(Rect{{bounds.width() - buttonWidth, cardGap}, {buttonWidth, cardHeight}});

    const double inner = std::max(0.0, cardWidth - 2 * sideInset);
    // In a content height of 184 the card is 168 high, the button starts at 168 - 16 - 48 = 104,
    // and the formula gets 104 - 32 = 72.
    actionBtn->setFrame(
        Rect{{sideInset, cardHeight - sideInset - buttonHeight}, {inner, buttonHeight}});
    latexTxt->setFrame(Rect{{sideInset, sideInset},
                            {inner, std::max(0.0, actionBtn->frame().minY() - 2 * sideInset)}});
    // Only `showSolving` disables the button, so this state means a spinner is showing; it is set
    // again now that the button has its new frame.
    if (!actionBtn->isEnabled()) {
        setLoading(*actionBtn, true);
    }
}

void HistoryItemView::showReady() {
    actionBtn->setEnabled(true);
    actionBtn->setUserInteractionEnabled(true);
    actionBtn->setTitle(sys::Bundle::main().localizedString("See solution"), normalState);
    setLoading(*actionBtn, false);
}

void HistoryItemView::showSolving() {
    actionBtn->setEnabled(false);
    actionBtn->setUserInteractionEnabled(false);
    actionBtn->setTitle(sys::Bundle::main().localizedString("Solving..."), normalState);
    // The new title is laid out at once, so that the spinner is set on a button already showing
    // "Solving...".
    actionBtn->setNeedsLayout();
    actionBtn->layoutIfNeeded();
    setLoading(*actionBtn, true);
}

void HistoryItemView::handle(const sys::Notification& notification) {
    const auto found = notification.userInfo.find("command");
    if (found == notification.userInfo.end()) {
        return;
    }
    // A value of another type gives null here, and the notification is ignored like one without a
    // command.
    const auto* command = std::any_cast<Command>(&found->second);
    if (!command) {
        return;
    }
    switch (*command) {
    case Command::enable:
        // This also ends the solving look of a row that was loading, since the broadcast does not
        // tell rows apart.
        showReady();
        return;
    case Command::disable:
        // `isEnabled` stays as it is, so the title keeps its colour and the next layout does not
        // take the row for a solving one.
        actionBtn->setUserInteractionEnabled(false);
        return;
    }
}

void HistoryItemView::setSwipeButtonsShown(bool shown) {
    swipeShown_ = shown;
    deleteBtn->setHidden(!shown);
    // The frames move in the next layout pass, not here.
    setNeedsLayout();
}

bool HistoryItemView::gestureRecognizerShouldBegin(const GestureRecognizer& recognizer) const {
    if (&recognizer != swipe_.get()) {
        return TableViewCell::gestureRecognizerShouldBegin(recognizer);
    }
    const Point moved = swipe_->translation(this);
    // A drag of 30 across and 10 down begins the swipe; 10 across and 30 down, or equal distances,
    // do not.
    return std::abs(moved.x) > std::abs(moved.y);
}

void HistoryItemView::panned(PanGestureRecognizer& recognizer) {
    // The card does not follow the finger: the swipe is judged once, by its total distance when it
    // ends.
    if (recognizer.state() != GestureRecognizerState::ended) {
        return;
    }
    const double moved = recognizer.translation(this).x;
    // Moving 41 points to the left opens the row and 41 to the right closes it; anything up to 40
    // either way leaves it as it was.
    if (moved < -swipeThreshold) {
        setSwipeButtonsShown(true);
    } else if (moved > swipeThreshold) {
        setSwipeButtonsShown(false);
    }
}

} // namespace velmora
