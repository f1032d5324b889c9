// The first screen of the education tab: a grid of article cards paged from the server, with a
// shimmering placeholder while the first page loads, pull to refresh, a footer that loads the
// next page or offers a retry, a full-screen error block when nothing could be loaded, an
// English-only notice above the cards and, after the last one, a prompt to allow notifications.
#pragma once

#include "Velmora/Articles/ArticlesListPresenter.hpp"
#include "system/defaults/UserDefaults.hpp"
#include "system/foundation/NotificationCenter.hpp"
#include "system/sdk/skeleton/Skeleton.hpp"
#include "system/ui/CollectionView.hpp"
#include "system/ui/RefreshControl.hpp"
#include "system/ui/ViewController.hpp"

#include <functional>
#include <memory>

namespace velmora::articles {

class ArticlesListViewControllerDelegate {
public:
    virtual ~ArticlesListViewControllerDelegate() = default;
    virtual void openArticle(const Article& article) = 0;
};

class ArticlesListViewController : public sys::ui::ViewController,
                                   public ArticlesListPresenterView,
                                   public sys::ui::CollectionViewDataSource,
                                   public sys::ui::CollectionViewDelegate {
public:
    static constexpr double cardHeight = 322;

    /// What the screen asks of the device and the app.
    struct Environment {
        std::function<bool()> isIPad;
        /// Whether the English-only notice shows (`Articles::shouldShowEnglishOnlyNotify`).
        std::function<bool()> shouldShowEnglishOnlyNotify;
        /// Whether the card's article has a viewed record.
        std::function<bool(std::int64_t)> isViewed;
        /// Opens the main screen's side menu, when there is one.
        std::function<void()> openMenu;
        /// Where closing the notice is stored.
        sys::UserDefaults defaults;

        static Environment live();
    };

    explicit ArticlesListViewController(std::shared_ptr<ArticlesListPresenter> presenter,
                                        Environment environment = Environment::live());
    ~ArticlesListViewController() override;

    std::weak_ptr<ArticlesListViewControllerDelegate> delegate;
    std::shared_ptr<ArticlesListPresenter> presenter;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillTransitionToSize(sys::ui::Size size) override;
    bool perform(std::string_view selector, sys::ui::Object* sender) override;

    bool shouldShowFooterLoadingError() const { return shouldShowFooterLoadingError_; }
    /// Also shows the flag on the visible footer.
    void setShouldShowFooterLoadingError(bool show);
    bool notificationsEnabled() const { return notificationsEnabled_; }

    std::shared_ptr<sys::ui::CollectionView> collectionView();
    std::shared_ptr<sys::ui::View> errorView();
    std::shared_ptr<sys::ui::RefreshControl> refreshControl();

    // Actions.
    void loadArticles();
    void loadNextPageAfterError();
    void refresh();
    void closeNotification();
    void openMenu();
    void checkNotificationStatus();

    // ArticlesListPresenterView
    void showLoadingError() override;
    void reloadArticles() override;
    void showRefreshError() override;

    // CollectionViewDataSource
    long numberOfItems(sys::ui::CollectionView&, long section) override;
    std::shared_ptr<sys::ui::CollectionViewCell> cellForItem(sys::ui::CollectionView&,
                                                             const sys::ui::IndexPath&) override;
    std::shared_ptr<sys::ui::ReusableView> supplementaryView(sys::ui::CollectionView&,
                                                             const std::string& kind,
                                                             const sys::ui::IndexPath&) override;

    // CollectionViewDelegate
    void didSelectItem(sys::ui::CollectionView&, const sys::ui::IndexPath&) override;
    void willDisplay(sys::ui::CollectionView&, sys::ui::CollectionViewCell&,
                     const sys::ui::IndexPath&) override;
    std::optional<sys::ui::Size> sizeForItem(sys::ui::CollectionView&,
                                             const sys::ui::IndexPath&) override;
    std::optional<sys::ui::EdgeInsets> insetForSection(sys::ui::CollectionView&, long) override;
    std::optional<double> minimumInteritemSpacing(sys::ui::CollectionView&, long) override;
    std::optional<sys::ui::Size> referenceSizeForHeader(sys::ui::CollectionView&, long) override;
    std::optional<sys::ui::Size> referenceSizeForFooter(sys::ui::CollectionView&, long) override;

    /// The insets around the cards: top, sides and bottom.
    sys::ui::EdgeInsets contentInsets() const;

private:
    // The skeleton's grid: one section of two cards, with the real header and footer.
    struct PlaceholderCards : sys::sdk::skeleton::SkeletonCollectionDataSource {
        long numberOfItems(sys::ui::CollectionView&, long) override { return 2; }
        std::string cellIdentifier(sys::ui::CollectionView&, const sys::ui::IndexPath&) override;
        std::optional<std::string> supplementaryViewIdentifier(sys::ui::CollectionView&,
                                                               const std::string& kind,
                                                               const sys::ui::IndexPath&) override;
    };

    void applyInsets();
    void showFooterFlag(sys::ui::ReusableView& footer) const;
    void hideSkeleton();
    long loadedCount() const;

    Environment environment_;
    bool shouldShowFooterLoadingError_ = false;
    bool notificationsEnabled_ = false;
    std::shared_ptr<sys::ui::CollectionView> collectionView_;
    std::shared_ptr<sys::ui::View> errorView_;
    std::shared_ptr<sys::ui::RefreshControl> refreshControl_;
    PlaceholderCards placeholderCards_;
    // The header the notice's height is measured with, made on first use.
    std::shared_ptr<sys::ui::ReusableView> measuringHeader_;
    std::optional<sys::NotificationToken> becameActive_;
};

} // namespace velmora::articles
