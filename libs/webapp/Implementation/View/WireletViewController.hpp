// The screen that shows the web app: a view controller whose whole view is one web view, set
// up so a web app unpacked on disk loads its own files and looks like a native screen. It keeps
// every navigation inside the folder its page was loaded from, so no frame of another origin
// comes into the page (requests to other origins stay possible, under the engine's rules).
#pragma once

#include "system/ui/ViewController.hpp"
#include "system/web/NavigationDelegate.hpp"
#include "system/web/WebView.hpp"

#include <memory>
#include <optional>

namespace wirelet {

class WireletViewController : public sys::ui::ViewController, private sys::web::NavigationDelegate {
public:
    // Builds the web view; full screen, sliding in vertically when presented. Main thread.
    WireletViewController();
    ~WireletViewController() override;
    void loadView() override;

    const std::shared_ptr<sys::web::WebView>& webView() const { return webView_; }

    // Loads `entryPage` with read access to its folder, the only folder its frames may show.
    void loadEntryPage(const sys::URL& entryPage);
    // Whether `url` is a file inside the loaded folder.
    bool isInsideWebApp(const std::optional<sys::URL>& url) const;

private:
    void decidePolicyFor(sys::web::WebView& webView, const sys::web::NavigationAction& action,
                         sys::web::NavigationDecisionHandler decisionHandler) override;

    std::shared_ptr<sys::web::WebView> webView_;
    std::optional<std::string> folderPath_;
};

} // namespace wirelet
