/*
 * Builds an article card and fills it from an `Article`. `didInit` makes the subviews once,
 * `layoutSubviews` places them by the cell's current size, and `configure` then puts in one
 * article's picture, texts and badge. Between two articles `prepareForReuse` drops the picture and
 * hides the badge, while title and teaser stay until the next `configure` overwrites them. The
 * badge depends on the article's own flag and on the replaceable `isViewed` lookup, which reads
 * the app database by default.
 */
#include "Velmora/Articles/Views/ArticleCell.hpp"

#include "Velmora/Articles/ArticlesViewed.hpp"
#include "Velmora/Database/RealmProvider.hpp"
#include "Velmora/Shared/HexColor.hpp"
#include "Velmora/Shared/LayerShadow.hpp"
#include "system/bundle/Bundle.hpp"
#include "system/objectdb/DatabaseError.hpp"
#include "system/sdk/skeleton/Skeleton.hpp"

#include <algorithm>
#include <cmath>

namespace velmora::articles {

namespace {

// The text panel: title line, gap, two teaser lines and the margins around them.
constexpr double contentPanelHeight = 16 + 21 + 8 + 40 + 16;

} // namespace

// The card needs two stacked views because `groupView` clips its content to the rounded corners,
// and that clipping would cut off a shadow on the same layer. `shadowView` has the same shape,
// casts the shadow, and is added first so that it lies underneath.
void ArticleCell::didInit() {
    CollectionViewCell::didInit();
    const auto background = colorWithHex("#edf1f6");
    groupView = sys::ui::make<sys::ui::View>();
    groupView->setBackgroundColor(background);
    groupView->layer()->setCornerRadius(cornerRadius);
    groupView->setClipsToBounds(true);
    shadowView = sys::ui::make<sys::ui::View>();
    shadowView->setBackgroundColor(background);
    shadowView->layer()->setCornerRadius(cornerRadius);
    applyShadow(*shadowView->layer(), sys::ui::Color::sRGB(0, 0, 0, 1), 0.15, 0, 4, 9, 0);
    contentView()->addSubview(shadowView);
    contentView()->addSubview(groupView);
    previewImageView = sys::ui::make<ArticleImageView>();
    previewContentView = sys::ui::make<ArticlePreviewContentView>();
    // The picture goes in before the text panel, so the panel covers the strip by which the
    // picture runs past its own bottom edge.
    groupView->addSubview(previewImageView);
    groupView->addSubview(previewContentView);

    newView = sys::ui::make<GradientBackgroundView>();
    newView->setBackgroundColor(sys::ui::Color::clear());
    newView->setUserInteractionEnabled(false);
    auto& gradient = newView->gradientLayer();
    gradient.setColors(std::vector{colorWithHex("#00f1c7"), colorWithHex("#00de96")});
    gradient.setLocations(std::vector{0.0, 1.0});
    gradient.setStartPoint({0.5, 0});
    gradient.setEndPoint({0.5, 1});
    gradient.setCornerRadius(8);
    applyShadow(gradient, colorWithHex("#000019"), 0.5, 0, 4, 9, 0);
    newLabel_ = sys::ui::make<sys::ui::Label>();
    newLabel_->setText(sys::Bundle::main().localizedString("New"));
    newLabel_->setFont(sys::ui::Font::systemFont(15, sys::ui::FontWeight::semibold));
    newLabel_->setTextColor(sys::ui::Color::white());
    newLabel_->setTextAlignment(sys::ui::TextAlignment::center);
    newView->addSubview(newLabel_);
    // Hidden until `configure` has an article to judge by.
    newView->setHidden(true);
    contentView()->addSubview(newView);

    // The list's shimmer draws over the card.
    sys::sdk::skeleton::setSkeletonable(*groupView, true);
    sys::sdk::skeleton::setSkeletonable(*this, true);
}

void ArticleCell::layoutSubviews() {
    CollectionViewCell::layoutSubviews();
    const auto size = contentView()->bounds().size;
    const sys::ui::Rect card{{0, 0}, {size.width, std::max(0.0, size.height - bottomInset)}};
    groupView->setFrame(card);
    shadowView->setFrame(card);
    // The panel gives way before the picture height can turn negative. A cell 322 high gives a
    // card of 309, a panel of 101 and a picture of 208; a cell 100 high gives a card and panel of
    // 87 and a picture of 0.
    const double panel = std::min(contentPanelHeight, card.size.height);
    previewImageView->setFrame({{0, 0}, {card.size.width, card.size.height - panel}});
    previewContentView->setFrame({{0, card.size.height - panel}, {card.size.width, panel}});
    // Rounded up so that a fractional text width is not cut short: 31.2 becomes 32, and the badge
    // is 48 wide with 8 on either side.
    const double labelWidth = std::ceil(newLabel_->intrinsicContentSize().width);
    newView->setFrame({{16, 16}, {labelWidth + 16, 26}});
    newLabel_->setFrame({{8, 4}, {labelWidth, 18}});
}

void ArticleCell::prepareForReuse() {
    CollectionViewCell::prepareForReuse();
    // Also cancels the download, so the former article's picture cannot turn up in the card of the
    // next one.
    previewImageView->clear();
    newView->setHidden(true);
}

void ArticleCell::configure(const Article& article) {
    if (article.image.isWebURL()) {
        previewImageView->loadImage(article.image);
    } else {
        // Needed even after `prepareForReuse`, since a cell can be configured again without being
        // reused and would keep the old picture.
        previewImageView->clear();
    }
    previewContentView->setTitle(article.title);
    previewContentView->setText(article.text);
    // `isViewed` is asked only for articles flagged as new, which spares the others the database
    // lookup.
    newView->setHidden(!article.isNew || isViewed(article.id));
}

bool ArticleCell::viewedInAppDatabase(std::int64_t id) {
    try {
        // Records are keyed by the id as decimal text, so article 42 is looked up as "42".
        return RealmProvider::realmOrError().object<ArticlesViewed>(std::to_string(id)).has_value();
    } catch (const sys::objectdb::DatabaseError&) {
        return false; // a database that cannot be opened records no view
    }
}

} // namespace velmora::articles
