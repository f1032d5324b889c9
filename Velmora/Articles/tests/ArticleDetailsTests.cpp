// The article page on the real web engine (tests run under a display): the subscription blocks
// hidden after each appearance and load, the action links handed over, the address policy, the
// shrinking picture and, when VELMORA_SCREENSHOT_DIR names a folder, its picture.
#include "Velmora/Articles/Controllers/ArticleDetailsViewController.hpp"
#include "Velmora/Main/VLNavigationController.hpp"
#include "system/nettesting/LoopbackServer.hpp"
#include "system/sdk/skeleton/Skeleton.hpp"
#include "system/ui/NavigationController.hpp"
#include "system/ui/Window.hpp"
#include "system/ui/graphics/DrawingContext.hpp"
#include "system/ui/graphics/ImageCodec.hpp"
#include "system/ui/graphics/PangoTextEngine.hpp"
#include "system/ui/graphics/ViewRenderer.hpp"
#include "system/ui/testing/PictureCheck.hpp"
#include "system/ui/testing/TouchDriver.hpp"
#include "system/ui/testing/ViewQuery.hpp"

#include <algorithm>
#include <array>
#include <gtest/gtest.h>

namespace velmora::articles {
namespace {

using namespace sys::ui;
using namespace std::chrono_literals;
namespace skeleton = sys::sdk::skeleton;

// Each block serves one check: `offer` starts visible and must gain the class, `hidden` has it
// already and must not get it twice, and `other` carries a different action and must stay as it
// is. The tall block makes the text higher than the 844 point window, so the page can scroll.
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

// The header picture of most cases: a blue card.
sys::Data blueCard() {
    // Drawn at scale 1, so the bitmap has as many pixels as the drawing has points, 320 by 210.
    return ImageCodec::pngData(ImageRenderer({320, 210}, 1).image([](DrawingContext& c) {
        c.fill(BezierPath::rect({{0, 0}, {320, 210}}), Color::sRGB(0.16, 0.35, 0.75, 1));
        c.fill(BezierPath::rect({{40, 40}, {240, 130}}), Color::sRGB(0.98, 0.8, 0.3, 1));
    }));
}

// Brings up an article page in a window, with its picture served over loopback, and offers ways to
// wait for the page and to question it. The picture bytes are declared before the server whose
// handler reads them, and both outlive the page and window references, since destruction runs
// backwards. Callbacks hold `this`, so an instance must stay where it was built.
struct ArticlePage {
    sys::TestMainLoop loop;
    sys::Data png;
    sys::net::testing::LoopbackServer server{{
        {"GET", "/picture.png",
         [this](const auto&, auto& response) {
             response.set_content(std::string(png.begin(), png.end()), "image/png");
         }},
    }};
    std::vector<std::string> actions;
    std::shared_ptr<Window> window = make<Window>(Rect{{0, 0}, {390, 844}});
    // The app's navigation controller, as the education tab and the solution pager push it on.
    std::shared_ptr<NavigationController> navigation =
        make<VLNavigationController>(make<ViewController>());
    std::shared_ptr<ArticleDetailsViewController> page;

    explicit ArticlePage(const std::string& html = content, sys::Data picture = blueCard())
        : png(std::move(picture)) {
        PangoTextEngine::install();
        // The window is visible before the page is pushed, so the push counts as an appearance on
        // screen, which the page's own work depends on.
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        // The second callback of the environment collects in `actions` what the page hands over;
        // the link and policy tests read it there.
        page = make<ArticleDetailsViewController>(
            Article(1, "Completing the square", "Every quadratic...", server.url("/picture.png"),
                    html, true),
            ArticleDetailsViewController::Environment{
                [] { return false; },
                [this](const std::string& action) { actions.push_back(action); }});
        // Pushed without animation, so the page is on top at once. An idle loop does not mean that
        // the web engine has finished, which is why the tests still wait for the load themselves.
        navigation->pushViewController(page, false);
        loop.runUntilIdle();
    }
    // Members are destroyed only after this body, so the window is hidden while the loop, the
    // server and the page still exist.
    ~ArticlePage() { window->setHidden(true); }

    bool waitFor(const std::function<bool()>& condition) {
        // Returns as soon as the condition holds; the 60 seconds are only the limit after which
        // the caller gets false. The condition is tested repeatedly, so it may itself ask the
        // page.
        return sys::ui::testing::pumpUntil(condition, 60s);
    }
    // The page's answer to a script, as JSON text.
    std::string evaluate(const std::string& script) {
        // Filled by the callback while the wait below pumps the loop, which turns an asynchronous
        // question into an ordinary return value.
        std::optional<std::string> answer;
        // Stringifying gives numbers, lists and texts the same form, so one branch reads them all.
        // The script is placed inside a call and therefore has to be an expression, not a
        // statement.
        page->webView->evaluateJavaScript(
            "JSON.stringify(" + script + ")", [&](const sys::web::ScriptResult& result) {
                // Both steps can yield null: the first when the script failed, the second when its
                // value is no string. Either way the caller gets "(error)" as the answer.
                const auto* value = std::get_if<sys::web::ScriptValue>(&result);
                const auto* text = value ? value->get<std::string>() : nullptr;
                answer = text ? *text : "(error)";
            });
        EXPECT_TRUE(waitFor([&] { return answer.has_value(); }));
        return answer.value_or("");
    }
    std::string classes() {
        // Puts the three classes in one text, so a single comparison shows what was hidden and
        // what was left alone. It needs the three ids of `content`; the longer article has none of
        // them.
        return evaluate("['offer', 'hidden', 'other'].map(function (id) {"
                        " return document.getElementById(id).className; })");
    }
};

TEST(ArticlePage, HidesTheSubscriptionBlocksAfterLoadingAndOnEveryAppearance) {
    ArticlePage article;
    auto& page = *article.page;
    // Has to come before the first wait, because the placeholder goes and the web view shows once
    // loading is through.
    EXPECT_TRUE(skeleton::isSkeletonActive(*page.webContentWrapperView)) << "while it loads";
    EXPECT_TRUE(page.webView->isHidden());
    EXPECT_EQ(skeleton::placeholderBlocks(*page.skeletonLoadingLabel).size(), 3u);
    // The end of the placeholder is the sign that the page has loaded. Reading classes earlier
    // could meet a document without the blocks, so a timeout ends the test here.
    ASSERT_TRUE(
        article.waitFor([&] { return !skeleton::isSkeletonActive(*page.webContentWrapperView); }));
    EXPECT_FALSE(page.webView->isHidden());
    EXPECT_EQ(article.classes(), R"(["hidden","hidden",""])")
        << "hidden once, the hidden one kept, the others untouched";
    // The picture comes by a request of its own, which may finish before or after the text, so it
    // gets its own wait.
    EXPECT_TRUE(article.waitFor([&] { return page.imageView->imageView->image() != nullptr; }));

    // Shown again: the script runs again.
    article.evaluate("document.getElementById('offer').className = ''");
    // The offer has just been made visible by hand. Covering the page and then popping back gives
    // it a second appearance, after which the class must be there again.
    article.navigation->pushViewController(make<ViewController>(), false);
    article.loop.runUntilIdle();
    EXPECT_FALSE(page.webViewContentOffsetObserver) << "no observation while away";
    article.navigation->popViewController(false);
    article.loop.runUntilIdle();
    // The observation belongs to the time on screen: it was dropped when the page was covered and
    // has to be set up anew on return.
    EXPECT_TRUE(page.webViewContentOffsetObserver);
    // The script's effect comes some time after the appearance, so the classes are asked for again
    // until they match instead of being compared once.
    EXPECT_TRUE(article.waitFor([&] { return article.classes() == R"(["hidden","hidden",""])"; }));
}

// An article as the service writes them: a title, paragraphs, a worked example and its
// sources; the block for subscribers is hidden.
const std::string fullArticle = R"(<html><head><style>
  body{font:17px/1.45 sans-serif;margin:24px 16px;color:#141821} .hidden{display:none}
  h1{font-size:28px;line-height:1.2;margin:0 0 12px} h2{font-size:20px;margin:20px 0 8px}
  p{margin:0 0 12px} .step{background:#edf1f6;border-radius:12px;padding:12px 16px}
  .source{color:#8f9bb3;font-size:14px}</style></head><body>
  <h1>Completing the square</h1>
  <p>Every quadratic can be written as a square plus a number. Once it is, the solutions can
  be read off at a glance, and the vertex of its graph too.</p>
  <h2>The idea</h2>
  <p>Take half of the coefficient of <i>x</i>, square it, and add and subtract it. The first
  three terms then form a perfect square.</p>
  <div class="step"><p><b>x² + 6x + 5 = 0</b></p><p>(x + 3)² − 9 + 5 = 0</p>
  <p>(x + 3)² = 4, so x + 3 = ±2</p><p><b>x = −1</b> or <b>x = −5</b></p></div>
  <h2>Why it works</h2>
  <p>(x + a)² = x² + 2ax + a²: the middle term is twice a times x, which is why half of the
  coefficient is what gets squared.</p>
  <div data-action="subscription">Unlock step-by-step explanations with a subscription.</div>
  <p class="source">Pictures and text: <a href="action://copyright">copyright and sources</a></p>
  </body></html>)";

// The page's card runs from under the picture to the bottom of the screen, the content filling
// it; when VELMORA_SCREENSHOT_DIR names a folder, the picture of the page.
TEST(ArticlePage, TheContentFillsTheCardUnderThePictureToTheBottom) {
    // The header picture: a parabola over a grid, on blue.
    ArticlePage article(
        fullArticle, ImageCodec::pngData(ImageRenderer({390, 210}, 2).image([](DrawingContext& c) {
            // Fills the whole 390 by 210 points, which at scale 2 is a bitmap of 780 by 420
            // pixels. The proportions are those of the unscrolled header in this window.
            c.fill(BezierPath::rect({{0, 0}, {390, 210}}), Color::sRGB(0.12, 0.33, 0.78, 1));
            // Starting half a step in gives 13 lines, from x 15 to 375; the loop below gives 7,
            // from y 15 to 195.
            for (double x = 15; x < 390; x += 30) {
                BezierPath line;
                line.moveTo({x, 0});
                line.lineTo({x, 210});
                c.stroke(line, Color::sRGB(1, 1, 1, 0.12), 1);
            }
            for (double y = 15; y < 210; y += 30) {
                BezierPath line;
                line.moveTo({0, y});
                line.lineTo({390, y});
                c.stroke(line, Color::sRGB(1, 1, 1, 0.12), 1);
            }
            BezierPath parabola;
            parabola.moveTo({95, 40});
            // Both ends lie at y 40 and both control points at 200, so halfway the curve is at (40
            // + 600 + 600 + 40) / 8 = 160, with x at 195. The dot drawn last is centred on that
            // lowest point: 186 + 9 and 151 + 9.
            parabola.curveTo({295, 40}, {160, 200}, {230, 200});
            c.stroke(parabola, Color::sRGB(1, 0.8, 0.3, 1), 6);
            c.fill(BezierPath::ovalIn({{186, 151}, {18, 18}}), Color::white());
        })));
    auto& page = *article.page;
    ASSERT_TRUE(
        article.waitFor([&] { return !skeleton::isSkeletonActive(*page.webContentWrapperView); }));
    ASSERT_TRUE(article.waitFor([&] { return page.imageView->imageView->image() != nullptr; }));
    // The frames compared below are only current after layout, which the load and the picture may
    // have left pending.
    article.window->layoutIfNeeded();
    const auto card = page.webContentWrapperView->frame();
    EXPECT_EQ(card.minY(), page.imageView->frame().maxY());
    // 210 is the picture's full height, as nothing has been scrolled yet. Together with the checks
    // around it this rules out a gap or an overlap between picture and card.
    EXPECT_EQ(card.minY(), 210);
    EXPECT_EQ(card.maxY(), page.view()->bounds().maxY());
    // The web view's frame is in the card's coordinates, hence the zero origin with the card's
    // size.
    EXPECT_EQ(page.webView->frame(), (Rect{{0, 0}, card.size}));
    // The answer is a number as text. If the script failed, "(error)" would make stod throw, which
    // fails the test too.
    const double contentHeight = std::stod(article.evaluate("document.body.scrollHeight"));
    EXPECT_GT(contentHeight, card.height()) << "the article fills its card";

    bool taken = false;
    // The snapshot's own result is dropped; only its completion is awaited, before the whole
    // window is pictured.
    page.webView->takeSnapshot([&](const auto&) { taken = true; });
    ASSERT_TRUE(article.waitFor([&] { return taken; }));
    const auto faults = sys::ui::testing::takePicture(*article.window, "article-page.png");
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

// The bar over the page draws nothing of its own: the dark gradient over the picture shows through
// it, and the back item stands out in white on it.
TEST(ArticlePage, TheBackItemIsWhiteOnTheDarkHeaderAndAFingerTapPopsThePage) {
    ArticlePage article;
    const auto item = article.page->navigationItem()->leftBarButtonItem();
    ASSERT_TRUE(item);
    article.window->layoutIfNeeded();
    // The item is no view itself, so the view that stands for it is looked up in the window; if
    // there is none, the view tree is printed to show what was there.
    const auto back = sys::ui::testing::findBarButton(article.window, *item);
    ASSERT_TRUE(back) << sys::ui::testing::viewTree(*article.window);
    EXPECT_GE(back->frame().width(), 24) << "a finger's reach";

    const auto bar = article.navigation->navigationBar();
    // The picture has to be in place before the two renders below. If it arrived between them, the
    // pixels under the bar would differ without the bar drawing anything.
    ASSERT_TRUE(
        article.waitFor([&] { return article.page->imageView->imageView->image() != nullptr; }));
    constexpr double scale = 3;
    const auto pixelAt = [&](const Image& picture, Point at) {
        // Points become pixels by the scale, cut down to whole numbers. In the 1170 pixel wide
        // render, (195, 22) is column 585 of row 66, at byte (66 * 1170 + 585) * 4; alpha is left
        // out of the comparison.
        const auto px = static_cast<std::size_t>(at.x * scale);
        const auto py = static_cast<std::size_t>(at.y * scale);
        const auto* pixel = &picture.pixels()[(py * picture.pixelWidth() + px) * 4];
        return std::array<int, 3>{pixel[0], pixel[1], pixel[2]};
    };
    // The two renders differ only in whether the bar is hidden, so equal pixels mean that it adds
    // nothing there. It is shown again afterwards because the tap below needs the back item.
    const Image withBar = render(*article.window, scale);
    bar->setHidden(true);
    const Image withoutBar = render(*article.window, scale);
    bar->setHidden(false);
    // The renders are of the whole window, so the frames have to be in its coordinates before
    // pixels are looked up.
    const Rect barFrame = bar->convert(bar->bounds(), article.window.get());
    // The second point lies half a pixel, 0.5 / 3 or about 0.17 points, above the lower edge and
    // so in the bar's last pixel row, where a hairline would be.
    for (const Point at : {Point{barFrame.midX(), barFrame.midY()},
                           Point{barFrame.midX(), barFrame.maxY() - 0.5 / scale}}) {
        EXPECT_EQ(pixelAt(withBar, at), pixelAt(withoutBar, at))
            << "the bar draws no background nor hairline at " << at.y;
    }
    const Rect backFrame = back->convert(back->bounds(), article.window.get());
    int brightest = 0;
    // A third of a point is one pixel at scale 3, so the scan covers the item's area pixel by
    // pixel and finds even a thin arrow.
    for (double y = backFrame.minY(); y < backFrame.maxY(); y += 1 / scale) {
        for (double x = backFrame.minX(); x < backFrame.maxX(); x += 1 / scale) {
            const auto [red, green, blue] = pixelAt(withBar, {x, y});
            // The lowest channel tells white from a bright colour: pure yellow, 255, 255, 0,
            // scores 0 and white scores 255.
            brightest = std::max(brightest, std::min({red, green, blue}));
        }
    }
    EXPECT_GT(brightest, 240) << "the back item is drawn in white";
    ASSERT_TRUE(sys::ui::testing::tap(*back));
    // Gives the pop a second of loop time before the stack is read; the one controller left is the
    // empty root from the fixture.
    sys::ui::testing::pump(1s);
    EXPECT_NE(article.navigation->topViewController(), article.page);
    EXPECT_EQ(article.navigation->viewControllers().size(), 1u);
}

TEST(ArticlePage, AnActionLinkIsHandedOverAndThePageStays) {
    ArticlePage article;
    auto& page = *article.page;
    ASSERT_TRUE(
        article.waitFor([&] { return !skeleton::isSkeletonActive(*page.webContentWrapperView); }));
    // A click from script starts a navigation in the web engine, so this covers the way from the
    // link to the callback, which the policy test below skips.
    article.evaluate("document.getElementById('copyright').click()");
    ASSERT_TRUE(article.waitFor([&] { return !article.actions.empty(); }));
    EXPECT_EQ(article.actions, std::vector<std::string>{"copyright"});
    // The article's own text is shown under this blank address, so finding it unchanged means that
    // the click led nowhere.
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
    // Three groups: action links are cancelled and their name handed over, web addresses and the
    // blank page are allowed without an action, and the rest is cancelled silently, including a
    // navigation with no address at all.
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
        // Starts empty so that a decision handler left uncalled fails the comparison instead of
        // passing as some policy.
        std::optional<sys::web::NavigationActionPolicy> decided;
        sys::web::NavigationAction action;
        if (c.address) {
            action.url = sys::URL::fromString(*c.address);
            ASSERT_TRUE(action.url) << *c.address;
        }
        // Asks the page directly, so none of the listed addresses is loaded. Nothing pumps the
        // loop before the checks, so the decision has to come before the call returns.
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
    // The height is 210 less the offset, kept between 103 and 210: 50 gives 160, 107 just reaches
    // 103 and 300 stays there. Going back to 0 shows that the picture grows again, and pulling
    // down to -20 does not stretch it.
    for (const auto& [offset, height] :
         {std::pair{50.0, 160.0}, {107.0, 103.0}, {300.0, 103.0}, {0.0, 210.0}, {-20.0, 210.0}}) {
        // The constraint is read right after this call, so it has to follow the offset at once,
        // without a turn of the loop.
        scroll->setContentOffset({0, offset});
        EXPECT_EQ(page.imageViewHeightConstraint->constant(), height) << offset;
    }
}

} // namespace
} // namespace velmora::articles
