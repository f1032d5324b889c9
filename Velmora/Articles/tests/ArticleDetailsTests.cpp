// The article page on the real web engine (tests run under a display): the subscription blocks
// hidden after each appearance and load, the action links handed over, the address policy, the
// shrinking picture and, when VELMORA_SCREENSHOT_DIR names a folder, its picture.
#include "Velmora/Articles/Controllers/ArticleDetailsViewController.hpp"
#include "system/nettesting/LoopbackServer.hpp"
#include "system/sdk/skeleton/Skeleton.hpp"
#include "system/ui/NavigationController.hpp"
#include "system/ui/Window.hpp"
#include "system/ui/graphics/DrawingContext.hpp"
#include "system/ui/graphics/ImageCodec.hpp"
#include "system/ui/graphics/PangoTextEngine.hpp"
#include "system/ui/testing/Screenshot.hpp"
#include "system/ui/testing/TouchDriver.hpp"
#include "system/ui/testing/ViewQuery.hpp"

#include <gtest/gtest.h>

namespace velmora::articles {
namespace {

using namespace sys::ui;
using namespace std::chrono_literals;
namespace skeleton = sys::sdk::skeleton;

const std::string content = R"(<html><head><style>
  body{font:16px sans-serif;margin:16px;color:#141821} .hidden{display:none}
  .tall{height:1200px}</style></head><body>
  <h1>Completing the square</h1>
  <p>Every quadratic can be written as a square plus a number.</p>
  <div id="offer" data-action="subscription">Subscribe for more</div>
  <div id="hidden" data-action="subscription" class="hidden">Already hidden</div>
  <div id="other" data-action="share">Share</div>
  <p><a id="copyright" href="action://copyright">Sources</a></p>
  <div class="tall"></div></body></html>)";

struct ArticlePage {
    sys::TestMainLoop loop;
    // The header picture: a blue card.
    sys::Data png = ImageCodec::pngData(ImageRenderer({320, 210}, 1).image([](DrawingContext& c) {
        c.fill(BezierPath::rect({{0, 0}, {320, 210}}), Color::sRGB(0.16, 0.35, 0.75, 1));
        c.fill(BezierPath::rect({{40, 40}, {240, 130}}), Color::sRGB(0.98, 0.8, 0.3, 1));
    }));
    sys::net::testing::LoopbackServer server{{
        {"GET", "/picture.png",
         [this](const auto&, auto& response) {
             response.set_content(std::string(png.begin(), png.end()), "image/png");
         }},
    }};
    std::vector<std::string> actions;
    std::shared_ptr<Window> window = make<Window>(Rect{{0, 0}, {390, 844}});
    std::shared_ptr<NavigationController> navigation =
        make<NavigationController>(make<ViewController>());
    std::shared_ptr<ArticleDetailsViewController> page;

    ArticlePage() {
        PangoTextEngine::install();
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        page = make<ArticleDetailsViewController>(
            Article(1, "Completing the square", "Every quadratic...", server.url("/picture.png"),
                    content, true),
            ArticleDetailsViewController::Environment{
                [] { return false; },
                [this](const std::string& action) { actions.push_back(action); }});
        navigation->pushViewController(page, false);
        loop.runUntilIdle();
    }
    ~ArticlePage() { window->setHidden(true); }

    bool waitFor(const std::function<bool()>& condition) {
        return sys::ui::testing::pumpUntil(condition, 60s);
    }
    // The page's answer to a script, as JSON text.
    std::string evaluate(const std::string& script) {
        std::optional<std::string> answer;
        page->webView->evaluateJavaScript(
            "JSON.stringify(" + script + ")", [&](const sys::web::ScriptResult& result) {
                const auto* value = std::get_if<sys::web::ScriptValue>(&result);
                const auto* text = value ? value->get<std::string>() : nullptr;
                answer = text ? *text : "(error)";
            });
        EXPECT_TRUE(waitFor([&] { return answer.has_value(); }));
        return answer.value_or("");
    }
    std::string classes() {
        return evaluate("['offer', 'hidden', 'other'].map(function (id) {"
                        " return document.getElementById(id).className; })");
    }
};

TEST(ArticlePage, HidesTheSubscriptionBlocksAfterLoadingAndOnEveryAppearance) {
    ArticlePage article;
    auto& page = *article.page;
    EXPECT_TRUE(skeleton::isSkeletonActive(*page.webContentWrapperView)) << "while it loads";
    EXPECT_TRUE(page.webView->isHidden());
    EXPECT_EQ(skeleton::placeholderBlocks(*page.skeletonLoadingLabel).size(), 3u);
    ASSERT_TRUE(
        article.waitFor([&] { return !skeleton::isSkeletonActive(*page.webContentWrapperView); }));
    EXPECT_FALSE(page.webView->isHidden());
    EXPECT_EQ(article.classes(), R"(["hidden","hidden",""])")
        << "hidden once, the hidden one kept, the others untouched";
    EXPECT_TRUE(article.waitFor([&] { return page.imageView->imageView->image() != nullptr; }));

    // Shown again: the script runs again.
    article.evaluate("document.getElementById('offer').className = ''");
    article.navigation->pushViewController(make<ViewController>(), false);
    article.loop.runUntilIdle();
    EXPECT_FALSE(page.webViewContentOffsetObserver) << "no observation while away";
    article.navigation->popViewController(false);
    article.loop.runUntilIdle();
    EXPECT_TRUE(page.webViewContentOffsetObserver);
    EXPECT_TRUE(article.waitFor([&] { return article.classes() == R"(["hidden","hidden",""])"; }));

    if (const char* folder = std::getenv("VELMORA_SCREENSHOT_DIR"); folder && *folder) {
        bool taken = false;
        page.webView->takeSnapshot([&](const auto&) { taken = true; });
        ASSERT_TRUE(article.waitFor([&] { return taken; }));
        article.window->layoutIfNeeded();
        sys::ui::testing::saveScreenshot(*article.window,
                                         std::filesystem::path(folder) / "article-page.png", 3);
    }
}

TEST(ArticlePage, TheBackItemTappedByAFingerPopsThePage) {
    ArticlePage article;
    const auto item = article.page->navigationItem()->leftBarButtonItem();
    ASSERT_TRUE(item);
    article.window->layoutIfNeeded();
    const auto back = sys::ui::testing::findBarButton(article.window, *item);
    ASSERT_TRUE(back) << sys::ui::testing::viewTree(*article.window);
    EXPECT_GE(back->frame().width(), 24) << "a finger's reach";
    ASSERT_TRUE(sys::ui::testing::tap(*back));
    sys::ui::testing::pump(1s);
    EXPECT_NE(article.navigation->topViewController(), article.page);
    EXPECT_EQ(article.navigation->viewControllers().size(), 1u);
}

TEST(ArticlePage, AnActionLinkIsHandedOverAndThePageStays) {
    ArticlePage article;
    auto& page = *article.page;
    ASSERT_TRUE(
        article.waitFor([&] { return !skeleton::isSkeletonActive(*page.webContentWrapperView); }));
    article.evaluate("document.getElementById('copyright').click()");
    ASSERT_TRUE(article.waitFor([&] { return !article.actions.empty(); }));
    EXPECT_EQ(article.actions, std::vector<std::string>{"copyright"});
    EXPECT_EQ(page.webView->url()->absoluteString(), "about:blank");
}

TEST(ArticlePage, FollowsOnlyActionsAndWebAddresses) {
    ArticlePage article;
    struct Case {
        std::optional<std::string> address;
        sys::web::NavigationActionPolicy policy;
        std::vector<std::string> actions;
    };
    using enum sys::web::NavigationActionPolicy;
    const Case cases[] = {
        {"action://copyright", cancel, {"copyright"}},
        {"action://share", cancel, {"share"}},
        {"https://sources.example/page", allow, {}},
        {"http://sources.example/page", allow, {}},
        {"about:blank", allow, {}},
        {"file:///etc/passwd", cancel, {}},
        {"data:text/html,hello", cancel, {}},
        {"javascript:alert(1)", cancel, {}},
        {"velmora-test://elsewhere", cancel, {}},
        {std::nullopt, cancel, {}},
    };
    for (const auto& c : cases) {
        article.actions.clear();
        std::optional<sys::web::NavigationActionPolicy> decided;
        sys::web::NavigationAction action;
        if (c.address) {
            action.url = sys::URL::fromString(*c.address);
            ASSERT_TRUE(action.url) << *c.address;
        }
        article.page->decidePolicyFor(
            *article.page->webView, action,
            [&](sys::web::NavigationActionPolicy policy) { decided = policy; });
        EXPECT_EQ(decided, c.policy) << c.address.value_or("(none)");
        EXPECT_EQ(article.actions, c.actions) << c.address.value_or("(none)");
    }
}

TEST(ArticlePage, ThePictureShrinksAsTheContentScrollsUp) {
    ArticlePage article;
    auto& page = *article.page;
    ASSERT_TRUE(
        article.waitFor([&] { return !skeleton::isSkeletonActive(*page.webContentWrapperView); }));
    auto scroll = page.webView->scrollView();
    for (const auto& [offset, height] :
         {std::pair{50.0, 160.0}, {107.0, 103.0}, {300.0, 103.0}, {0.0, 210.0}, {-20.0, 210.0}}) {
        scroll->setContentOffset({0, offset});
        EXPECT_EQ(page.imageViewHeightConstraint->constant(), height) << offset;
    }
}

} // namespace
} // namespace velmora::articles
