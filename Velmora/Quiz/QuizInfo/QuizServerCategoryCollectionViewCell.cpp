/*
 * Builds a category card and lays it out by hand, starting as a skeleton placeholder and turning
 * into real content on the first configuration. Setup creates the subviews and their placeholder
 * looks, so it has to run before configuring or layout touches them. Configuring stores the
 * category, fills the labels, starts the icon download and then requests layout, because the label
 * heights depend on the new texts. The icon arrives later through a callback that holds the card
 * only weakly.
 */
#include "Velmora/Quiz/QuizInfo/QuizServerCategoryCollectionViewCell.hpp"

#include "Velmora/Quiz/QuizInfo/QuizCard.hpp"
#include "Velmora/Shared/HexColor.hpp"
#include "Velmora/Shared/TextStyle.hpp"
#include "system/bundle/Bundle.hpp"
#include "system/sdk/skeleton/Skeleton.hpp"
#include "system/ui/Animation.hpp"
#include "system/ui/Screen.hpp"

#include <algorithm>

namespace velmora {

namespace {

namespace skeleton = sys::sdk::skeleton;

constexpr double placeholderCaptionHeight = 16;

TextAttributesStyle text(const char* font, double size, const char* color,
                         std::optional<double> lineHeight = std::nullopt) {
    auto style = quizText(font, size, colorWithHex(color));
    style.lineHeight = lineHeight;
    return style;
}

} // namespace

void QuizServerCategoryCollectionViewCell::didInit() {
    CollectionViewCell::didInit();
    iconImageView = sys::ui::make<sys::ui::ImageView>();
    titleLabel = sys::ui::make<sys::ui::Label>();
    titleLabel->setNumberOfLines(2);
    descriptionLabel = sys::ui::make<sys::ui::Label>();
    exampleLabel = sys::ui::make<sys::ui::Label>();
    auto content = contentView();
    content->addSubview(iconImageView);
    content->addSubview(descriptionLabel);
    content->addSubview(titleLabel);
    content->addSubview(exampleLabel);
    content->layer()->setCornerRadius(12);
    content->setClipsToBounds(true);
    content->setBackgroundColor(sys::ui::Color::white());

    // The cell and its content view are marked as well as the two views that draw a placeholder,
    // so the marking runs unbroken from the cell down to the icon and the caption.
    skeleton::setSkeletonable(*this, true);
    skeleton::setSkeletonable(*content, true);
    auto& icon = skeleton::skeletonLook(*iconImageView);
    icon.isSkeletonable = true;
    icon.cornerRadius = 12;
    auto& caption = skeleton::skeletonLook(*descriptionLabel);
    caption.isSkeletonable = true;
    caption.lineCornerRadius = 8;
    caption.lineSpacing = 8;
    caption.lastLineFillPercent = 60;
    // Two lines are for the placeholder only, the second filled to 60 percent; configuring reduces
    // the caption to one line.
    descriptionLabel->setNumberOfLines(2);
}

void QuizServerCategoryCollectionViewCell::layoutSubviews() {
    CollectionViewCell::layoutSubviews();
    const auto bounds = contentView()->bounds();
    // The 32 is the 16 point margin on both sides; the clamp keeps the width from going negative
    // while the cell has no size yet.
    const double width = std::max(0.0, bounds.size.width - 32);
    iconImageView->setFrame({{16, 16}, {40, 40}});
    const double titleHeight = titleLabel->sizeThatFits({width, 1000}).height;
    titleLabel->setFrame({{16, 64}, {width, titleHeight}});
    const double exampleHeight = exampleLabel->sizeThatFits({width, 1000}).height;
    // The example is anchored to the bottom edge and the title to the top, so the caption gets
    // whatever lies between them.
    const double exampleTop = bounds.size.height - 14 - exampleHeight;
    exampleLabel->setFrame({{16, exampleTop}, {width, exampleHeight}});
    double captionHeight = descriptionLabel->sizeThatFits({width, 1000}).height;
    if (!skeletonConstraintDeleted_) {
        // Until the first configuration the caption has no text to measure, so room is kept for
        // two placeholder lines and their gap: 16 * 2 + 8 = 40 points.
        captionHeight = std::max(captionHeight, placeholderCaptionHeight * 2 + 8);
    }
    // The caption sits 3 points above the example unless the title reaches down that far; then it
    // starts 3 points below the title and loses height, down to 0. With a title ending at 100, an
    // example starting at 168 and a caption 16 high, the top is max(103, 149) = 149 and the height
    // 168 - 3 - 149 = 16.
    const double captionTop =
        std::max(titleLabel->frame().maxY() + 3, exampleTop - 3 - captionHeight);
    descriptionLabel->setFrame(
        {{16, captionTop}, {width, std::max(0.0, exampleTop - 3 - captionTop)}});
}

void QuizServerCategoryCollectionViewCell::setHighlighted(bool highlighted) {
    CollectionViewCell::setHighlighted(highlighted);
    auto weakSelf = weakAs<QuizServerCategoryCollectionViewCell>();
    // Starting from the current state lets a quick press and release reverse the fade midway
    // instead of jumping, and user interaction stays allowed so the fade does not block touches.
    sys::ui::Animation::animate(0.25, 0,
                                sys::ui::allowUserInteraction | sys::ui::beginFromCurrentState,
                                [weakSelf, highlighted] {
                                    if (auto self = weakSelf.lock()) {
                                        self->setAlpha(highlighted ? 0.5 : 1);
                                    }
                                });
}

void QuizServerCategoryCollectionViewCell::configure(const QuizServerCategory& shown) {
    category = shown;
    // Never set back to false, so a reused cell does not return to the placeholder height.
    skeletonConstraintDeleted_ = true;
    auto title = text("SFProText-Medium", 15, "#141821");
    title.kern = 0.19;
    titleLabel->setAttributedText(styledText(shown.get(QuizServerCategory::title), title));
    // The completion below does not check which category it was started for, so the earlier
    // download is cancelled first; otherwise a late picture could land on a card that already
    // shows another category.
    if (downloadTask) {
        downloadTask->cancel();
        downloadTask.reset();
    }
    const auto url = sys::URL::fromString(shown.get(QuizServerCategory::icon));
    // only web addresses are fetched; anything else leaves the icon as it is
    if (url && url->isWebURL()) {
        auto weakSelf = weakAs<QuizServerCategoryCollectionViewCell>();
        downloadTask = sys::sdk::imagedownloader::ImageDownloader::shared().retrieveImage(
            *url, sys::ui::Screen::main().scale(),
            [weakSelf](sys::sdk::imagedownloader::ImageResult result) {
                auto self = weakSelf.lock();
                // The icon changes only if the cell still exists and the result holds an image; a
                // failed download leaves the current picture in place.
                if (const auto* image = std::get_if<sys::ui::Image>(&result); self && image) {
                    self->iconImageView->setImage(std::make_shared<sys::ui::Image>(*image));
                }
            });
    }
    descriptionLabel->setNumberOfLines(1);
    const auto example = shown.get(QuizServerCategory::example);
    // A "text" example may wrap over any number of lines and has no caption. Other types show a
    // single line with a fixed line height under the "Example" caption.
    if (shown.get(QuizServerCategory::exampleType) == "text") {
        exampleLabel->setNumberOfLines(0);
        exampleLabel->setAttributedText(
            styledText(example, text("SFProText-Regular", 15, "#8f9bb3")));
        // Clears the caption that an earlier configuration with another example type may have left
        // on a reused cell.
        descriptionLabel->setAttributedText(std::nullopt);
        descriptionLabel->setText(std::nullopt);
    } else {
        exampleLabel->setNumberOfLines(1);
        exampleLabel->setAttributedText(
            styledText(example, text("SFProText-Regular", 15, "#1e2533", 17)));
        descriptionLabel->setAttributedText(
            styledText(sys::Bundle::main().localizedString("Example"),
                       text("SFProText-Regular", 13, "#8f9bb3")));
    }
    setNeedsLayout();
}

} // namespace velmora
