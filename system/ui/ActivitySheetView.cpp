/*
 * Builds the contents of a share sheet in two stages. reload() empties the view, asks the
 * controller for its items and activity types, and creates one card with the preview, the choice
 * buttons and Cancel. layoutSubviews() then stacks those pieces from the card's top down and sets
 * the card against the bottom edge. The two stages share the member pointers and the two rows of
 * choices, so layout has nothing to place until reload() has run. Taps travel back through a weak
 * controller pointer to its complete().
 */
#include "system/ui/ActivitySheetView.hpp"

#include "system/ui/ActivityItemProvider.hpp"
#include "system/ui/ActivityViewController.hpp"
#include "system/ui/SheetStyle.hpp"

#include <algorithm>
#include <any>

namespace sys::ui {

namespace {

constexpr double cancelHeight = 57;
constexpr double previewHeight = 76;
constexpr double thumbnailSide = 52;
constexpr double iconSide = 60;
constexpr double choiceWidth = 76;
constexpr double choiceHeight = 104;

// How the sheet shows an activity: its name, its icon's colour and glyph, and whether it is one
// of the platform's actions (the lower row) rather than a target that receives the items.
struct Appearance {
    std::string name;
    Color fill;
    Color glyphColor;
    std::string glyph;
    bool action = false;
};

// Compares the whole type string with the known types; anything else takes the fallback at the
// end, which makes it a target. There "com.example.Notes" gives the name "Notes" and the glyph
// "N", a type without a dot is its own name, and one that ends in a dot has an empty name and
// shows "?".
Appearance appearanceOf(const std::string& type) {
    const Color white = Color::white();
    const Color actionFill = Color::dynamic(Color::white(), Color::sRGB(0.28, 0.28, 0.3, 1));
    const Color actionGlyph = sheetstyle::labelColor();
    if (type == ActivityType::message) {
        return {"Messages", Color::sRGB(0.2, 0.78, 0.35, 1), white, "\u2026", false};
    }
    if (type == ActivityType::mail) {
        return {"Mail", Color::sRGB(0.0, 0.48, 1, 1), white, "\u2709", false};
    }
    if (type == ActivityType::postToTwitter) {
        return {"Twitter", Color::sRGB(0.11, 0.63, 0.95, 1), white, "t", false};
    }
    if (type == ActivityType::postToFacebook) {
        return {"Facebook", Color::sRGB(0.09, 0.47, 0.95, 1), white, "f", false};
    }
    if (type == ActivityType::copyToPasteboard) {
        return {"Copy", actionFill, actionGlyph, "\u2750", true};
    }
    if (type == ActivityType::saveToCameraRoll) {
        return {"Save Image", actionFill, actionGlyph, "\u2913", true};
    }
    if (type == ActivityType::print) {
        return {"Print", actionFill, actionGlyph, "\U0001F5A8", true};
    }
    // An installed app's share extension: named by the last part of its type.
    const std::size_t dot = type.rfind('.');
    std::string name = dot == std::string::npos ? type : type.substr(dot + 1);
    const std::string glyph = name.empty() ? "?" : name.substr(0, 1);
    return {name, Color::sRGB(0.56, 0.56, 0.58, 1), white, glyph, false};
}

// The item as the preview shows it: a provider's placeholder stands for the provider.
std::any previewItem(const std::any& item) {
    // The pointer form of any_cast gives null on a type mismatch instead of throwing. A null
    // provider becomes an empty any, which matches none of the casts in reload() and so adds
    // nothing to the preview.
    if (const auto* provider = std::any_cast<std::shared_ptr<ActivityItemProvider>>(&item)) {
        return *provider ? (*provider)->placeholderItem() : std::any{};
    }
    return item;
}

// The icon and the name get no frames here. layOutRow() finds them again by tag, 1 for the icon
// and 2 for the name, so the tags in both places must agree.
std::shared_ptr<Button> makeChoice(const Appearance& look) {
    auto button = make<Button>(ButtonType::custom);
    button->setAccessibilityLabel(look.name);
    auto icon = make<View>();
    icon->setBackgroundColor(look.fill);
    // Half the side makes the square icon a circle: 60 / 2 = 30. layOutRow() must therefore keep
    // giving it iconSide by iconSide.
    icon->layer()->setCornerRadius(iconSide / 2);
    // With interaction off, a touch on the icon counts as one on the button beneath, which carries
    // the action. The name label does the same.
    icon->setUserInteractionEnabled(false);
    icon->setTag(1);
    auto glyph = make<Label>();
    glyph->setText(look.glyph);
    glyph->setFont(Font::systemFont(30, FontWeight::semibold));
    glyph->setTextColor(look.glyphColor);
    glyph->setTextAlignment(TextAlignment::center);
    glyph->setFrame(Rect{{0, 0}, {iconSide, iconSide}});
    icon->addSubview(glyph);
    button->addSubview(icon);
    auto name = make<Label>();
    name->setText(look.name);
    name->setFont(Font::systemFont(11));
    name->setTextColor(sheetstyle::labelColor());
    name->setTextAlignment(TextAlignment::center);
    name->setNumberOfLines(2);
    name->setUserInteractionEnabled(false);
    name->setTag(2);
    button->addSubview(name);
    return button;
}

std::shared_ptr<View> makeLine() {
    auto line = make<View>();
    line->setBackgroundColor(sheetstyle::hairlineColor());
    return line;
}

} // namespace

// The controller owns this view through setView(), so the pointer back is weak; a strong one would
// keep both alive for good.
ActivitySheetView::ActivitySheetView(std::weak_ptr<ActivityViewController> controller)
    : controller_(std::move(controller)) {
    setBackgroundColor(Color::sRGB(0, 0, 0, 0.2));
}

void ActivitySheetView::reload() {
    // Walks a copy of the list, since removing a subview changes the list being walked.
    for (const auto& subview : std::vector<std::shared_ptr<View>>(subviews())) {
        subview->removeFromSuperview();
    }
    targets_.clear();
    actions_.clear();
    const std::shared_ptr<ActivityViewController> controller = controller_.lock();
    if (!controller) {
        return;
    }
    card_ = make<View>();
    card_->setBackgroundColor(sheetstyle::cardColor());
    card_->layer()->setCornerRadius(sheetstyle::cornerRadius);
    // Only the top corners are rounded, because the card's lower edge lies on the bottom edge of
    // the view.
    card_->layer()->setMaskedCorners(minXMinYCorner | maxXMinYCorner);
    // Clipping also cuts off a choice button that runs partly past the card's side.
    card_->setClipsToBounds(true);
    addSubview(card_);

    std::shared_ptr<const Image> picture;
    // The subject takes precedence over the items as preview text. Without one, the first
    // non-empty string or URL is used: for the items "", a URL and "hi", the empty string leaves
    // the text open, the URL fills it and "hi" is ignored. The first non-null image is likewise
    // kept.
    std::string text = controller->subject().value_or("");
    for (const auto& item : controller->activityItems()) {
        // The casts below point into this local any, so it has to live until the end of the loop's
        // turn. They match the exact stored type only, so an item of another type adds nothing.
        const std::any shown = previewItem(item);
        if (const auto* image = std::any_cast<std::shared_ptr<const Image>>(&shown)) {
            picture = picture ? picture : *image;
        } else if (const auto* words = std::any_cast<std::string>(&shown)) {
            text = text.empty() ? *words : text;
        } else if (const auto* url = std::any_cast<sys::URL>(&shown)) {
            text = text.empty() ? url->absoluteString() : text;
        }
    }
    thumbnail_ = make<ImageView>(picture);
    thumbnail_->setContentMode(ContentMode::scaleAspectFill);
    thumbnail_->setClipsToBounds(true);
    thumbnail_->layer()->setCornerRadius(8);
    thumbnail_->setBackgroundColor(sheetstyle::hairlineColor());
    // layoutSubviews() reads this flag to decide whether the text starts beside the picture or at
    // the card's inset.
    thumbnail_->setHidden(!picture);
    card_->addSubview(thumbnail_);
    text_ = make<Label>();
    text_->setText(text);
    text_->setFont(Font::systemFont(15, FontWeight::semibold));
    text_->setTextColor(sheetstyle::labelColor());
    text_->setNumberOfLines(2);
    card_->addSubview(text_);
    previewLine_ = makeLine();
    card_->addSubview(previewLine_);
    rowLine_ = makeLine();
    card_->addSubview(rowLine_);

    for (const std::string& type : controller->availableActivityTypes()) {
        const Appearance look = appearanceOf(type);
        auto button = makeChoice(look);
        button->addAction(
            [weak = controller_, type](Control&) {
                if (auto sheet = weak.lock()) {
                    sheet->complete(type, true);
                }
            },
            touchUpInside);
        card_->addSubview(button);
        (look.action ? actions_ : targets_).push_back(Choice{type, button});
    }
    // The line divides the two rows, so it shows only when both have a choice.
    rowLine_->setHidden(targets_.empty() || actions_.empty());

    cancelLine_ = makeLine();
    card_->addSubview(cancelLine_);
    cancelButton_ = make<Button>(ButtonType::system);
    cancelButton_->setTitle("Cancel", normalState);
    cancelButton_->setTitleColor(Color::sRGB(0, 0.48, 1, 1), normalState);
    cancelButton_->titleLabel()->setFont(Font::systemFont(20, FontWeight::semibold));
    cancelButton_->addAction(
        [weak = controller_](Control&) {
            if (auto sheet = weak.lock()) {
                // Without an activity and with completed false, complete() skips the recorder and
                // only dismisses and reports.
                sheet->complete(std::nullopt, false);
            }
        },
        touchUpInside);
    card_->addSubview(cancelButton_);
    setNeedsLayout();
}

double ActivitySheetView::layOutRow(const std::vector<Choice>& row, double y, double width) {
    // An empty row takes no height, so the caller's y stays put and the next row moves up.
    if (row.empty()) {
        return 0;
    }
    const double inset = 12;
    const double gap = 4;
    for (std::size_t index = 0; index < row.size(); ++index) {
        // Each choice starts 76 + 4 = 80 after the last: 12, 92, 172, 252, 332. In a card 320 wide
        // the fourth is cut at the edge and the fifth is hidden.
        const double x = inset + static_cast<double>(index) * (choiceWidth + gap);
        const std::shared_ptr<Button>& button = row[index].button;
        button->setFrame(Rect{{x, y}, {choiceWidth, choiceHeight}});
        // a row wider than the card goes on past its edge, as the platform's scrolling row does
        button->setHidden(x >= width);
        if (auto icon = button->viewWithTag(1)) {
            icon->setFrame(Rect{{(choiceWidth - iconSide) / 2, 14}, {iconSide, iconSide}});
        }
        if (auto name = button->viewWithTag(2)) {
            name->setFrame(Rect{{0, 14 + iconSide + 6}, {choiceWidth, 28}});
        }
    }
    return choiceHeight;
}

void ActivitySheetView::layoutSubviews() {
    View::layoutSubviews();
    // Layout can run before the first reload(), when no card exists yet.
    if (!card_) {
        return;
    }
    const Rect bounds = this->bounds();
    const double width = bounds.width();
    const double inset = 16;
    const bool picture = !thumbnail_->isHidden();
    thumbnail_->setFrame(
        Rect{{inset, (previewHeight - thumbnailSide) / 2}, {thumbnailSide, thumbnailSide}});
    // With a picture the text starts at 16 + 52 + 12 = 80, otherwise at 16. In a card 320 wide
    // that leaves 224 or 288 for it.
    const double textX = picture ? inset + thumbnailSide + 12 : inset;
    text_->setFrame(Rect{{textX, 0}, {width - textX - inset, previewHeight}});
    previewLine_->setFrame(Rect{{0, previewHeight}, {width, sheetstyle::hairline}});
    double y = previewHeight + sheetstyle::hairline;
    y += layOutRow(targets_, y, width);
    rowLine_->setFrame(Rect{{inset, y}, {width - inset, sheetstyle::hairline}});
    // A hidden line still gets a frame but takes up no height.
    y += rowLine_->isHidden() ? 0 : sheetstyle::hairline;
    y += layOutRow(actions_, y, width);
    y += 8;
    cancelLine_->setFrame(Rect{{0, y}, {width, sheetstyle::hairline}});
    y += sheetstyle::hairline;
    cancelButton_->setFrame(Rect{{0, y}, {width, cancelHeight}});
    // The larger of the margin and the safe area keeps Cancel clear of the home indicator while
    // the card's background runs on beneath it.
    y += cancelHeight + std::max(sheetstyle::margin, safeAreaInsets().bottom);
    // The card comes last because its height is the sum of what was stacked. With both rows that
    // is 76 + 104 + 104 + 8 + 57 = 349, plus three hairlines and the bottom space.
    card_->setFrame(Rect{{bounds.minX(), bounds.maxY() - y}, {width, y}});
}

// Searches the targets, then the actions, for an exact match. A button that layout has hidden past
// the card's edge is still found.
std::shared_ptr<Button> ActivitySheetView::buttonFor(const std::string& activityType) const {
    for (const auto* row : {&targets_, &actions_}) {
        for (const Choice& choice : *row) {
            if (choice.activityType == activityType) {
                return choice.button;
            }
        }
    }
    return nullptr;
}

} // namespace sys::ui
