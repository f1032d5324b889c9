// The pager against the local services: a problem solved by the answer service opens the pager;
// the user pages through its solutions, the related videos (with their thumbnails) and
// encyclopedia entries come from the local services, and a solution is shared as a picture that
// is read back from the shares folder.
#include "Velmora/Pager/OpenSolutionPager.hpp"
#include "Velmora/Pager/SolutionPagerRelatedContent/YouTube/YouTubePrivacyPolicyViewController.hpp"
#include "Velmora/Share/ShareManager.hpp"
#include "Velmora/Solutions/HeaderCell.hpp"
#include "Velmora/Solutions/SolutionImageSectionPresenter.hpp"
#include "system/defaults/UserDefaults.hpp"
#include "system/foundation/Unicode.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/testing/TemporaryFolder.hpp"
#include "system/ui/Screen.hpp"
#include "system/ui/Window.hpp"
#include "system/ui/graphics/ImageCodec.hpp"
#include "system/ui/graphics/PangoTextEngine.hpp"
#include "system/ui/graphics/SharedItemsFolder.hpp"
#include "system/ui/testing/TouchDriver.hpp"
#include "system/ui/testing/ViewQuery.hpp"
#include "tools/services/tests/LocalSolving.hpp"
#include "tools/services/tests/ServicesFixture.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <set>

namespace tools {
namespace {

using Kind = velmora::MarlowModel::RelatedContent;

class PagerRoadTest : public testing::ServicesTrustedProcessWideFixture {
protected:
    void SetUp() override {
        sys::ui::PangoTextEngine::install();
        sys::ui::recordSharesInFolder(shares.path());
        defaults.set(true, velmora::YouTubePrivacyPolicyViewController::storageKey());
    }

    std::vector<velmora::Solution> solve(const std::string& problem) {
        repository = testing::localSolutionsRepository(configuration(), loop);
        std::optional<std::vector<velmora::Solution>> solved;
        auto subscription = repository->solutions(problem).subscribe(
            [&](std::vector<velmora::Solution> list) { solved = std::move(list); },
            [&](const std::exception_ptr&) { solved.emplace(); });
        loop.runUntil([&] { return solved.has_value(); });
        return *solved;
    }

    velmora::SolutionPagerController::Environment environment() {
        auto environment = velmora::SolutionPagerController::Environment::live();
        environment.availableRelatedContent = [] {
            return std::vector<Kind>{Kind::youtube, Kind::wikipedia};
        };
        environment.languageCode = [] { return std::optional<std::string>("en"); };
        environment.regionCode = [] { return std::optional<std::string>("US"); };
        videoSearch = std::make_shared<velmora::YouTubeManager>(
            velmora::YouTubeManager::Settings{
                *sys::URL::fromString(configuration().baseURL("videoSearch")),
                configuration().key("videoSearchApiKey"), "app.velmora"},
            loop);
        environment.makeVideos = [this] {
            auto search = videoSearch;
            auto accepted = defaults;
            return sys::ui::make<velmora::SolutionPagerRelatedContentVideoView>(
                velmora::SolutionPagerRelatedContentVideoView::Environment{
                    [search](const std::string& query, velmora::YouTubeManager::Completion done) {
                        search->search(query, std::move(done));
                    },
                    [](velmora::EquationParser::EquationType type) {
                        return velmora::EquationParser::youtubeSearchRequest(type);
                    },
                    [accepted] {
                        return sys::ui::make<velmora::YouTubeVideoView>(
                            velmora::YouTubeVideoView::Environment{
                                [accepted] { return accepted; },
                                velmora::liveSolutionImageLoader()});
                    }});
        };
        velmora::WikipediaManager::Settings wiki;
        wiki.site = [](const std::string&) {
            return sys::URL::fromString(configuration().baseURL("encyclopedia"));
        };
        wiki.languageCode = [] { return std::optional<std::string>("en"); };
        wiki.maximumCount = [] { return std::int64_t{5}; };
        encyclopedia = std::make_shared<velmora::WikipediaManager>(wiki, loop);
        environment.makeWiki = [this] {
            auto search = encyclopedia;
            return sys::ui::make<velmora::SolutionPagerRelatedContentWikiView>(
                [search](const std::string& text, velmora::WikipediaManager::Completion done) {
                    search->search(text, std::move(done));
                });
        };
        environment.steps = [this](const velmora::Solution& solution) {
            return repository->steps(solution.queryText, solution.id,
                                     solution.stepsId.value_or(""));
        };
        environment.shareManager = []() -> velmora::OrmelShareManager& {
            return velmora::ShareManager::shared().solutionShareManager;
        };
        return environment;
    }

    bool waitFor(const std::function<bool()>& condition) {
        return sys::ui::testing::pumpUntil(
            [&] {
                window->layoutIfNeeded();
                return condition();
            },
            std::chrono::seconds(60));
    }

    sys::TestMainLoop loop;
    sys::testing::TemporaryFolder shares{"pager-road-shares"};
    sys::UserDefaults defaults = sys::UserDefaults::inMemory();
    std::shared_ptr<velmora::SolutionsRepository> repository;
    std::shared_ptr<velmora::YouTubeManager> videoSearch;
    std::shared_ptr<velmora::WikipediaManager> encyclopedia;
    std::shared_ptr<sys::ui::Window> window =
        sys::ui::make<sys::ui::Window>(sys::ui::Rect{{0, 0}, {390, 844}});
};

TEST_F(PagerRoadTest, SolvedProblemPagesRelatedContentAndSharesAPicture) {
    const std::string problem = "x^2-5x+6";
    auto solutions = solve(problem);
    ASSERT_GE(solutions.size(), 2u) << "the answer service gives several solutions";

    auto pager = velmora::makeSolutionPager(
        velmora::SolutionPagerRequest{false, problem, problem, solutions}, environment());
    window->setRootViewController(sys::ui::make<sys::ui::ViewController>());
    window->makeKeyAndVisible();
    pager->setModalPresentationStyle(sys::ui::ModalPresentationStyle::fullScreen);
    window->rootViewController()->present(pager, false);
    loop.runUntilIdle();
    window->layoutIfNeeded();
    EXPECT_EQ(pager->pageControl->numberOfPages(), static_cast<long>(solutions.size()));

    // Related content: videos with thumbnails from the video service, encyclopedia entries.
    auto videos = pager->relatedVideoContentView;
    auto wiki = pager->wikipediaView;
    ASSERT_FALSE(videos->isHidden());
    ASSERT_FALSE(wiki->isHidden());
    ASSERT_TRUE(waitFor([&] {
        return !videos->items.empty() && !wiki->items.empty() && !videos->pages.empty() &&
               videos->pages.front()->imageView->image();
    })) << "the related blocks did not load from the local services";
    ASSERT_TRUE(videos->pages.front()->item);
    EXPECT_EQ(videos->pages.front()->text->text(), videos->items.front().title);
    EXPECT_FALSE(wiki->items.front().title.empty());
    EXPECT_EQ(wiki->pages.front()->titleLabel->attributedText()->string(),
              wiki->items.front().title);

    // Page through the solutions with a finger.
    auto& pagesScroll = *pager->pages->pageScrollView->pageScrollView;
    ASSERT_TRUE(sys::ui::testing::pan(pagesScroll, {-250, 0}));
    loop.advance(std::chrono::seconds(1));
    window->layoutIfNeeded();
    EXPECT_EQ(pager->pageControl->currentPage(), 1);
    ASSERT_TRUE(sys::ui::testing::pan(pagesScroll, {250, 0}));
    loop.advance(std::chrono::seconds(1));
    window->layoutIfNeeded();
    EXPECT_EQ(pager->pageControl->currentPage(), 0);

    // Share the first solution from its header.
    auto firstPage = pager->pages->orderedViewControllers.front()->view();
    auto share = sys::ui::testing::findView(firstPage, velmora::HeaderCell::shareIdentifier);
    ASSERT_TRUE(share);
    ASSERT_TRUE(sys::ui::testing::tap(*share));
    loop.advance(std::chrono::milliseconds(100));
    auto sheet = velmora::ShareManager::shared().solutionShareManager.activityController();
    ASSERT_TRUE(sheet);
    sheet->complete(sys::ui::ActivityType::message, true);
    loop.advance(std::chrono::seconds(1));
    EXPECT_FALSE(pager->isSharing());

    std::filesystem::path shared;
    for (const auto& entry : std::filesystem::directory_iterator(shares.path())) {
        shared = entry.path();
    }
    ASSERT_FALSE(shared.empty());
    std::ifstream png(shared / "image-1.png", std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(png)), {});
    const auto picture = sys::ui::ImageCodec::decode(bytes);
    const auto card = pager->shareView->bounds().size;
    const double scale = sys::ui::Screen::main().scale();
    EXPECT_EQ(picture.size(), (sys::ui::Size{card.width * scale, card.height * scale}));
    std::set<std::uint32_t> colours;
    const auto pixels = picture.pixels();
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4 * 97) {
        colours.insert(pixels[i] << 16 | pixels[i + 1] << 8 | pixels[i + 2]);
    }
    EXPECT_GT(colours.size(), 3u) << "the shared picture is not blank";
    EXPECT_EQ(pager->shareView->solutionTitleTxt->text(),
              sys::unicode::uppercased(solutions.front().title));

    // The function's plot page downloaded its picture from the answer service.
    std::shared_ptr<velmora::SolutionImageSectionPresenter> plot;
    for (const auto& page : pager->pages->orderedViewControllers) {
        if (!page->adapter || !page->adapter->items) {
            continue;
        }
        for (const auto& section : *page->adapter->items) {
            if (auto image =
                    std::dynamic_pointer_cast<velmora::SolutionImageSectionPresenter>(section)) {
                plot = image;
            }
        }
    }
    ASSERT_TRUE(plot) << "the function of one variable has a plot page";
    EXPECT_EQ(plot->title(), "Plot");
    ASSERT_TRUE(waitFor([&] {
        return plot->imageEntity()->image || plot->imageEntity()->loadingFailed;
    })) << "the plot's picture did not come";
    ASSERT_TRUE(plot->imageEntity()->image) << "the plot's picture failed to load";
    EXPECT_EQ(plot->imageEntity()->image->size(), (sys::ui::Size{720, 480}));
}

} // namespace
} // namespace tools
