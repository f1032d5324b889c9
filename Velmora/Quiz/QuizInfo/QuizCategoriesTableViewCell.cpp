/*
 * Shows the quiz categories as a sideways scrolling grid in one table row, under an introduction
 * for users without statistics. didInit() builds the views, then observe() binds the database once
 * and subscribes to changes. Each change reaches categoriesChanged(), which swaps the loading
 * skeleton for cards or reloads them. The collection view reads `categories` through the data
 * source methods, and taps leave through eventHandler. rowHeight() and layoutSubviews() share the
 * same measurements and have to stay in step.
 */
#include "Velmora/Quiz/QuizInfo/QuizCategoriesTableViewCell.hpp"

#include "Velmora/Quiz/QuizInfo/QuizCard.hpp"
#include "Velmora/Quiz/QuizLayout.hpp"
#include "Velmora/Quiz/QuizStatistic.hpp"
#include "system/bundle/Bundle.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/ui/CollectionViewFlowLayout.hpp"
#include "system/ui/Screen.hpp"

#include <algorithm>

namespace velmora {

namespace {

namespace skeleton = sys::sdk::skeleton;

/// The collection's inset at each side: the side inset less the cards' own 8.
double collectionSideInset() {
    // The layout's section inset adds the 8 again, so the first card lines up with the other rows:
    // a side inset of 16 gives 8 + 8.
    return quizSideInset() - 8;
}

} // namespace

// Ends the subscription made in observe().
QuizCategoriesTableViewCell::~QuizCategoriesTableViewCell() {
    token_.invalidate();
}

// The gaps are those between visible columns: one of 8 on a phone, three on an iPad. A phone 375
// wide gives (375 - 32 - 8) / 2 = 167.5; an iPad 768 wide in portrait gives (768 - 200 - 24) / 4 =
// 136.
sys::ui::Size QuizCategoriesTableViewCell::cardSize(double screenWidth) {
    const bool pad = isIPad();
    const double reserved = pad ? (isLandscape() ? 440 : 200) : 32;
    const double gaps = pad ? 24 : 8;
    const double columns = pad ? 4 : 2;
    return {(screenWidth - reserved - gaps) / columns, 156};
}

// One card high on an iPad, two on a phone: 156 + 8 + 156 = 320. A change to the card height or
// spacing has to be carried over here.
double QuizCategoriesTableViewCell::collectionHeight() {
    return isIPad() ? 156 : 320;
}

// Used again on reuse, because the card width depends on screen width and orientation. When
// scrolling sideways, line spacing separates columns and interitem spacing the cards within one.
void QuizCategoriesTableViewCell::applyLayout(sys::ui::CollectionViewFlowLayout& layout) {
    layout.scrollDirection = sys::ui::ScrollDirection::horizontal;
    layout.itemSize = cardSize(sys::ui::Screen::main().bounds().size.width);
    // cards of a column 8 apart, columns 8 apart, 8 at both ends
    layout.minimumInteritemSpacing = 8;
    layout.minimumLineSpacing = 8;
    layout.sectionInset = {0, 8, 0, 8};
}

void QuizCategoriesTableViewCell::didInit() {
    TableViewCell::didInit();
    styleQuizRow(*this);
    descriptionLabel = sys::ui::make<sys::ui::Label>();
    descriptionLabel->setFont(sys::ui::Font("SFProDisplay-Regular", 15));
    descriptionLabel->setTextColor(sys::ui::Color::white());
    descriptionLabel->setNumberOfLines(0);
    descriptionLabel->setText(
        sys::Bundle::main().localizedString("quizzes.categories.description"));
    descriptionView = sys::ui::make<sys::ui::View>();
    descriptionView->addSubview(descriptionLabel);
    contentView()->addSubview(descriptionView);

    auto layout = sys::ui::make<sys::ui::CollectionViewFlowLayout>();
    applyLayout(*layout);
    collectionView = sys::ui::make<sys::ui::CollectionView>(sys::ui::Rect{}, layout);
    collectionView->setCollectionDelegate(this);
    collectionView->setShowsHorizontalScrollIndicator(false);
    collectionView->registerCellClass<QuizServerCategoryCollectionViewCell>(
        QuizServerCategoryCollectionViewCell::reuseIdentifier);
    const double side = collectionSideInset();
    collectionView->setContentInset({0, side, 0, side});
    // With a left inset, the resting position is the negative inset; at 0 the row would start
    // already scrolled by that much.
    collectionView->setContentOffset({-side, 0});
    collectionView->setDataSource(this);
    collectionView->setBackgroundColor(sys::ui::Color::clear());
    // Off until categoriesChanged() knows there are more cards than fit.
    collectionView->setBounces(false);
    skeleton::setSkeletonable(*collectionView, true);
    skeleton::setSkeletonDataSource(*collectionView, &placeholders_);
    contentView()->addSubview(collectionView);
}

// Only the first call counts; later ones return at once, even with another database, so a caller
// may repeat it each time it hands out the cell.
void QuizCategoriesTableViewCell::observe(const sys::objectdb::Database& realm) {
    if (realm_) {
        return;
    }
    realm_ = realm;
    categories = realm.objects<QuizServerCategory>();
    // Decided here from whether a statistics record exists; afterwards prepareForReuse() can turn
    // it off but nothing turns it on again.
    showsDescription_ = realm.objects<QuizStatistic>().empty();
    descriptionView->setHidden(!showsDescription_);
    auto weakSelf = weakAs<QuizCategoriesTableViewCell>();
    // Changes are posted to the main loop, because the callback touches views. The weak reference
    // lets the cell go away while a job is still waiting.
    token_ = categories->observe(
        [](std::function<void()> job) { sys::currentMainLoopExecutor().post(std::move(job)); },
        [weakSelf] {
            if (auto self = weakSelf.lock()) {
                self->categoriesChanged();
            }
        });
    // Stays up until categoriesChanged() finds the first category.
    if (categories->empty()) {
        skeleton::showAnimatedSkeleton(*collectionView, skeleton::defaultSkeletonColor(),
                                       skeleton::SkeletonTransition::crossDissolve(0.25));
    }
    setNeedsLayout();
}

// An empty result is ignored, which leaves the skeleton running until there is something to show.
void QuizCategoriesTableViewCell::categoriesChanged() {
    if (!realm_ || realm_->objects<QuizServerCategory>().empty()) {
        return;
    }
    categories = realm_->objects<QuizServerCategory>();
    // Four cards fill the visible grid, two by two on a phone or four in a row on an iPad; only a
    // fifth gives something to scroll to.
    collectionView->setBounces(categories->size() > 4);
    // Reloading directly is for the case without a skeleton; otherwise the change to real cards is
    // left to hideSkeleton().
    if (skeleton::isSkeletonActive(*collectionView)) {
        skeleton::hideSkeleton(*collectionView, true,
                               skeleton::SkeletonTransition::crossDissolve(0.1));
    } else {
        collectionView->reloadData();
    }
}

// Scrolls back to the start and recomputes the card size. Database, subscription and event handler
// are kept, so observe() need not run again.
void QuizCategoriesTableViewCell::prepareForReuse() {
    TableViewCell::prepareForReuse();
    const double side = collectionSideInset();
    collectionView->setContentInset({0, side, 0, side});
    collectionView->setContentOffset({-side, 0});
    applyLayout(*collectionView->collectionViewLayout());
    collectionView->setNeedsLayout();
    // Once statistics exist the introduction goes for good, and the row becomes shorter, so its
    // height has to be asked for again.
    if (realm_ && showsDescription_ && !realm_->objects<QuizStatistic>().empty()) {
        showsDescription_ = false;
        descriptionView->setHidden(true);
    }
    setNeedsLayout();
}

// Not static, since the height depends on whether this cell shows its introduction. Text 36 high
// on a phone gives 36 + 16 + 320 = 372; without it the row is 320.
double QuizCategoriesTableViewCell::rowHeight(double width) const {
    const double inset = quizSideInset();
    const double text =
        showsDescription_
            ? descriptionLabel->sizeThatFits({std::max(0.0, width - 2 * inset), 1000}).height + 16
            : 0;
    return text + collectionHeight();
}

void QuizCategoriesTableViewCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    const auto bounds = contentView()->bounds();
    const double inset = quizSideInset();
    double top = 0;
    if (showsDescription_) {
        // The same width and limit as in rowHeight(); a difference would wrap the text otherwise
        // and cut off the cards.
        const double width = std::max(0.0, bounds.size.width - 2 * inset);
        const double height = descriptionLabel->sizeThatFits({width, 1000}).height;
        descriptionView->setFrame({{0, 0}, {bounds.size.width, height}});
        descriptionLabel->setFrame({{inset, 0}, {width, height}});
        top = height + 16;
    }
    collectionView->setFrame({{0, top}, {bounds.size.width, collectionHeight()}});
}

// Nothing before observe() has run.
long QuizCategoriesTableViewCell::numberOfItems(sys::ui::CollectionView&, long) {
    return categories ? static_cast<long>(categories->size()) : 0;
}

std::shared_ptr<sys::ui::CollectionViewCell>
QuizCategoriesTableViewCell::cellForItem(sys::ui::CollectionView& collection,
                                         const sys::ui::IndexPath& path) {
    auto cell =
        collection.dequeueReusableCell(QuizServerCategoryCollectionViewCell::reuseIdentifier, path);
    auto card = std::dynamic_pointer_cast<QuizServerCategoryCollectionViewCell>(cell);
    // The results can change before the collection reloads, so the index is checked again; a
    // negative item turns into a huge number and fails too. The cell is then returned unfilled.
    if (card && categories && static_cast<std::size_t>(path.item) < categories->size()) {
        card->configure((*categories)[static_cast<std::size_t>(path.item)]);
    }
    return cell;
}

void QuizCategoriesTableViewCell::didSelectItem(sys::ui::CollectionView& collection,
                                                const sys::ui::IndexPath& path) {
    // Cleared at once, so that no card stays selected after the tap.
    collection.deselectItem(path);
    if (eventHandler && categories && static_cast<std::size_t>(path.item) < categories->size()) {
        eventHandler(Action{(*categories)[static_cast<std::size_t>(path.item)]});
    }
}

} // namespace velmora
