#include "Velmora/Articles/Articles.hpp"
#include "Velmora/Articles/Controllers/ArticleSourceViewController.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/ui/Window.hpp"

#include <gtest/gtest.h>

namespace velmora::articles {
namespace {

TEST(Articles, TheEnglishOnlyNoticeShowsOnOtherLanguagesUntilClosed) {
    auto defaults = sys::UserDefaults::inMemory();
    EXPECT_TRUE(Articles::shouldShowEnglishOnlyNotify("fr", defaults));
    EXPECT_FALSE(Articles::shouldShowEnglishOnlyNotify("en", defaults));
    EXPECT_FALSE(Articles::shouldShowEnglishOnlyNotify(std::nullopt, defaults));
    defaults.set(false, Articles::englishOnlyNotifyKey);
    EXPECT_FALSE(Articles::shouldShowEnglishOnlyNotify("fr", defaults));
    defaults.set(true, Articles::englishOnlyNotifyKey);
    EXPECT_FALSE(Articles::shouldShowEnglishOnlyNotify("en", defaults))
        << "English devices never show it, whatever is stored";
    EXPECT_TRUE(Articles::shouldShowEnglishOnlyNotify("de", defaults));
}

TEST(Articles, CopyrightOpensOnlyAnHttpsSourceSiteOverTheTopController) {
    sys::TestMainLoop loop;
    auto window = sys::ui::make<sys::ui::Window>(sys::ui::Rect{{0, 0}, {390, 844}});
    auto root = sys::ui::make<sys::ui::ViewController>();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    auto sheet = sys::ui::make<sys::ui::ViewController>();
    root->present(sheet, false);
    loop.runUntilIdle();

    struct Case {
        const char* site;
        const char* action;
        bool opens;
    };
    for (const auto& [site, action, opens] : std::vector<Case>{
             {"https://sources.example/articles", "copyright", true},
             {"https://sources.example/articles", "subscribe", false},
             {"http://sources.example/articles", "copyright", false},
             {"javascript:alert(1)", "copyright", false},
         }) {
        Articles::setSourceWebsite(*sys::URL::fromString(site));
        Articles::handleAction(action);
        loop.runUntilIdle();
        const auto browser = std::dynamic_pointer_cast<ArticleSourceViewController>(
            sheet->presentedViewController());
        EXPECT_EQ(browser != nullptr, opens) << site << " " << action;
        if (browser) {
            EXPECT_EQ(browser->url().absoluteString(), site);
            sheet->dismiss(false);
            loop.runUntilIdle();
        }
    }
}

} // namespace
} // namespace velmora::articles
