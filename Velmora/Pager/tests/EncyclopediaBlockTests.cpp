// The encyclopedia block's states: loading → shown, empty or failed → retry; the last answer
// wins; an answer for a block that is gone changes nothing; cards open their article.
#include "Velmora/Pager/SolutionPagerRelatedContent/Wikipedia/SolutionPagerRelatedContentWikiView.hpp"
#include "Velmora/Pager/SolutionPagerRelatedContent/Wikipedia/WikipediaManager.hpp"
#include "Velmora/Pager/tests/RelatedContentTestSupport.hpp"
#include "system/mail/SafariViewController.hpp"
#include "system/ui/testing/TouchDriver.hpp"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace sys::ui;
using Type = EquationParser::EquationType;

// Puts one block in a window and starts its first search at once, so request 0 is already waiting
// when a test body begins. Searches stay open until a test answers them by index. `searches` is
// declared before `block` because the block's initializer takes its search function from it.
struct WikiBlock : testing::HostWindow {
    WikiBlock() {
        block->setFrame(Rect{{0, 100}, {375, 330}});
        window->rootViewController()->view()->addSubview(block);
        block->load(Type::quadraticEquation);
    }

    // Delivers the result of one search, lets the loop run what that queued and lays the window
    // out, so pages and labels can be checked straight afterwards. The bounds-checked at() throws
    // for a request that was not made.
    void answer(std::size_t request, std::optional<std::vector<WikipediaItem>> found) {
        searches.completions.at(request)(std::move(found), std::nullopt);
        loop.runUntilIdle();
        window->layoutIfNeeded();
    }

    testing::PendingSearches<WikipediaManager::Completion> searches;
    std::shared_ptr<SolutionPagerRelatedContentWikiView> block =
        make<SolutionPagerRelatedContentWikiView>(searches.search());
};

TEST(EncyclopediaBlock, StatesAfterEachKindOfAnswer) {
    struct Case {
        const char* name;
        std::optional<std::vector<WikipediaItem>> found;
        long pages;
        bool error;
    };
    // An empty list and a missing one end alike: the single card stays and shows the failure
    // panel. Only hits replace it, with one page for each.
    const std::vector<Case> cases{
        {"three hits", testing::hits(3), 3, false},
        {"no hits", std::vector<WikipediaItem>{}, 1, true},
        {"failed", std::nullopt, 1, true},
    };
    for (const auto& [name, found, pages, error] : cases) {
        WikiBlock wiki;
        ASSERT_EQ(wiki.searches.texts,
                  std::vector{EquationParser::wikiSearchRequest(Type::quadraticEquation)});
        ASSERT_EQ(wiki.block->pages.size(), 1u) << name;
        EXPECT_TRUE(isShowingSkeleton(*wiki.block->pages[0])) << "one shimmering card first";

        wiki.answer(0, found);
        EXPECT_EQ(wiki.block->numberOfPages(), pages) << name;
        EXPECT_EQ(static_cast<long>(wiki.block->pages.size()), pages) << name;
        const auto& first = wiki.block->pages[0];
        // Whether a panel exists is asked first, so the check does not reach for one on a card
        // that succeeded.
        EXPECT_EQ(first->hasErrorStateView() && !first->errorStateView()->isHidden(), error)
            << name;
        if (!error) {
            EXPECT_FALSE(isShowingSkeleton(*first)) << "fresh cards replace the placeholder";
            EXPECT_EQ(first->titleLabel->attributedText()->string(), "Quadratic equation");
            EXPECT_EQ(first->descriptionLabel->attributedText()->string(),
                      "A quadratic equation has the form a x\u00b2 + b x + c = 0 with a \u2260 0");
        }
    }
}

// The retry button has to lead back to the same query: the second search text equals the first,
// and its two hits then replace the card that was kept.
TEST(EncyclopediaBlock, RetryHidesThePanelAndSearchesTheSameTypeAgain) {
    WikiBlock wiki;
    wiki.answer(0, std::nullopt);
    auto card = wiki.block->pages[0];
    ASSERT_TRUE(sys::ui::testing::tap(*card->errorStateView()->retryButton));
    EXPECT_TRUE(card->errorStateView()->isHidden());
    ASSERT_EQ(wiki.block->pages.size(), 1u);
    EXPECT_EQ(wiki.block->pages[0], card) << "a reload keeps the cards until a search finds hits";
    ASSERT_TRUE(card->superview());
    EXPECT_EQ(card->superview()->superview(), wiki.block->pageScrollView->pageScrollView)
        << "the card sits in the pager's new page";
    wiki.window->layoutIfNeeded();
    EXPECT_TRUE(isShowingSkeleton(*wiki.block->pages[0]));
    EXPECT_EQ(wiki.searches.texts.size(), 2u);
    EXPECT_EQ(wiki.searches.texts[1], wiki.searches.texts[0]);
    wiki.answer(1, testing::hits(2));
    EXPECT_EQ(wiki.block->pages.size(), 2u);
}

// Arrival order decides, not request order. Request 1 is answered first with one hit, then the
// older request 0 with three, and three pages remain: a second load does not cancel the first.
TEST(EncyclopediaBlock, TheLastAnswerWinsAndAnswersForAGoneBlockAreDropped) {
    WikiBlock wiki;
    wiki.block->load(Type::integration);
    wiki.answer(1, testing::hits(1));
    wiki.answer(0, testing::hits(3));
    EXPECT_EQ(wiki.block->pages.size(), 3u) << "applied in arrival order";

    // Copied out so that it can still be called once the block is gone. Removing the view and
    // resetting the pointer drop the window's and the fixture's references before the late answer
    // comes.
    auto completion = wiki.searches.completions[0];
    wiki.block->removeFromSuperview();
    wiki.block.reset();
    completion(testing::hits(2), std::nullopt);
    wiki.loop.runUntilIdle(); // nothing to touch, nothing breaks
}

TEST(EncyclopediaBlock, ALoadedCardOpensItsArticleAndAPlaceholderDoesNothing) {
    // The browser loads the article: from the loopback (where nothing answers), never from the
    // public site.
    struct LoopbackSite {
        // The configured site is static, so the destructor puts it back even when a failed
        // assertion leaves the test early.
        LoopbackSite() {
            WikipediaManager::setConfiguredSite(sys::URL::fromString("http://127.0.0.1:9"));
        }
        ~LoopbackSite() { WikipediaManager::setConfiguredSite(std::nullopt); }
    } site;
    WikiBlock wiki;
    // The tap itself is delivered, hence the true result, but a card without an article presents
    // nothing.
    ASSERT_TRUE(sys::ui::testing::tap(*wiki.block->pages[0]));
    EXPECT_FALSE(wiki.window->rootViewController()->presentedViewController());

    wiki.answer(0, testing::hits(2));
    ASSERT_TRUE(sys::ui::testing::tap(*wiki.block->pages[0]));
    auto browser = std::dynamic_pointer_cast<sys::mail::SafariViewController>(
        wiki.window->rootViewController()->presentedViewController());
    ASSERT_TRUE(browser);
    // The address is the configured site, "/wiki/" and the article's title as a path component, in
    // which the space becomes %20.
    EXPECT_EQ(browser->url().absoluteString(), "http://127.0.0.1:9/wiki/Quadratic%20equation");
}

} // namespace
} // namespace velmora
