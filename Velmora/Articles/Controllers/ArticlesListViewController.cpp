/*
 * Shows a paged list of article cards in a grid and turns the presenter's outcomes into loading,
 * content and error states. The presenter holds the loaded articles and their total; the grid asks
 * this controller for counts, sizes, cells and footers, which are worked out afresh from the
 * presenter on each reload. Reaching the last card asks for the next page, and the result comes
 * back through reloadArticles, showLoadingError or showRefreshError. Two flags, the footer error
 * and the notification permission, decide what the footer shows, so they are set before the grid
 * is reloaded. Buttons and the refresh control reach their methods by name through perform.
 */
#include "Velmora/Articles/Controllers/ArticlesListViewController.hpp"

#include "Velmora/Articles/Articles.hpp"
#include "Velmora/Articles/Views/ArticleCell.hpp"
#include "Velmora/Articles/Views/ArticlesContentErrorView.hpp"
#include "Velmora/Articles/Views/ArticlesListFooterView.hpp"
#include "Velmora/Articles/Views/ArticlesListHeaderView.hpp"
#include "Velmora/Articles/Views/ArticlesNotificationPermissionView.hpp"
#include "Velmora/Articles/Views/ViewExtensions.hpp"
#include "Velmora/Main/MainViewController.hpp"
#include "Velmora/Shared/HexColor.hpp"
#include "platform/device/QeltDevice.hpp"
#include "system/bundle/Bundle.hpp"
#include "system/notifications/NotificationCenter.hpp"
#include "system/ui/AlertController.hpp"
#include "system/ui/Application.hpp"
#include "system/ui/Device.hpp"
#include "system/ui/LayoutConstraint.hpp"
#include "system/ui/LayoutGuide.hpp"
#include "system/ui/NavigationController.hpp"

#include <algorithm>

namespace velmora::articles {

using namespace sys::ui;
namespace skeleton = sys::sdk::skeleton;

namespace {

const std::string cellIdentifier = "ArticleCell";
const std::string headerIdentifier = "ArticlesListHeaderView";
const std::string footerIdentifier = "ArticlesListFooterView";
const std::string permissionIdentifier = "ArticlesNotificationPermissionView";

// The notification settings' "authorized" status; provisional does not count.
constexpr int authorized = 2;

// The full-screen error: the block 32 points in from each side, centred 70 points above the
// middle.
class CenteredErrorBlock : public View {
public:
    explicit CenteredErrorBlock(std::shared_ptr<View> block)
        : block_(std::move(block)) {}
    void didInit() override {
        View::didInit();
        addSubview(block_);
    }
    // The block is measured at the width left by the side margins, then placed by hand. In a 390
    // by 800 area with a block 120 high, the width is 326 and the top is (800 - 120) / 2 - 70 =
    // 270. Under 64 points the width stops at 0 instead of going negative.
    void layoutSubviews() override {
        View::layoutSubviews();
        const auto size = bounds().size;
        const double width = std::max(0.0, size.width - 64);
        const double height = block_->sizeThatFits({width, size.height}).height;
        block_->setFrame({{32, (size.height - height) / 2 - 70}, {width, height}});
    }

private:
    std::shared_ptr<View> block_;
};

std::string localized(const std::string& key) {
    return sys::Bundle::main().localizedString(key);
}

} // namespace

// The values are matched to the fields of Environment by position, so reordering the fields means
// reordering this list.
ArticlesListViewController::Environment ArticlesListViewController::Environment::live() {
    return Environment{
        [] { return qelt::QeltDevice::current().isIPad(); },
        [] { return Articles::shouldShowEnglishOnlyNotify(); },
        ArticleCell::viewedInAppDatabase,
        [] {
            // Without a current main controller the menu tap does nothing.
            if (auto main = currentMainViewController()) {
                main->openMenu();
            }
        },
        sys::UserDefaults::standard(),
    };
}

ArticlesListViewController::ArticlesListViewController(
    std::shared_ptr<ArticlesListPresenter> presenter, Environment environment)
    : presenter(std::move(presenter))
    , environment_(std::move(environment)) {}

// The grid was given a plain pointer to this controller and may be held elsewhere, so both links
// are cut here. The field is tested directly because the collectionView() accessor would build a
// missing grid, and that needs shared_from_this(), which no longer works in a destructor.
ArticlesListViewController::~ArticlesListViewController() {
    if (collectionView_) {
        collectionView_->setDataSource(nullptr);
        collectionView_->setCollectionDelegate(nullptr);
    }
}

std::string ArticlesListViewController::PlaceholderCards::cellIdentifier(CollectionView&,
                                                                         const IndexPath&) {
    // The namespace is spelled out because inside this method the bare name means the method
    // itself, not the constant.
    return articles::cellIdentifier;
}

std::optional<std::string>
ArticlesListViewController::PlaceholderCards::supplementaryViewIdentifier(CollectionView&,
                                                                          const std::string& kind,
                                                                          const IndexPath&) {
    // Any kind other than the header gets the page footer, so the permission footer never stands
    // in as a placeholder.
    return kind == elementKindSectionHeader ? headerIdentifier : footerIdentifier;
}

void ArticlesListViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    navigationItem()->setLeftBarButtonItem(
        imageBarButtonItem("icMenuNormal", Color::black(), shared_from_this(), "openMenu"));
    if (auto navigation = navigationController()) {
        navigation->navigationBar()->setTintColor(Color::black());
        navigation->navigationBar()->setPrefersLargeTitles(true);
    }
    setTitle(localized("tabBar.education.title"));

    view()->setBackgroundColor(Color::white());
    auto grid = collectionView();
    applyInsets();
    skeleton::setSkeletonable(*grid, true);
    // The placeholder source is a member passed by address, separate from the real data source set
    // below, so the skeleton can show cards while the presenter has none.
    skeleton::setSkeletonDataSource(*grid, &placeholderCards_);
    grid->setBackgroundColor(Color::white());
    grid->setDataSource(this);
    grid->setCollectionDelegate(this);
    grid->setTranslatesAutoresizingMaskIntoConstraints(false);
    view()->addSubview(grid);
    grid->reloadData();
    // The observer captures a weak pointer, so the subscription does not keep the controller alive
    // and a late notification is ignored.
    std::weak_ptr<ArticlesListViewController> weakSelf = weakAs<ArticlesListViewController>();
    becameActive_ = sys::NotificationCenter::defaultCenter().addObserver(
        ApplicationNotification::didBecomeActive, nullptr, [weakSelf](const sys::Notification&) {
            if (auto self = weakSelf.lock()) {
                self->checkNotificationStatus();
            }
        });
    LayoutConstraint::activate({
        grid->leadingAnchor().constraint(view()->leadingAnchor()),
        grid->trailingAnchor().constraint(view()->trailingAnchor()),
        grid->topAnchor().constraint(view()->safeAreaLayoutGuide()->topAnchor()),
        grid->bottomAnchor().constraint(view()->safeAreaLayoutGuide()->bottomAnchor()),
    });

    // The presenter gets its view before the first page is requested, so even an immediate answer
    // has somewhere to go.
    presenter->view = sharedAs<ArticlesListViewController>();
    loadArticles();
}

void ArticlesListViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    if (auto main = activeMainViewController()) {
        main->statusBarStyle = StatusBarStyle::darkContent;
        main->setNeedsStatusBarAppearanceUpdate();
    }
    applyInsets();
    // Reloading on each appearance runs cellForItem again, which lets the cards pick up a viewed
    // state that changed while another page was open.
    collectionView()->reloadData();
    checkNotificationStatus();
}

void ArticlesListViewController::viewWillTransitionToSize(Size size) {
    ViewController::viewWillTransitionToSize(size);
    applyInsets();
    std::weak_ptr<ArticlesListViewController> weakSelf = weakAs<ArticlesListViewController>();
    // Card sizes come from the grid's bounds, which still have the old size when this is called.
    // The reload is therefore posted to a later turn of the main loop, and is dropped if the
    // controller is gone by then.
    sys::mainLoop().post([weakSelf] {
        if (auto self = weakSelf.lock()) {
            self->collectionView()->reloadData();
        }
    });
}

// Maps the selector strings given to addTarget and to the menu bar item onto methods. A new
// selector needs a row here: a misspelled or missing one still compiles, but falls through to the
// base class.
bool ArticlesListViewController::perform(std::string_view selector, Object* sender) {
    static const std::pair<std::string_view, void (ArticlesListViewController::*)()> actions[] = {
        {"loadArticles", &ArticlesListViewController::loadArticles},
        {"loadNextPageAfterError", &ArticlesListViewController::loadNextPageAfterError},
        {"refresh", &ArticlesListViewController::refresh},
        {"closeNotification", &ArticlesListViewController::closeNotification},
        {"openMenu", &ArticlesListViewController::openMenu},
        {"checkNotificationStatus", &ArticlesListViewController::checkNotificationStatus},
    };
    for (const auto& [name, action] : actions) {
        if (name == selector) {
            (this->*action)();
            return true;
        }
    }
    return ViewController::perform(selector, sender);
}

// Only the two landscape orientations give the wide iPad margins; any other reading, including a
// device lying flat, gets 24.
EdgeInsets ArticlesListViewController::contentInsets() const {
    if (!environment_.isIPad()) {
        return {16, 16, 206, 16};
    }
    const auto orientation = Device::current().orientation();
    const bool landscape = orientation == DeviceOrientation::landscapeLeft ||
                           orientation == DeviceOrientation::landscapeRight;
    const double side = landscape ? 155 : 24;
    return {16, side, 290, side};
}

// The top and bottom insets are the grid's content insets; the side insets are its section's,
// so the header and footer keep the grid's full width.
void ArticlesListViewController::applyInsets() {
    const auto insets = contentInsets();
    auto grid = collectionView();
    // Whether the grid rests at its top has to be read before the inset changes, since the top
    // offset depends on the inset. A grid at the top is moved to the new top; one already scrolled
    // keeps its place.
    const bool atTop = grid->contentOffset().y <= grid->minimumContentOffset().y;
    grid->setContentInset({insets.top, 0, insets.bottom, 0});
    if (atTop) {
        grid->setContentOffset(grid->minimumContentOffset());
    }
}

// Builds the grid on first use. The first call must come once a shared pointer owns the
// controller, because the refresh control made along with it uses shared_from_this().
std::shared_ptr<CollectionView> ArticlesListViewController::collectionView() {
    if (!collectionView_) {
        collectionView_ = make<CollectionView>(Rect{}, make<CollectionViewFlowLayout>());
        collectionView_->registerCellClass<ArticleCell>(cellIdentifier);
        collectionView_->registerSupplementaryClass<ArticlesListHeaderView>(
            elementKindSectionHeader, headerIdentifier);
        collectionView_->registerSupplementaryClass<ArticlesListFooterView>(
            elementKindSectionFooter, footerIdentifier);
        // Two classes are registered for the footer kind; the identifier chosen in
        // supplementaryView decides which one appears.
        collectionView_->registerSupplementaryClass<ArticlesNotificationPermissionView>(
            elementKindSectionFooter, permissionIdentifier);
        collectionView_->setRefreshControl(refreshControl());
    }
    return collectionView_;
}

std::shared_ptr<RefreshControl> ArticlesListViewController::refreshControl() {
    if (!refreshControl_) {
        refreshControl_ = make<RefreshControl>();
        refreshControl_->addTarget(shared_from_this(), "refresh", valueChanged);
    }
    return refreshControl_;
}

std::shared_ptr<View> ArticlesListViewController::errorView() {
    if (!errorView_) {
        auto block = make<ArticlesContentErrorView>(localized("articles.contentError.message"));
        block->actionButton->addTarget(shared_from_this(), "loadArticles", touchUpInside);
        errorView_ = make<CenteredErrorBlock>(block);
    }
    return errorView_;
}

// The count is signed so that it compares directly with item indexes and so that count - 1 on an
// empty list is -1 rather than a huge number.
long ArticlesListViewController::loadedCount() const {
    return static_cast<long>(presenter->articles().size());
}

// Serves both the first load and the retry button of the full-screen error. Clearing the
// background view removes that error and lets numberOfItems report cards again.
void ArticlesListViewController::loadArticles() {
    auto grid = collectionView();
    grid->setBackgroundView(nullptr);
    skeleton::showAnimatedGradientSkeleton(
        *grid, {colorWithHex("#eaeaea", 0.5), colorWithHex("#c3c3c3", 0.5)},
        {skeleton::SlideDirection::leftRight, 1.5},
        skeleton::SkeletonTransition::crossDissolve(0.25));
    presenter->loadNextPage();
}

// Switches the visible page footers to loading at once, without touching the error flag. The flag
// stays set until the presenter reports back, so willDisplay starts no second request in the
// meantime.
void ArticlesListViewController::loadNextPageAfterError() {
    for (const auto& path :
         collectionView()->indexPathsForVisibleSupplementaryElements(elementKindSectionFooter)) {
        // The visible footer may be the permission view, for which the cast gives null and nothing
        // is changed.
        auto footer = std::dynamic_pointer_cast<ArticlesListFooterView>(
            collectionView()->supplementaryView(elementKindSectionFooter, path));
        if (footer) {
            footer->setState(ArticlesListFooterView::State::loading);
        }
    }
    presenter->loadNextPage();
}

void ArticlesListViewController::refresh() {
    presenter->refresh();
}

// The setting is stored before the reload, because the reload makes referenceSizeForHeader ask
// again whether the notice should show.
void ArticlesListViewController::closeNotification() {
    environment_.defaults.set(false, Articles::englishOnlyNotifyKey);
    environment_.defaults.synchronize();
    collectionView()->reloadData();
}

void ArticlesListViewController::openMenu() {
    // Calling an empty std::function throws, so an environment without a menu action is skipped.
    if (environment_.openMenu) {
        environment_.openMenu();
    }
}

void ArticlesListViewController::checkNotificationStatus() {
    std::weak_ptr<ArticlesListViewController> weakSelf = weakAs<ArticlesListViewController>();
    sys::notifications::NotificationCenter::current().getNotificationSettings(
        [weakSelf](sys::notifications::NotificationSettings settings) {
            const bool enabled = settings.authorizationStatus == authorized;
            // The answer is carried over to the main loop, where the flag is compared and written.
            // The grid reloads only when the value differs, as this check runs on each appearance
            // and activation.
            sys::mainLoop().post([weakSelf, enabled] {
                auto self = weakSelf.lock();
                if (self && self->notificationsEnabled_ != enabled) {
                    self->notificationsEnabled_ = enabled;
                    self->collectionView()->reloadData();
                }
            });
        });
}

// Stores the flag for footers made later and also updates those on screen, which would otherwise
// keep their old state until the next reload.
void ArticlesListViewController::setShouldShowFooterLoadingError(bool show) {
    shouldShowFooterLoadingError_ = show;
    auto grid = collectionView();
    for (const auto& path :
         grid->indexPathsForVisibleSupplementaryElements(elementKindSectionFooter)) {
        if (auto footer = grid->supplementaryView(elementKindSectionFooter, path)) {
            showFooterFlag(*footer);
        }
    }
}

void ArticlesListViewController::showFooterFlag(ReusableView& footer) const {
    if (auto* pageFooter = dynamic_cast<ArticlesListFooterView*>(&footer)) {
        pageFooter->setState(shouldShowFooterLoadingError_
                                 ? ArticlesListFooterView::State::error
                                 : ArticlesListFooterView::State::loading);
    }
}

void ArticlesListViewController::hideSkeleton() {
    auto grid = collectionView();
    skeleton::stopSkeletonAnimation(*grid);
    skeleton::hideSkeleton(*grid, true, skeleton::SkeletonTransition::crossDissolve(0.25));
}

void ArticlesListViewController::reloadArticles() {
    refreshControl()->endRefreshing();
    hideSkeleton();
    collectionView()->setBackgroundView(nullptr);
    // The flag is cleared before the reload so that footer sizes are computed without it and the
    // last card can trigger loading again.
    setShouldShowFooterLoadingError(false);
    collectionView()->reloadData();
}

// The place of the error depends on what is loaded: with 20 articles they stay and the footer
// shows it, with none the full-screen block does. The background view is set before the reload
// because numberOfItems reads it.
void ArticlesListViewController::showLoadingError() {
    refreshControl()->endRefreshing();
    hideSkeleton();
    setShouldShowFooterLoadingError(loadedCount() > 0);
    collectionView()->setBackgroundView(shouldShowFooterLoadingError_ ? nullptr : errorView());
    collectionView()->reloadData();
}

// Leaves the loaded articles and the footer as they are. The alert is presented right away, while
// the refresh spinner is stopped 200 milliseconds later, followed by an immediate layout pass.
void ArticlesListViewController::showRefreshError() {
    std::weak_ptr<ArticlesListViewController> weakSelf = weakAs<ArticlesListViewController>();
    sys::mainLoop().postAfter(std::chrono::milliseconds(200), [weakSelf] {
        if (auto self = weakSelf.lock()) {
            self->refreshControl()->endRefreshing();
            self->view()->layoutIfNeeded();
        }
    });
    auto alert = make<AlertController>(localized("Something went wrong"), std::nullopt,
                                       AlertControllerStyle::alert);
    alert->addAction(make<AlertAction>(localized("OK"), AlertActionStyle::defaultStyle));
    present(alert, true);
}

long ArticlesListViewController::numberOfItems(CollectionView& grid, long) {
    // A background view means the full-screen error is up, so no cards are reported that could
    // cover it.
    return grid.backgroundView() ? 0 : loadedCount();
}

std::shared_ptr<CollectionViewCell> ArticlesListViewController::cellForItem(CollectionView& grid,
                                                                            const IndexPath& path) {
    auto cell =
        std::static_pointer_cast<ArticleCell>(grid.dequeueReusableCell(cellIdentifier, path));
    cell->isViewed = environment_.isViewed;
    // at() throws when the index is out of range, so the grid has to be reloaded whenever the
    // presenter's list gets shorter.
    cell->configure(presenter->articles().at(static_cast<std::size_t>(path.item)));
    return cell;
}

std::shared_ptr<ReusableView> ArticlesListViewController::supplementaryView(CollectionView& grid,
                                                                            const std::string& kind,
                                                                            const IndexPath& path) {
    if (kind == elementKindSectionHeader) {
        auto header = std::static_pointer_cast<ArticlesListHeaderView>(
            grid.dequeueReusableSupplementaryView(kind, headerIdentifier, path));
        header->notificationView->closeButton->addTarget(shared_from_this(), "closeNotification",
                                                         touchUpInside);
        header->sideInset = contentInsets().left;
        header->setNeedsLayout();
        return header;
    }
    // This test must match the one in referenceSizeForFooter, or a footer would get the other
    // one's height. With a total of 25, 10 loaded articles give the page footer and 25 give the
    // permission view.
    if (loadedCount() == presenter->total()) {
        return grid.dequeueReusableSupplementaryView(kind, permissionIdentifier, path);
    }
    auto footer = grid.dequeueReusableSupplementaryView(kind, footerIdentifier, path);
    std::static_pointer_cast<ArticlesListFooterView>(footer)->errorView->actionButton->addTarget(
        shared_from_this(), "loadNextPageAfterError", touchUpInside);
    showFooterFlag(*footer);
    return footer;
}

// A tap counts only if the index is still within the list and the cell on screen is a real article
// card. An expired delegate is ignored.
void ArticlesListViewController::didSelectItem(CollectionView& grid, const IndexPath& path) {
    const auto& articles = presenter->articles();
    if (path.item < 0 || path.item >= static_cast<long>(articles.size())) {
        return;
    }
    if (!std::dynamic_pointer_cast<ArticleCell>(grid.cellForItem(path))) {
        return;
    }
    if (auto target = delegate.lock()) {
        target->openArticle(articles[static_cast<std::size_t>(path.item)]);
    }
}

void ArticlesListViewController::willDisplay(CollectionView&, CollectionViewCell&,
                                             const IndexPath& path) {
    const long count = loadedCount();
    // With 20 articles loaded, showing item 19 asks for the next page. After a failure the flag
    // blocks this, so a broken connection is not retried on every scroll and the footer button
    // decides.
    if (count > 0 && path.item == count - 1 && !shouldShowFooterLoadingError_) {
        presenter->loadNextPage();
    }
}

std::optional<Size> ArticlesListViewController::sizeForItem(CollectionView& grid,
                                                            const IndexPath&) {
    const auto insets = contentInsets();
    const double width = std::max(0.0, grid.bounds().size.width - insets.left - insets.right);
    // On iPad two cards and the 16 point gap fill the row: a grid 768 wide with margins of 24
    // leaves 720, so each card is (720 - 16) * 0.5 = 352. On other devices one card takes the full
    // width, 358 of 390.
    return Size{environment_.isIPad() ? (width - 16) * 0.5 : width, cardHeight};
}

std::optional<EdgeInsets> ArticlesListViewController::insetForSection(CollectionView&, long) {
    const auto insets = contentInsets();
    return EdgeInsets{0, insets.left, 0, insets.right};
}

std::optional<double> ArticlesListViewController::minimumInteritemSpacing(CollectionView&, long) {
    return 16;
}

std::optional<Size> ArticlesListViewController::referenceSizeForHeader(CollectionView& grid, long) {
    // A zero size hides the notice, also while nothing is loaded, so it does not stand alone above
    // an empty list.
    if (!environment_.shouldShowEnglishOnlyNotify() || loadedCount() == 0) {
        return Size{0, 0};
    }
    // This header is never put on screen; it is kept only to measure the height that the real one
    // needs at the grid's width.
    if (!measuringHeader_) {
        measuringHeader_ = make<ArticlesListHeaderView>();
    }
    const double width = grid.frame().size.width;
    return Size{width, measuringHeader_->sizeThatFits({width, 0}).height};
}

std::optional<Size> ArticlesListViewController::referenceSizeForFooter(CollectionView& grid, long) {
    const long count = loadedCount();
    const double width = grid.bounds().size.width;
    if (count == presenter->total()) {
        // Once everything is loaded, granted permission reduces the footer to zero height; the
        // view itself is still dequeued by supplementaryView.
        return Size{width, notificationsEnabled_ ? 0 : ArticlesNotificationPermissionView::height};
    }
    if (count > 0 && count < presenter->total()) {
        return Size{width, ArticlesListFooterView::height};
    }
    // Reached with nothing loaded but a different total, or with more articles than the total; the
    // footer then takes up space only to show an error.
    return Size{width, shouldShowFooterLoadingError_ ? ArticlesListFooterView::height : 0};
}

} // namespace velmora::articles
