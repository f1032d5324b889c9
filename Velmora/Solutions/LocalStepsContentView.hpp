// The card of steps that the app holds as an HTML text, in the steps cards' frame: an
// English-only notice that the reader can dismiss for good and the page in a web view that grows
// with its content.
//
// The page stays the one it was given: every later navigation is cancelled, and links to web
// pages open outside the app instead.
#pragma once

#include "Velmora/Articles/Views/ArticleNotificationView.hpp"
#include "Velmora/Solutions/StepsCardView.hpp"
#include "system/defaults/UserDefaults.hpp"
#include "system/web/WebView.hpp"

#include <memory>
#include <string>

namespace velmora {

class LocalStepsContentView : public StepsCardView, private sys::web::NavigationDelegate {
public:
    static constexpr const char* actionIdentifier = "LocalSteps.action";
    static constexpr const char* closeIdentifier = "LocalSteps.close";
    static constexpr const char* grabberIdentifier = "LocalSteps.grabber";
    static constexpr double topFadeHeight = 56;
    static constexpr double minimumPageHeight = 120;
    static constexpr double noticeHeight = 40;
    /// On a phone the card's top stays at least this far below the view's top margin.
    static constexpr double phoneTopGap = 52;

    explicit LocalStepsContentView(std::string html,
                                   sys::UserDefaults defaults = sys::UserDefaults::standard());
    ~LocalStepsContentView() override;
    void didInit() override;
    void layoutSubviews() override;

    /// Hides the English-only notice now and on every later card.
    void dontShowEnglishOnlyNotify();

    /// The user default that keeps the notice hidden.
    static std::string dontShowEnglishOnlyNotifyKey();
    /// The notice's height: none for English readers or once dismissed.
    double currentNoticeHeight() const { return noticeHeight_; }
    /// The page's height as the page last reported it, at least the minimum.
    double pageHeight() const { return pageHeight_; }

    std::shared_ptr<articles::ArticleNotificationView> notificationView;
    std::shared_ptr<sys::web::WebView> webView;

private:
    void decidePolicyFor(sys::web::WebView& webView, const sys::web::NavigationAction& action,
                         sys::web::NavigationDecisionHandler decisionHandler) override;
    void didFinishNavigation(sys::web::WebView& webView) override;
    void measurePage();

    const std::string html_;
    sys::UserDefaults defaults_;
    double noticeHeight_ = 0;
    double pageHeight_ = minimumPageHeight;
    bool initialLoadAllowed_ = false;
};

} // namespace velmora
