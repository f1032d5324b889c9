// The screen at the end of the solving road: the problem at the top, its solutions as pages
// with a page indicator and a hint how many more there are, and under them the related videos,
// encyclopedia entries and articles that the configuration and the device's region and language
// allow. A solution is shared from here as a rendered picture.
#pragma once

#include "Velmora/Configuration/MarlowModel.hpp"
#include "Velmora/Neighbours/ArticlesDataProvider.hpp"
#include "Velmora/Pager/SolutionPageViewController.hpp"
#include "Velmora/Pager/SolutionPagerRelatedContent/Articles/SolutionPagerRelatedContentArticles.hpp"
#include "Velmora/Pager/SolutionPagerRelatedContent/Wikipedia/SolutionPagerRelatedContentWikiView.hpp"
#include "Velmora/Pager/SolutionPagerRelatedContent/YouTube/SolutionPagerRelatedContentVideoView.hpp"
#include "Velmora/Share/OrmelShareManager.hpp"
#include "Velmora/Share/ShareSolutionView.hpp"
#include "Velmora/Solutions/LatexLabel.hpp"
#include "Velmora/Solutions/SolutionListAdapter.hpp"
#include "system/objectdb/Database.hpp"
#include "system/ui/Button.hpp"
#include "system/ui/PageControl.hpp"
#include "system/ui/ScrollView.hpp"
#include "system/ui/ViewController.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

/// The related-content container: its top corners rounded at 24.
class SolutionPagerRelatedVideoView : public sys::ui::View {
public:
    using View::View;
    void layoutSubviews() override;
};

class SolutionPagerController : public sys::ui::ViewController, public SolutionListAdapterDelegate {
public:
    static constexpr const char* backIdentifier = "SolutionPager.back";

    /// What the screen asks of the app and the device.
    struct Environment {
        std::function<std::vector<MarlowModel::RelatedContent>()> availableRelatedContent;
        std::function<std::optional<std::string>()> languageCode;
        std::function<std::optional<std::string>()> regionCode;
        std::function<std::shared_ptr<SolutionPagerRelatedContentVideoView>()> makeVideos;
        std::function<std::shared_ptr<SolutionPagerRelatedContentWikiView>()> makeWiki;
        std::function<std::shared_ptr<SolutionPagerRelatedContentArticles>()> makeArticles;
        SolutionPageViewItemController::StepsSource steps;
        /// The records database an opened article is recorded in.
        std::function<sys::objectdb::Database()> openDatabase;
        /// Opens an article's page over the screen.
        std::function<void(SolutionPagerController&, const Article&)> showArticle;
        /// The share-sheet manager worded for solutions.
        std::function<OrmelShareManager&()> shareManager;

        /// The built-in configuration, the current locale, live blocks and services.
        static Environment live();
    };

    explicit SolutionPagerController(Environment environment = Environment::live())
        : environment_(std::move(environment)) {}

    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
    void viewWillTransitionToSize(sys::ui::Size size) override;
    bool prefersStatusBarHidden() const override;

    void back();
    void handleArticlesAction(const SolutionPagerRelatedContentArticles::Action& action);

    // The page lists' requests.
    void shareSolution(const std::string& title, const SolutionImage& image,
                       const std::shared_ptr<sys::ui::View>& sender) override;
    void shareSolution(const std::string& title, const std::string& latex,
                       const std::shared_ptr<sys::ui::View>& sender) override;
    std::shared_ptr<sys::ui::View> rootView() override { return view(); }
    std::shared_ptr<sys::ui::View> bannerSpaceView() override { return bannerSpace; }

    /// Renders the share card and opens the share sheet pointing at `sender`.
    void shareRenderedView(const std::shared_ptr<sys::ui::View>& sender);
    /// True from a share's request until its sheet has closed.
    bool isSharing() const { return sharing_; }
    /// The picture of the last share.
    std::shared_ptr<const sys::ui::Image> lastSharedPicture() const { return lastPicture_; }

    // Set by the opener before the view loads.
    std::optional<std::string> input;
    std::optional<std::string> wolframInput;
    std::optional<std::vector<Solution>> solutions;
    bool fromHistory = false;

    std::shared_ptr<sys::ui::ScrollView> scrollView;
    std::shared_ptr<sys::ui::Button> backButton;
    std::shared_ptr<LatexLabel> inputTxt;
    std::shared_ptr<sys::ui::Label> pageControlLabel;
    std::shared_ptr<sys::ui::PageControl> pageControl;
    std::shared_ptr<sys::ui::View> pageViewControllerContainer;
    std::shared_ptr<SolutionPagerRelatedVideoView> relatedContentView;
    std::shared_ptr<SolutionPagerRelatedContentVideoView> relatedVideoContentView;
    std::shared_ptr<SolutionPagerRelatedContentWikiView> wikipediaView;
    std::shared_ptr<SolutionPagerRelatedContentArticles> articlesView;
    std::shared_ptr<sys::ui::View> bannerSpace;
    std::shared_ptr<ShareSolutionView> shareView;
    std::shared_ptr<SolutionPageViewController> pages;

private:
    void buildViews();
    void chooseBlocks(EquationParser::EquationType type);
    void hideRelatedContentWhenEmpty();
    /// Fills the card, renders it 100 ms later; refused while another share is under way.
    void share(std::function<void(ShareSolutionView&)> fill,
               const std::shared_ptr<sys::ui::View>& sender);

    Environment environment_;
    bool sharing_ = false;
    std::shared_ptr<const sys::ui::Image> lastPicture_;
};

} // namespace velmora
