// A question page on the real web engine (tests run under a display): a formula in the question
// is one unit on its line, shrunk to the line's width when it is wider.
#include "Velmora/Quiz/Quiz/QuizQuestionPage.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/ui/Window.hpp"
#include "system/ui/testing/TouchDriver.hpp"
#include "system/web/WebView.hpp"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace std::chrono_literals;

TEST(QuizQuestionPageTest, AFormulaIsNeverBrokenAcrossLines) {
    struct Case {
        const char* name;
        const char* formula;
        bool shrunk;
    };
    const Case cases[] = {
        {"a formula at the end of a line", "3x + 4 = 19", false},
        {"a formula wider than the line", "12345x + 67890y - 13579z = 24680", true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        sys::TestMainLoop loop;
        auto window = sys::ui::make<sys::ui::Window>(sys::ui::Rect{{0, 0}, {390, 844}});
        window->makeKeyAndVisible();
        std::optional<double> height;
        QuizQuestionPage page([&](double measured) { height = measured; });
        // Without a display there is no page to measure: the test fails with the reason, as
        // every program that makes web views does.
        ASSERT_NE(page.webView, nullptr)
            << sys::web::webEngineUnavailableReason().value_or("the page made no web view");
        page.view->setFrame({{16, 100}, {358, 50}});
        window->addSubview(page.view);
        page.show(std::string(R"(<html><head><link rel="stylesheet" href="question.css"></head>)"
                              R"(<body><p style="margin:8px 16px">Which number solves <b>)") +
                      test.formula + "</b>?</p></body></html>",
                  "", false);
        ASSERT_TRUE(sys::ui::testing::pumpUntil([&] { return height.has_value(); }, 60s))
            << "the page was never measured";
        std::optional<std::string> answer;
        page.webView->evaluateJavaScript(
            "(function () { var b = document.querySelector('b');"
            " var line = b.parentElement.getBoundingClientRect();"
            " var box = b.getBoundingClientRect();"
            " return JSON.stringify([b.getClientRects().length,"
            " box.right <= line.right + 0.5, parseFloat(getComputedStyle(b).fontSize)]); })()",
            [&](const sys::web::ScriptResult& result) {
                const auto* value = std::get_if<sys::web::ScriptValue>(&result);
                const auto* text = value ? value->get<std::string>() : nullptr;
                answer = text ? *text : "(error)";
            });
        ASSERT_TRUE(sys::ui::testing::pumpUntil([&] { return answer.has_value(); }, 60s));
        const std::string oneLineInside = "[1,true,";
        EXPECT_EQ(answer->rfind(oneLineInside, 0), 0u) << *answer;
        const double size = std::stod(answer->substr(oneLineInside.size()));
        if (test.shrunk) {
            EXPECT_LT(size, 20) << "shrunk to fit";
        } else {
            EXPECT_EQ(size, 20) << "at the page's size";
        }
        window->setHidden(true);
    }
}

} // namespace
} // namespace velmora
