// The page of one article: its picture at the top, shrinking as the content scrolls up, and its
// HTML content in a web view on a white card with rounded top corners, under shimmering
// placeholder lines until the content has loaded. Elements marked data-action "subscription"
// are hidden after every appearance and load; "action://" links go to the articles' action
// handler, http and https links open inside the page, and every other address is refused.
#pragma once

#include "Velmora/Articles/Article.hpp"
#include "Velmora/Articles/Views/ArticleImageView.hpp"
#include "system/ui/Label.hpp"
#include "system/ui/LayoutConstraint.hpp"
#include "system/ui/ViewController.hpp"
#include "system/web/NavigationDelegate.hpp"
#include "system/web/WebView.hpp"

#include <functional>
#include <memory>
#include <string>

namespace velmora::articles {

class ArticleDetailsViewController : public sys::ui::ViewController,
                                     public sys::web::NavigationDelegate {
public:
    static constexpr double imageHeight = 210;
    static constexpr double smallestImageHeight = 103;
    /// The script that hides the elements whose data-action is in the list, once each.
    static const std::string hideActionElementsScript;

    struct Environment {
        std::function<bool()> isIPad;
        /// Where the action names of "action://" links go (`Articles::handleAction`).
        std::function<void(const std::string&)> handleAction;

        static Environment live();
    };

    explicit ArticleDetailsViewController(Article article,
                                          Environment environment = Environment::live());
    ~ArticleDetailsViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    bool perform(std::string_view selector, sys::ui::Object* sender) override;

    /// Pops the page.
    void backAction();
    /// Runs the script that hides the subscription blocks; `completion` (may be empty) runs
    /// when it ends, whatever its result.
    void hideActionElements(std::function<void()> completion = {});

    // NavigationDelegate
    void decidePolicyFor(sys::web::WebView& webView, const sys::web::NavigationAction& action,
                         sys::web::NavigationDecisionHandler decisionHandler) override;
    void didFinishNavigation(sys::web::WebView& webView) override;

    const Article article;
    std::shared_ptr<ArticleImageView> imageView;
    std::shared_ptr<sys::ui::View> webContentWrapperView;
    std::shared_ptr<sys::web::WebView> webView;
    std::shared_ptr<sys::ui::View> navigationView;
    std::shared_ptr<sys::ui::Label> skeletonLoadingLabel;
    std::shared_ptr<sys::ui::LayoutConstraint> imageViewHeightConstraint;
    std::shared_ptr<void> webViewContentOffsetObserver;

private:
    void followScroll();

    Environment environment_;
};

} // namespace velmora::articles
