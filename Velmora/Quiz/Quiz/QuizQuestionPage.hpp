// The question's HTML in a transparent web view that reports the page's height once the page
// has loaded. Pages load with the question-pages resource folder as base URL, so a page can use
// what that folder holds and nothing else of the app. Where web pages cannot be shown (no
// display), the page's text is shown in a label instead and its height reported at once.
#pragma once

#include "system/ui/Label.hpp"
#include "system/web/WebView.hpp"

#include <functional>
#include <memory>
#include <string>

namespace velmora {

class QuizQuestionPage : private sys::web::NavigationDelegate {
public:
    /// The resource folder the question pages are loaded from.
    static constexpr const char* resourceFolder = "QuizQuestion";

    /// `onHeight` hears each measured height of a loaded page (a finite number).
    explicit QuizQuestionPage(std::function<void(double)> onHeight);
    ~QuizQuestionPage() override;
    QuizQuestionPage(const QuizQuestionPage&) = delete;
    QuizQuestionPage& operator=(const QuizQuestionPage&) = delete;

    /// Runs `clearScript`; when `waitForClear`, loads the page once the script has run, else at
    /// once.
    void show(std::string html, const char* clearScript, bool waitForClear);
    /// Redraws the page at the view's current size.
    void refreshPicture();

    /// Absent where web pages cannot be shown.
    const std::shared_ptr<sys::web::WebView> webView;
    /// Present only where web pages cannot be shown.
    const std::shared_ptr<sys::ui::Label> textLabel;
    /// What shows the page: the web view, or the label.
    const std::shared_ptr<sys::ui::View> view;

private:
    void load(std::string html);
    void didFinishNavigation(sys::web::WebView& webView) override;

    std::function<void(double)> onHeight_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace velmora
