/*
 * Runs the pager screen: the problem on top, its solutions side by side, and below them related
 * videos, encyclopedia and articles. Loading builds the views, adds the solution pages as a child
 * controller, and then picks the related blocks by language, region and availability. Frames are
 * computed by hand in viewWillLayoutSubviews, from top to bottom, with the solution pages'
 * measured height feeding the scrollable height. Sharing fills a card that sits behind the other
 * views, renders it a moment later and passes the picture to the share manager, with one flag
 * keeping a second share out. Services and block views come from an environment object, so they
 * can be replaced.
 */
#include "Velmora/Pager/SolutionPagerController.hpp"

#include "Velmora/Articles/ArticlesViewed.hpp"
#include "Velmora/Articles/Controllers/ArticleDetailsViewController.hpp"
#include "Velmora/Database/RealmProvider.hpp"
#include "Velmora/Pager/PagerTextStyle.hpp"
#include "Velmora/Share/ShareManager.hpp"
#include "Velmora/Shared/HexColor.hpp"
#include "Velmora/Shared/VLScreen.hpp"
#include "Velmora/Solving/EquationParser.hpp"
#include "system/bundle/Bundle.hpp"
#include "system/foundation/Locale.hpp"
#include "system/foundation/StringFormat.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/ui/Device.hpp"
#include "system/ui/NavigationController.hpp"
#include "system/ui/Screen.hpp"
#include "system/ui/graphics/ViewRenderer.hpp"

#include <algorithm>
#include <chrono>

namespace velmora {

using namespace sys::ui;

namespace {

// The articles' pager is 310 points high between the title and the margins.
constexpr double articlesHeight = 420;
// The wait between filling the share card and rendering it, during which the main loop can run.
constexpr auto shareRenderDelay = std::chrono::milliseconds(100);

bool contains(const std::vector<MarlowModel::RelatedContent>& list,
              MarlowModel::RelatedContent kind) {
    return std::find(list.begin(), list.end(), kind) != list.end();
}

} // namespace

void SolutionPagerRelatedVideoView::layoutSubviews() {
    View::layoutSubviews();
    layer()->setCornerRadius(24);
    // Only the two top corners are rounded, as the container runs down to the end of the scrolled
    // content.
    layer()->setMaskedCorners(minXMinYCorner | maxXMinYCorner);
    setClipsToBounds(true);
}

SolutionPagerController::Environment SolutionPagerController::Environment::live() {
    // The entries are matched to the environment's fields by position, so their order must follow
    // the order of declaration.
    return Environment{
        [] { return MarlowModel::availableRelatedContent(); },
        [] { return sys::Locale::current().languageCode(); },
        [] { return sys::Locale::current().regionCode(); },
        [] { return make<SolutionPagerRelatedContentVideoView>(); },
        [] { return make<SolutionPagerRelatedContentWikiView>(); },
        [] { return make<SolutionPagerRelatedContentArticles>(); },
        SolutionPageViewItemController::liveStepsSource(),
        [] { return RealmProvider::realmOrError(); },
        [](SolutionPagerController& screen, const Article& article) {
            // A screen outside a navigation controller has nowhere to push the article, and
            // nothing happens.
            if (auto navigation = screen.navigationController()) {
                navigation->pushViewController(
                    make<articles::ArticleDetailsViewController>(article), true);
            }
        },
        []() -> OrmelShareManager& { return ShareManager::shared().solutionShareManager; },
    };
}

// Creates the views and their nesting without giving them frames. It has to run before the first
// viewWillLayoutSubviews, which uses these views without checking for null. Everything but
// bannerSpace scrolls, and the three related blocks share one white container so they can be
// hidden together.
void SolutionPagerController::buildViews() {
    auto root = view();
    root->setBackgroundColor(colorWithHex("#081c2a"));
    scrollView = make<ScrollView>();
    scrollView->setShowsVerticalScrollIndicator(false);
    root->addSubview(scrollView);
    bannerSpace = make<View>();
    root->addSubview(bannerSpace);

    backButton = make<Button>(ButtonType::system);
    backButton->setAccessibilityIdentifier(backIdentifier);
    backButton->setAttributedTitle(
        styledText("\u2039", textStyle("SFProDisplay-Regular", 34, Color::white())), normalState);
    // The button is held by the screen and holds this action, so a strong pointer here would keep
    // the screen alive for good.
    std::weak_ptr<SolutionPagerController> weakSelf = weakAs<SolutionPagerController>();
    backButton->addAction(
        [weakSelf](Control&) {
            if (auto self = weakSelf.lock()) {
                self->back();
            }
        },
        touchUpInside);
    inputTxt = make<LatexLabel>();
    pageViewControllerContainer = make<View>();
    pageControl = make<PageControl>();
    pageControlLabel = make<Label>();
    pageControlLabel->setTextAlignment(TextAlignment::center);
    pageControlLabel->setTextColor(Color::white().withAlphaComponent(0.6));
    relatedContentView = make<SolutionPagerRelatedVideoView>();
    relatedContentView->setBackgroundColor(Color::white());
    relatedVideoContentView = environment_.makeVideos();
    wikipediaView = environment_.makeWiki();
    articlesView = environment_.makeArticles();
    for (const auto& block :
         std::vector<std::shared_ptr<View>>{relatedVideoContentView, wikipediaView, articlesView}) {
        relatedContentView->addSubview(block);
    }
    for (const auto& part :
         std::vector<std::shared_ptr<View>>{backButton, inputTxt, pageViewControllerContainer,
                                            pageControl, pageControlLabel, relatedContentView}) {
        scrollView->addSubview(part);
    }
}

void SolutionPagerController::viewDidLoad() {
    ViewController::viewDidLoad();
    buildViews();
    setTitle(" ");
    view()->setClipsToBounds(true);
    inputTxt->setTextAlignment(TextAlignment::left);
    inputTxt->setTextColor(Color::white().withAlphaComponent(0.9));
    inputTxt->setFontSize(24);
    inputTxt->setLatex(input.value_or(""));

    shareView = make<ShareSolutionView>(view()->frame());
    shareView->updateSize(); // off-screen from the start: it is only ever rendered
    // Index 0 puts the card behind the scroll view. It stays in the view tree, where it can be
    // laid out and rendered.
    view()->insertSubview(shareView, 0);

    pages = make<SolutionPageViewController>(environment_.steps);
    // The page controller reads its solutions when its view loads, so they are set before
    // pages->view() is first called below.
    pages->input = input;
    pages->solutions = solutions;
    pages->solutionsController = weakAs<SolutionPagerController>();

    const long count = solutions ? static_cast<long>(solutions->size()) : 0;
    pageControl->setNumberOfPages(count);
    // No solutions and one solution are treated alike: there is nothing to swipe to, so the dots
    // and the label stay hidden.
    const bool single = count < 2;
    pageControl->setHidden(single);
    pageControlLabel->setHidden(single);
    if (!single) {
        // The label counts the solutions besides the one on show: three solutions give the number
        // 2.
        const sys::FormatArgument arguments[] = {sys::FormatArgument::integer(count - 1)};
        pageControlLabel->setText(sys::formatString(
            sys::Bundle::main().localizedString("Swipe to view %d more solutions"),
            sys::Locale::current(), arguments));
    }

    addChild(pages);
    view()->layoutIfNeeded();
    // Called directly so the container has its frame even if layoutIfNeeded found nothing pending.
    // The pages' view is not loaded yet, so the container comes out at full width and height 0,
    // and the flexible mask below lets the view follow when a later pass gives it a height.
    viewWillLayoutSubviews();
    pages->view()->setFrame(pageViewControllerContainer->bounds());
    pages->view()->setAutoresizingMask(flexibleWidth | flexibleHeight);
    pageViewControllerContainer->addSubview(pages->view());
    pages->didMoveToParent(this);

    // Comes last because it lays the screen out again, now with the pages' view in place to be
    // measured. Missing input is parsed as an empty string.
    chooseBlocks(EquationParser::parse(wolframInput.value_or("")));
}

// Decides which related blocks show, then lets the visible ones load. Articles need English and
// availability; videos and encyclopedia need availability and a region other than CN. With
// language "en" and region "CN", only the articles can show. An unknown language or region counts
// as an empty string, which hides the articles in the first case and does not hide the other two
// in the second.
void SolutionPagerController::chooseBlocks(EquationParser::EquationType type) {
    const auto language = environment_.languageCode().value_or("");
    const auto region = environment_.regionCode().value_or("");
    const bool isChina = region == "CN";
    const bool isEnglish = language == "en";

    articlesView->fromHistory = fromHistory;
    relatedVideoContentView->fromHistory = fromHistory;
    wikipediaView->fromHistory = fromHistory;
    if (fromHistory && Device::current().userInterfaceIdiom() == UserInterfaceIdiom::pad) {
        for (const auto& pager :
             {articlesView->pageScrollView, relatedVideoContentView->pageScrollView,
              wikipediaView->pageScrollView}) {
            // Without a custom width, a PagerView uses its own width as the slot, so the pages
            // fill the pager.
            pager->customWidth.reset();
            pager->setNeedsLayout();
            pager->layoutIfNeeded();
        }
    }

    using Kind = MarlowModel::RelatedContent;
    articlesView->setHidden(
        !(isEnglish && contains(environment_.availableRelatedContent(), Kind::articles)));
    if (isChina) {
        relatedVideoContentView->setHidden(true);
        wikipediaView->setHidden(true);
    } else {
        relatedVideoContentView->setHidden(
            !contains(environment_.availableRelatedContent(), Kind::youtube));
        wikipediaView->setHidden(
            !contains(environment_.availableRelatedContent(), Kind::wikipedia));
    }
    // The hidden flags are settled by now, so this pass gives the visible blocks their frames
    // before they start loading.
    view()->setNeedsLayout();
    view()->layoutIfNeeded();

    std::weak_ptr<SolutionPagerController> weakSelf = weakAs<SolutionPagerController>();
    // A hidden block is never told to load, so it does no work for content that would not be seen.
    if (!relatedVideoContentView->isHidden()) {
        relatedVideoContentView->load(type);
    }
    if (!wikipediaView->isHidden()) {
        wikipediaView->load(type);
    }
    if (!articlesView->isHidden()) {
        articlesView->startLoading();
        articlesView->eventHandler =
            [weakSelf](SolutionPagerRelatedContentArticles::Action action) {
                if (auto self = weakSelf.lock()) {
                    self->handleArticlesAction(action);
                }
            };
    }
    hideRelatedContentWhenEmpty();
}

// Runs after the blocks are chosen and again when the articles block asks to be hidden, as that
// may have been the last one showing. It only ever hides the container, never shows it again. The
// layout request is made in either case, so the blocks below a hidden one move up.
void SolutionPagerController::hideRelatedContentWhenEmpty() {
    if (articlesView->isHidden() && wikipediaView->isHidden() &&
        relatedVideoContentView->isHidden()) {
        relatedContentView->setHidden(true);
    }
    view()->setNeedsLayout();
}

// Stacks the parts with a running y. With a top safe area of 47, the back button is at 51 and the
// problem at 99; a formula 20 high still gets the minimum of 30, so the pages start at 99 + 30 +
// 16 = 145. Hidden parts add nothing to y, apart from the fixed gaps.
void SolutionPagerController::viewWillLayoutSubviews() {
    ViewController::viewWillLayoutSubviews();
    auto root = view();
    const Rect bounds = root->bounds();
    const EdgeInsets safe = root->safeAreaInsets();
    bannerSpace->setFrame(Rect{{0, bounds.size.height - safe.bottom}, {bounds.size.width, 0}});
    scrollView->setFrame(Rect{{0, 0}, {bounds.size.width, bounds.size.height - safe.bottom}});
    const double width = bounds.size.width;
    double y = safe.top + 4;
    backButton->setFrame(Rect{{8, y}, {44, 44}});
    y += 48;
    const double problemHeight = std::max(inputTxt->intrinsicContentSize().height, 30.0);
    inputTxt->setFrame(Rect{{16, y}, {width - 32, problemHeight}});
    y += problemHeight + 16;
    // The pages are as tall as the tallest page's list. A list measures only the rows it shows,
    // so the pages are laid out first with the whole screen's height to show every row in.
    pageViewControllerContainer->setFrame(Rect{{0, y}, {width, bounds.size.height}});
    pageViewControllerContainer->layoutIfNeeded();
    // The page controller is null until viewDidLoad makes it, and its view is not loaded during
    // the first pass; the height is 0 in both cases.
    const double pagesHeight = pages && pages->isViewLoaded() ? pages->contentHeight() : 0;
    pageViewControllerContainer->setFrame(Rect{{0, y}, {width, pagesHeight}});
    y += pagesHeight + 8;
    if (!pageControl->isHidden()) {
        pageControl->setFrame(Rect{{0, y}, {width, 20}});
        pageControlLabel->setFrame(Rect{{16, y + 22}, {width - 32, 20}});
        // The 50 points are 20 for the dots, 2 between, 20 for the label and 8 below it.
        y += 50;
    }
    y += 8;
    double blocksHeight = 0;
    // The videos and the encyclopedia are as tall as their cards need.
    const std::pair<std::shared_ptr<View>, double> blocks[] = {
        {relatedVideoContentView, relatedVideoContentView->fittingHeight(width)},
        {wikipediaView, wikipediaView->fittingHeight(width)},
        {articlesView, articlesHeight},
    };
    // Hidden blocks are skipped, so the next one takes their place. With the videos hidden and an
    // encyclopedia 200 high, the encyclopedia is at 0, the articles at 200 and the total is 620.
    for (const auto& [block, height] : blocks) {
        if (!block->isHidden()) {
            block->setFrame(Rect{{0, blocksHeight}, {width, height}});
            blocksHeight += height;
        }
    }
    if (!relatedContentView->isHidden()) {
        // The white container reaches further down than its blocks by the bottom safe area, and
        // the scrolled height grows by the same amount.
        relatedContentView->setFrame(Rect{{0, y}, {width, blocksHeight + safe.bottom}});
        y += blocksHeight + safe.bottom;
    }
    // The content is exactly as wide as the scroll view, so the screen scrolls only vertically.
    scrollView->setContentSize(Size{width, y});
}

void SolutionPagerController::viewWillTransitionToSize(Size size) {
    ViewController::viewWillTransitionToSize(size);
    // The block exists only once buildViews has run, so this relies on the view being loaded.
    relatedVideoContentView->setNeedsLayout();
    relatedVideoContentView->layoutIfNeeded();
}

bool SolutionPagerController::prefersStatusBarHidden() const {
    return !VLScreen::current().iPhoneX_series;
}

void SolutionPagerController::back() {
    if (auto navigation = navigationController()) {
        navigation->popViewController(true);
    }
}

void SolutionPagerController::handleArticlesAction(
    const SolutionPagerRelatedContentArticles::Action& action) {
    if (std::holds_alternative<SolutionPagerRelatedContentArticles::Hide>(action)) {
        articlesView->setHidden(true);
        hideRelatedContentWhenEmpty();
        return;
    }
    // Any action other than Hide must be Open, since std::get throws on another alternative, and
    // this line is outside the try block.
    const auto& article = std::get<SolutionPagerRelatedContentArticles::Open>(action).article;
    if (environment_.showArticle) {
        environment_.showArticle(*this, article);
    }
    try {
        // Comes after the article is shown, so neither opening the database nor writing to it can
        // hold the page back with an exception.
        auto database = environment_.openDatabase();
        database.write([&] { ArticlesViewed::markViewed(article.id, database); });
    } catch (const std::exception&) {
        // The article page shows anyway; only the "viewed" mark is lost.
    }
}

// The two overloads differ only in the fill they hand to share: a picture here, a formula in the
// other. The fill runs before share returns, or not at all when a share is already under way.
void SolutionPagerController::shareSolution(const std::string& title, const SolutionImage& image,
                                            const std::shared_ptr<View>& sender) {
    share([problem = input.value_or(""), title,
           image](ShareSolutionView& card) { card.fill(problem, title, image); },
          sender);
}

void SolutionPagerController::shareSolution(const std::string& title, const std::string& latex,
                                            const std::shared_ptr<View>& sender) {
    share([problem = input.value_or(""), title,
           latex](ShareSolutionView& card) { card.fill(problem, title, latex); },
          sender);
}

void SolutionPagerController::share(std::function<void(ShareSolutionView&)> fill,
                                    const std::shared_ptr<View>& sender) {
    // One share at a time: a second request while the first is rendering or its sheet is up
    // would refill the card under the first rendering.
    if (sharing_ || !shareView) {
        return;
    }
    // From here on the flag must be cleared on every path that leaves the screen alive:
    // shareRenderedView does so when the manager reports back or when no sheet came up.
    sharing_ = true;
    fill(*shareView);
    std::weak_ptr<SolutionPagerController> weakSelf = weakAs<SolutionPagerController>();
    // The tapped view may disappear during the wait; the manager is then given a null sender. If
    // the screen itself is gone, the picture is not rendered at all.
    std::weak_ptr<View> weakSender = sender;
    sys::MainLoop::current().postAfter(shareRenderDelay, [weakSelf, weakSender] {
        if (auto self = weakSelf.lock()) {
            self->shareRenderedView(weakSender.lock());
        }
    });
}

void SolutionPagerController::shareRenderedView(const std::shared_ptr<View>& sender) {
    // Brings the freshly filled card's layout up to date, so the picture does not show the frames
    // of the previous content.
    shareView->layoutIfNeeded();
    lastPicture_ = std::make_shared<const Image>(render(*shareView, Screen::main().scale()));
    std::weak_ptr<SolutionPagerController> weakSelf = weakAs<SolutionPagerController>();
    auto& manager = environment_.shareManager();
    // The completion ignores its arguments: however the share ended, the next one may begin. It
    // holds the screen weakly, so a completion arriving after the screen is gone does nothing.
    manager.shareActivityWithImage(
        lastPicture_, *this, sender, true, std::nullopt,
        [weakSelf](bool, std::optional<std::string>, std::optional<std::string>) {
            if (auto self = weakSelf.lock()) {
                self->sharing_ = false;
            }
        });
    // Checked after the call, because the manager presents during it. Either having no activity
    // controller or the screen presenting a different one counts as not shown.
    if (!manager.activityController() ||
        presentedViewController() != manager.activityController()) {
        sharing_ = false; // the sheet could not be shown: nothing is left waiting for it
    }
}

} // namespace velmora
