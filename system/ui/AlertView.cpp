/*
 * Draws an alert as one centred card, or an action sheet as a card at the bottom with cancel on a
 * card of its own. reload() makes the header, labels and buttons from the controller's state, and
 * layoutSubviews() sizes them, so content changes go through reload() and a change of size needs
 * layout alone. The order of the buttons fixed in reload() is an input to layout, which relies on
 * where the cancel action was put. Taps return to the controller through a weak pointer.
 */
#include "system/ui/AlertView.hpp"

#include "system/ui/AlertController.hpp"
#include "system/ui/SheetStyle.hpp"

#include <algorithm>
#include <limits>

namespace sys::ui {

namespace {

constexpr double alertWidth = 270;
constexpr double alertButtonHeight = 44;
constexpr double sheetButtonHeight = 57;
constexpr double fieldHeight = 28;
constexpr double buttonTitleInset = 8; // the least room beside a title of two side by side

// The card's background has the hairline colour. Layout leaves gaps one hairline wide between the
// header and the buttons, and the background showing through them forms the dividing lines, so no
// line views are needed.
std::shared_ptr<View> makeCard() {
    auto card = make<View>();
    card->setBackgroundColor(sheetstyle::hairlineColor());
    card->layer()->setCornerRadius(sheetstyle::cornerRadius);
    card->setClipsToBounds(true);
    return card;
}

std::shared_ptr<Label> makeLabel(const std::optional<std::string>& text, const Font& font,
                                 const Color& color) {
    // Missing and empty text both give no label, so the header reserves neither height nor spacing
    // for them.
    if (!text || text->empty()) {
        return nullptr;
    }
    auto label = make<Label>();
    label->setText(*text);
    label->setFont(font);
    label->setTextColor(color);
    // Zero means any number of lines, so long text wraps and the header grows with it.
    label->setNumberOfLines(0);
    label->setTextAlignment(TextAlignment::center);
    return label;
}

// The height the label takes at `width`; none for no label.
double heightOf(const std::shared_ptr<Label>& label, double width) {
    return label ? label->sizeThatFits(Size{width, std::numeric_limits<double>::max()}).height : 0;
}

} // namespace

AlertView::AlertView(std::weak_ptr<AlertController> controller)
    : controller_(std::move(controller)) {
    setBackgroundColor(Color::sRGB(0, 0, 0, 0.2));
}

void AlertView::reload() {
    for (const auto& subview : std::vector<std::shared_ptr<View>>(subviews())) {
        subview->removeFromSuperview();
    }
    buttons_.clear();
    cancelButton_.reset();
    // layoutSubviews() tests this pointer to decide whether to leave room for a cancel card, so
    // one from an earlier build must not remain.
    cancelCard_.reset();
    const std::shared_ptr<AlertController> controller = controller_.lock();
    if (!controller) {
        return;
    }
    const bool sheet = controller->preferredStyle() == AlertControllerStyle::actionSheet;
    card_ = makeCard();
    addSubview(card_);
    header_ = make<View>();
    header_->setBackgroundColor(sheetstyle::cardColor());
    card_->addSubview(header_);
    const Color grey = Color::sRGB(0.54, 0.54, 0.56, 1);
    title_ =
        makeLabel(controller->alertTitle(), Font::systemFont(sheet ? 13 : 17, FontWeight::semibold),
                  sheet ? grey : sheetstyle::labelColor());
    message_ = makeLabel(controller->message(), Font::systemFont(13),
                         sheet ? grey : sheetstyle::labelColor());
    for (const auto& label : {title_, message_}) {
        if (label) {
            header_->addSubview(label);
        }
    }
    // The controller owns the fields and the same objects are added to each new header, so a
    // rebuild does not replace them.
    for (const std::shared_ptr<TextField>& field : controller->textFields()) {
        header_->addSubview(field);
    }

    // A copy, because the cancel action is taken out and perhaps put back elsewhere; the
    // controller's own order stays as it was.
    std::vector<std::shared_ptr<AlertAction>> actions = controller->actions();
    const auto cancel = std::find_if(actions.begin(), actions.end(), [](const auto& action) {
        return action->style() == AlertActionStyle::cancel;
    });
    std::shared_ptr<AlertAction> cancelAction;
    if (cancel != actions.end()) {
        cancelAction = *cancel;
        actions.erase(cancel);
    }
    // The preferred action is bold; without one, the cancel action is.
    const std::shared_ptr<AlertAction> bold =
        controller->preferredAction() ? controller->preferredAction() : cancelAction;
    const double fontSize = sheet ? 20 : 17;
    const auto makeButton = [&](const std::shared_ptr<AlertAction>& action) {
        auto button = make<Button>(ButtonType::system);
        button->setTitle(action->title(), normalState);
        const Color tint = action->style() == AlertActionStyle::destructive
                               ? Color::sRGB(1, 0.23, 0.19, 1)
                               : Color::sRGB(0, 0.48, 1, 1);
        button->setTitleColor(tint, normalState);
        button->setTitleColor(Color::sRGB(0.54, 0.54, 0.56, 0.6), disabledState);
        button->titleLabel()->setFont(Font::systemFont(
            fontSize, action == bold ? FontWeight::semibold : FontWeight::regular));
        button->setBackgroundColor(sheetstyle::cardColor());
        button->setEnabled(action->isEnabled());
        // Registers the button after its first state is set, so that later setEnabled() calls on
        // the action reach it. The action refers to the button weakly while the button's closure
        // holds the action, which avoids a cycle.
        action->showOn(button);
        button->addAction(
            [weak = controller_, action](Control&) {
                if (auto alert = weak.lock()) {
                    alert->chooseAction(*action);
                }
            },
            touchUpInside);
        return button;
    };
    // On a sheet, cancel gets its own card and stays out of buttons_; in an alert it joins the
    // other actions.
    if (sheet && cancelAction) {
        cancelCard_ = makeCard();
        addSubview(cancelCard_);
        cancelButton_ = makeButton(cancelAction);
        cancelCard_->addSubview(cancelButton_);
    } else if (cancelAction) {
        // Of two actions the cancel action is on the left; of more it is the last.
        actions.insert(actions.size() == 1 ? actions.begin() : actions.end(), cancelAction);
    }
    for (const std::shared_ptr<AlertAction>& action : actions) {
        buttons_.push_back(makeButton(action));
        card_->addSubview(buttons_.back());
    }
    setNeedsLayout();
}

// Stacks labels and fields and answers the header's height, or 0 when there are none. The caller
// must hold a live controller, as layoutSubviews() does. In an alert, a title 20 high and a
// message 16 high give 20 + 20 + 4 + 16 + 20 = 80.
double AlertView::layOutHeader(double width, bool sheet) {
    const std::shared_ptr<AlertController> controller = controller_.lock();
    const double inset = 16;
    const double inner = width - 2 * inset;
    const double margin = sheet ? 14 : 20;
    double y = margin;
    bool empty = true;
    for (const auto& label : {title_, message_}) {
        if (!label) {
            continue;
        }
        // The gap goes before each piece except the first, so the header's top and bottom margins
        // stay equal.
        y += empty ? 0 : 4;
        const double height = heightOf(label, inner);
        label->setFrame(Rect{{inset, y}, {inner, height}});
        y += height;
        empty = false;
    }
    for (const std::shared_ptr<TextField>& field : controller->textFields()) {
        y += empty ? 0 : 12;
        field->setFrame(Rect{{inset, y}, {inner, fieldHeight}});
        y += fieldHeight;
        empty = false;
    }
    return empty ? 0 : y + margin;
}

void AlertView::layoutSubviews() {
    View::layoutSubviews();
    const std::shared_ptr<AlertController> controller = controller_.lock();
    if (!controller || !card_) {
        return;
    }
    const Rect bounds = this->bounds();
    const bool sheet = controller->preferredStyle() == AlertControllerStyle::actionSheet;
    // The width is capped at 400 for a sheet and 270 for an alert, and shrinks on a narrow view to
    // keep a margin at both sides.
    const double width = sheet ? std::min(bounds.width() - 2 * sheetstyle::margin, 400.0)
                               : std::min(alertWidth, bounds.width() - 2 * sheetstyle::margin);
    const double buttonHeight = sheet ? sheetButtonHeight : alertButtonHeight;
    const double headerHeight = layOutHeader(width, sheet);
    header_->setFrame(Rect{{0, 0}, {width, headerHeight}});
    double y = headerHeight;
    // One hairline is taken off before halving, so the two buttons and the line between them fill
    // the width exactly.
    const double half = (width - sheetstyle::hairline) / 2;
    // Two actions stand side by side while both titles fit half the card.
    const bool sideBySide =
        !sheet && buttons_.size() == 2 && std::ranges::all_of(buttons_, [&](const auto& button) {
            return button->intrinsicContentSize().width + 2 * buttonTitleInset <= half;
        });
    if (sideBySide) {
        // The line is needed only below a header; without one the buttons start at the card's top.
        y += headerHeight > 0 ? sheetstyle::hairline : 0;
        buttons_[0]->setFrame(Rect{{0, y}, {half, buttonHeight}});
        buttons_[1]->setFrame(Rect{{half + sheetstyle::hairline, y},
                                   {width - half - sheetstyle::hairline, buttonHeight}});
        y += buttonHeight;
    } else {
        // One under the other, the cancel action last (it is first of two side by side).
        std::vector<std::shared_ptr<Button>> stacked = buttons_;
        const auto& actions = controller->actions();
        if (!sheet && stacked.size() == 2 &&
            std::ranges::any_of(actions, [](const std::shared_ptr<AlertAction>& action) {
                return action->style() == AlertActionStyle::cancel;
            })) {
            // With two buttons reload() put cancel first, so Cancel, OK becomes OK above Cancel.
            // Two actions without a cancel keep their order, and with three or more cancel is
            // already last.
            std::swap(stacked[0], stacked[1]);
        }
        for (const std::shared_ptr<Button>& button : stacked) {
            y += y > 0 ? sheetstyle::hairline : 0;
            button->setFrame(Rect{{0, y}, {width, buttonHeight}});
            y += buttonHeight;
        }
    }
    const double x = bounds.minX() + (bounds.width() - width) / 2;
    if (!sheet) {
        // Centres the card by its final height: a card 120 high in a view 600 high starts 240 from
        // the top.
        card_->setFrame(Rect{{x, bounds.minY() + (bounds.height() - y) / 2}, {width, y}});
        return;
    }
    // A sheet is placed from the bottom up: first the safe area or margin, then the cancel card,
    // then a margin, then the main card.
    double bottom = bounds.maxY() - std::max(sheetstyle::margin, safeAreaInsets().bottom);
    if (cancelCard_) {
        cancelButton_->setFrame(Rect{{0, 0}, {width, buttonHeight}});
        cancelCard_->setFrame(Rect{{x, bottom - buttonHeight}, {width, buttonHeight}});
        bottom -= buttonHeight + sheetstyle::margin;
    }
    card_->setFrame(Rect{{x, bottom - y}, {width, y}});
    // With no header and no action besides cancel, the main card has no height and is hidden,
    // leaving the cancel card alone.
    card_->setHidden(y == 0);
}

} // namespace sys::ui
