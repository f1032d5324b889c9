// The pager against the local services: a problem solved by the answer service opens the pager;
// the user pages through its solutions, the related videos (with their thumbnails) and
// encyclopedia entries come from the local services, and a solution is shared as a picture that
// is read back from the shares folder.
#include "Velmora/Pager/OpenSolutionPager.hpp"
#include "Velmora/Pager/SolutionPagerRelatedContent/YouTube/YouTubePrivacyPolicyViewController.hpp"
#include "Velmora/Share/ShareManager.hpp"
#include "Velmora/Solutions/HeaderCell.hpp"
#include "Velmora/Solutions/SeeStepsButtonCell.hpp"
#include "Velmora/Solutions/SolutionImageSectionPresenter.hpp"
#include "Velmora/Solutions/SolutionWithStepsSectionPresenter.hpp"
#include "Velmora/Solutions/WolframStepsContentView.hpp"
#include "system/defaults/UserDefaults.hpp"
#include "system/foundation/Unicode.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/testing/TemporaryFolder.hpp"
#include "system/ui/Screen.hpp"
#include "system/ui/Window.hpp"
#include "system/ui/graphics/ImageCodec.hpp"
#include "system/ui/graphics/PangoTextEngine.hpp"
#include "system/ui/graphics/SharedItemsFolder.hpp"
#include "system/ui/testing/PictureCheck.hpp"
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

// The helpers are meant to be used in order: solve() fills `repository`, present() builds the
// pager with environment(), whose steps go through that repository, and waitFor() then turns the
// loop until content has arrived. The managers are members so that a test's pager and the fixture
// hold the same ones.
class PagerRoadTest : public testing::ServicesTrustedProcessWideFixture {
protected:
    void SetUp() override {
        sys::ui::PangoTextEngine::install();
        sys::ui::recordSharesInFolder(shares.path());
        // Stored before a pager exists, because the video views made in environment() read these
        // defaults for the privacy policy's answer.
        defaults.set(true, velmora::YouTubePrivacyPolicyViewController::storageKey());
    }

    std::vector<velmora::Solution> solve(const std::string& problem) {
        repository = testing::localSolutionsRepository(configuration(), loop);
        std::optional<std::vector<velmora::Solution>> solved;
        // The subscription is held in a local so that it lasts until the wait below is over. An
        // error gives an empty list rather than no value; otherwise the loop would go on waiting
        // for an answer that cannot come. Callers therefore check the size first.
        auto subscription = repository->solutions(problem).subscribe(
            [&](std::vector<velmora::Solution> list) { solved = std::move(list); },
            [&](const std::exception_ptr&) { solved.emplace(); });
        loop.runUntil([&] { return solved.has_value(); });
        return *solved;
    }

    velmora::SolutionPagerController::Environment environment() {
        // Begins with the live environment and replaces the parts that would reach public services
        // or depend on the machine's language and region.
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
            // The pointer and the defaults are copied into locals so that the inner lambdas hold
            // them by themselves and need no `this` once the view is made.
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
        // The language is ignored: whichever is asked for, the local encyclopedia answers.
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
        // Uses the repository that solve() made, so a problem must be solved before steps are
        // asked for. A solution without a steps ID passes an empty string.
        environment.steps = [this](const velmora::Solution& solution) {
            return repository->steps(solution.queryText, solution.id,
                                     solution.stepsId.value_or(""));
        };
        // The process-wide share manager, so that the tests can find the open share sheet through
        // the same object.
        environment.shareManager = []() -> velmora::OrmelShareManager& {
            return velmora::ShareManager::shared().solutionShareManager;
        };
        return environment;
    }

    // The pager of `solutions` shown full screen in the window.
    std::shared_ptr<velmora::SolutionPagerController>
    present(const std::string& problem, const std::vector<velmora::Solution>& solutions) {
        auto pager = velmora::makeSolutionPager(
            velmora::SolutionPagerRequest{false, problem, problem, solutions}, environment());
        // A pager shown full screen needs a controller to present it, so an empty one becomes the
        // root first. The loop and the layout then run once, so that the views have their sizes
        // before a test touches them.
        window->setRootViewController(sys::ui::make<sys::ui::ViewController>());
        window->makeKeyAndVisible();
        pager->setModalPresentationStyle(sys::ui::ModalPresentationStyle::fullScreen);
        window->rootViewController()->present(pager, false);
        loop.runUntilIdle();
        window->layoutIfNeeded();
        return pager;
    }

    // Checks the window's picture at the phone's 3x, saved into VELMORA_SCREENSHOT_DIR when that
    // names a folder.
    void picture(const std::string& name) {
        // takePicture gives back a list of faults, and an empty list is a pass; the faults are
        // printed with the picture's name.
        const auto faults = sys::ui::testing::takePicture(*window, name);
        EXPECT_TRUE(faults.empty()) << name << ": " << ::testing::PrintToString(faults);
    }

    bool waitFor(const std::function<bool()>& condition) {
        // The layout runs before each check because conditions look for views and pages that may
        // appear only once new content is laid out. The limit of 60 seconds leaves room for real
        // replies from the services.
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
    // Paging needs a second page to go to, so fewer than two solutions would make the swipes below
    // meaningless.
    ASSERT_GE(solutions.size(), 2u) << "the answer service gives several solutions";

    auto pager = present(problem, solutions);
    EXPECT_EQ(pager->pageControl->numberOfPages(), static_cast<long>(solutions.size()));

    // Related content: videos with thumbnails from the video service, encyclopedia entries.
    auto videos = pager->relatedVideoContentView;
    auto wiki = pager->wikipediaView;
    ASSERT_FALSE(videos->isHidden());
    ASSERT_FALSE(wiki->isHidden());
    // The order of the conditions matters: front() may only be called once the list is known to
    // hold something, and the thumbnail is the last to come, since it is loaded after the search
    // has answered.
    ASSERT_TRUE(waitFor([&] {
        return !videos->items.empty() && !wiki->items.empty() && !videos->pages.empty() &&
               videos->pages.front()->imageView->image();
    })) << "the related blocks did not load from the local services";
    ASSERT_TRUE(videos->pages.front()->item);
    // The first page must show the first item, so the blocks keep the order of the service's
    // replies.
    EXPECT_EQ(videos->pages.front()->text->text(), videos->items.front().title);
    EXPECT_FALSE(wiki->items.front().title.empty());
    EXPECT_EQ(wiki->pages.front()->titleLabel->attributedText()->string(),
              wiki->items.front().title);

    // Page through the solutions with a finger.
    auto& pagesScroll = *pager->pages->pageScrollView->pageScrollView;
    // The window is 390 wide, so a drag of 250 covers about 0.64 of a page, more than half, and
    // the scroll view goes on to the next page. The second on the loop's clock lets that movement
    // end before the page number is read.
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
    // The share sheet comes up after the tap, so the loop's clock is moved on before the sheet is
    // looked for.
    loop.advance(std::chrono::milliseconds(100));
    auto sheet = velmora::ShareManager::shared().solutionShareManager.activityController();
    ASSERT_TRUE(sheet);
    // Stands in for the person picking the messages app and finishing. The share ends only after
    // this, so isSharing() and the shares folder are checked later.
    sheet->complete(sys::ui::ActivityType::message, true);
    loop.advance(std::chrono::seconds(1));
    EXPECT_FALSE(pager->isSharing());

    std::filesystem::path shared;
    // The folder belongs to this test and one share was made, so the loop finds that share's
    // entry; with several it would keep whichever came last.
    for (const auto& entry : std::filesystem::directory_iterator(shares.path())) {
        shared = entry.path();
    }
    ASSERT_FALSE(shared.empty());
    std::ifstream png(shared / "image-1.png", std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(png)), {});
    const auto picture = sys::ui::ImageCodec::decode(bytes);
    const auto card = pager->shareView->bounds().size;
    const double scale = sys::ui::Screen::main().scale();
    // The file is measured in pixels and the card in points, so the two differ by the screen's
    // scale: at 3, a card of 358 by 200 gives 1074 by 600.
    EXPECT_EQ(picture.size(), (sys::ui::Size{card.width * scale, card.height * scale}));
    std::set<std::uint32_t> colours;
    const auto pixels = picture.pixels();
    // A pixel takes 4 bytes, so the step of 4 * 97 looks at one pixel in 97, always at the start
    // of a pixel. The three bytes are packed into one number for the set, so 255, 128, 0 becomes
    // 0xFF8000; the fourth byte is left out. The condition i + 3 keeps the last read inside the
    // buffer.
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4 * 97) {
        colours.insert(pixels[i] << 16 | pixels[i + 1] << 8 | pixels[i + 2]);
    }
    EXPECT_GT(colours.size(), 3u) << "the shared picture is not blank";
    EXPECT_EQ(pager->shareView->solutionTitleTxt->text(),
              sys::unicode::uppercased(solutions.front().title));

    // The function's plot page downloaded its picture from the answer service.
    std::shared_ptr<velmora::SolutionImageSectionPresenter> plot;
    // The plot may be on any of the pages, so the sections of all of them are searched; pages
    // whose adapter or items are not there yet are passed over.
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
    // Waiting for either outcome ends the wait as soon as the download fails, and the ASSERT after
    // it then tells a failed download from one that never ended.
    ASSERT_TRUE(waitFor([&] {
        return plot->imageEntity()->image || plot->imageEntity()->loadingFailed;
    })) << "the plot's picture did not come";
    ASSERT_TRUE(plot->imageEntity()->image) << "the plot's picture failed to load";
    EXPECT_EQ(plot->imageEntity()->image->size(), (sys::ui::Size{720, 480}));
}

using sys::ui::testing::findViewOfType;

// Whether the LaTeX holds the letter I as a word of its own, as SymPy names the imaginary unit.
bool holdsCapitalI(const std::string& latex) {
    for (std::size_t at = latex.find('I'); at != std::string::npos; at = latex.find('I', at + 1)) {
        const bool letterBefore = at > 0 && std::isalpha(static_cast<unsigned char>(latex[at - 1]));
        const bool letterAfter =
            at + 1 < latex.size() && std::isalpha(static_cast<unsigned char>(latex[at + 1]));
        if (!letterBefore && !letterAfter) {
            return true;
        }
    }
    return false;
}

// What a person reads of an equation with complex roots, from the solutions through the steps to
// the shared picture: the imaginary unit as i, steps that end at their last real step, the
// quadratic formula as a stacked fraction, and related videos of the problem's own topic.
TEST_F(PagerRoadTest, ComplexRootsStepsAndRelatedVideosReadAsAPersonExpects) {
    const std::string problem = "x^2+4=0";
    auto solutions = solve(problem);
    ASSERT_FALSE(solutions.empty());
    EXPECT_EQ(solutions.front().title, "Complex solutions");
    // The doubled backslash puts a backslash and an n into the expected text, two characters
    // rather than a line break.
    EXPECT_EQ(solutions.front().original, "x = -2 i\\nx = 2 i");
    auto pager = present(problem, solutions);

    auto videos = pager->relatedVideoContentView;
    ASSERT_TRUE(waitFor([&] {
        return !videos->items.empty() && !videos->pages.empty() &&
               videos->pages.front()->imageView->image();
    })) << "the related videos did not load";
    EXPECT_EQ(videos->items.front().title, "Factoring polynomials");
    // x^2+4=0 is a polynomial, so a video about integrals would mean that the search went out for
    // another topic.
    for (const auto& video : videos->items) {
        EXPECT_EQ(video.title.find("Integral"), std::string::npos) << video.title;
    }

    auto firstPage = pager->pages->orderedViewControllers.front()->view();
    auto answer = findViewOfType<velmora::LatexLabel>(firstPage);
    ASSERT_TRUE(answer);
    // The space before the i keeps letters inside a LaTeX command such as \sin from matching.
    // Together with the next check it wants the lower-case form present and the capital one
    // absent.
    EXPECT_NE(answer->latex().find(" i"), std::string::npos) << answer->latex();
    EXPECT_FALSE(holdsCapitalI(answer->latex())) << answer->latex();
    picture("reads-complex-solutions.png");

    // The steps, opened with a finger.
    auto seeSteps =
        sys::ui::testing::findView(firstPage, velmora::SeeStepsButtonCell::buttonIdentifier);
    ASSERT_TRUE(seeSteps);
    ASSERT_TRUE(sys::ui::testing::tap(*seeSteps));
    std::shared_ptr<velmora::WolframStepsContentView> sheet;
    // The sheet is searched for from the window, since it opens over the page and not inside it.
    // The condition also stores what it found, for use after the wait.
    ASSERT_TRUE(waitFor([&] {
        sheet = findViewOfType<velmora::WolframStepsContentView>(window);
        return sheet != nullptr;
    })) << "the steps did not open";
    auto presenter =
        std::dynamic_pointer_cast<velmora::SolutionWithStepsSectionPresenter>(sheet->presenter);
    ASSERT_TRUE(presenter);
    // The sheet can be open before its steps are there, so they are waited for separately.
    ASSERT_TRUE(waitFor([&] { return presenter->steps().has_value(); }));
    loop.advance(std::chrono::seconds(1));
    window->layoutIfNeeded();
    picture("reads-complex-steps.png");
    const auto& steps = *presenter->steps();
    // The comparison below reads the last step but one, which needs at least two steps.
    ASSERT_GE(steps.size(), 2u);
    EXPECT_FALSE(steps.back().title.empty()) << "the last step has its title";
    EXPECT_NE(steps.back().original, steps[steps.size() - 2].original)
        << "the last step does not repeat the one before it";
    bool formulaStacked = false;
    for (const auto& step : steps) {
        EXPECT_FALSE(holdsCapitalI(step.text)) << step.text;
        EXPECT_EQ(step.text.find("/("), std::string::npos)
            << "a division left inline: " << step.text;
        formulaStacked = formulaStacked || step.text.find("\\frac{-b") != std::string::npos;
    }
    EXPECT_TRUE(formulaStacked) << "the quadratic formula is a stacked fraction";
    // The space between \text and the brace is part of the text searched for, so a change in how
    // the LaTeX is spaced would fail here.
    EXPECT_NE(steps.back().text.find("\\text {or}"), std::string::npos)
        << "the word between the roots is upright: " << steps.back().text;
    ASSERT_TRUE(sheet->actionButton && sys::ui::testing::tap(*sheet->actionButton));
    // The share button is on the page underneath, so the steps have to be gone from the window
    // before it is tapped.
    ASSERT_TRUE(waitFor([&] { return !findViewOfType<velmora::WolframStepsContentView>(window); }));

    // The shared picture of the answer.
    auto share = sys::ui::testing::findView(firstPage, velmora::HeaderCell::shareIdentifier);
    ASSERT_TRUE(share && sys::ui::testing::tap(*share));
    loop.advance(std::chrono::milliseconds(100));
    auto sheetOfShares = velmora::ShareManager::shared().solutionShareManager.activityController();
    ASSERT_TRUE(sheetOfShares);
    // The card is read and pictured while the share sheet is still open; the share is completed
    // only at the end.
    const auto shared = pager->shareView->solutionTxt->latex();
    EXPECT_NE(shared.find(" i"), std::string::npos) << shared;
    EXPECT_FALSE(holdsCapitalI(shared)) << shared;
    const auto faults = sys::ui::testing::takeViewPicture(
        *pager->shareView, "reads-complex-shared.png", sys::ui::Color::white());
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
    sheetOfShares->complete(sys::ui::ActivityType::message, true);
    loop.advance(std::chrono::seconds(1));
}

// The letters of a product of variables stay maths, on the page and in the steps, while the words
// between formulas are upright text.
TEST_F(PagerRoadTest, AProductOfVariablesStaysMathsOnThePageAndInItsSteps) {
    // Solved for a, this gives 6 / (2bc) = 3 / (bc), the fraction looked for below. The space in
    // "b c" shows two variables multiplied, not one name.
    const std::string problem = "2abc=6";
    auto solutions = solve(problem);
    ASSERT_FALSE(solutions.empty());
    auto pager = present(problem, solutions);
    auto firstPage = pager->pages->orderedViewControllers.front()->view();
    auto answer = findViewOfType<velmora::LatexLabel>(firstPage);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->latex().find("\\text"), std::string::npos) << answer->latex();
    EXPECT_NE(answer->latex().find("\\frac{3}{b c}"), std::string::npos) << answer->latex();

    auto seeSteps =
        sys::ui::testing::findView(firstPage, velmora::SeeStepsButtonCell::buttonIdentifier);
    ASSERT_TRUE(seeSteps && sys::ui::testing::tap(*seeSteps));
    std::shared_ptr<velmora::SolutionWithStepsSectionPresenter> presenter;
    // Waits for the sheet and its steps together. Until the sheet is open the presenter is null
    // and the condition false, so steps() is not called on nothing.
    ASSERT_TRUE(waitFor([&] {
        auto sheet = findViewOfType<velmora::WolframStepsContentView>(window);
        presenter = sheet ? std::dynamic_pointer_cast<velmora::SolutionWithStepsSectionPresenter>(
                                sheet->presenter)
                          : nullptr;
        return presenter && presenter->steps().has_value();
    })) << "the steps did not open";
    loop.advance(std::chrono::seconds(1));
    window->layoutIfNeeded();
    picture("reads-product-steps.png");
    // Unlike the quadratic, whose last step has an upright "or" between two roots, no step here
    // may hold \text, which would mean that letters of the product were taken for a word.
    for (const auto& step : *presenter->steps()) {
        EXPECT_EQ(step.text.find("\\text"), std::string::npos) << step.text;
    }
}

} // namespace
} // namespace tools
