// Stands for the platform's web view, over WebKitGTK: a view showing a page of the engine, with
// loads of web addresses, from a read-access folder or from text, script evaluation, script
// messages, a navigation delegate and a scroll view that follows the page.
//
// The engine runs on a thread of its own (GTK's), where each web view is an offscreen window
// sized to the view's frame. Every call here is handed to that thread and returns at once; every
// answer (completions, delegate calls, script messages, scrolling) arrives later as a job on the
// main loop that was current when the web view was made, and only while the web view lives.
// Use a web view on the main thread only. The process needs a display: tests run under
// `xvfb-run -a`; making a web view without one stops the program, so callers that can go on
// without web pages ask `webEngineUnavailableReason` first.
//
// The engine's snapshot of the page is what `sys::ui::render` draws for the view: it is taken
// when a load finishes (before the delegate hears of it) and by `takeSnapshot`. The page is
// zoomed by the main screen's scale as it was when the web view was made, so it lays out at the
// view's size in points and its snapshots have the screen's scale.
#pragma once

#include "system/foundation/URL.hpp"
#include "system/runtime/SequenceChecker.hpp"
#include "system/ui/Image.hpp"
#include "system/ui/View.hpp"
#include "system/web/NavigationDelegate.hpp"
#include "system/web/ScriptResult.hpp"
#include "system/web/ScriptValue.hpp"
#include "system/web/WebScrollView.hpp"
#include "system/web/WebViewConfiguration.hpp"
#include "system/web/engine/EngineClient.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace sys::web {

namespace detail {
class EngineWebView;
class MainLink;
} // namespace detail

/// Why web views cannot be made in this process (no display), or nothing when they can. The
/// first call starts the engine's thread.
std::optional<std::string> webEngineUnavailableReason();

class WebView : public sys::ui::View, private detail::EngineClient {
public:
    // Build with `sys::ui::make<WebView>(configuration, frame)`; the configuration is read once.
    explicit WebView(WebViewConfiguration configuration = {}, sys::ui::Rect frame = {});
    void didInit() override;
    // Pending evaluations and snapshots end then, with an error and with none.
    ~WebView() override;

    const WebViewConfiguration& configuration() const { return configuration_; }

    // Loads the web address `url` (http or https with a host, `URL::isWebURL`). Any other URL
    // fails the load (`didFailNavigation`) and loads nothing.
    void load(const URL& url);
    // Loads the file `url` with read access to the folder `readAccessURL` (both file URLs): the
    // page and everything it loads from that folder is served under an origin of the folder's
    // own, and only files whose real path lies inside the folder are served (no "..", no
    // symbolic link leading out). The delegate sees file URLs. A file outside the folder, or a
    // read-access URL that is no folder, fails the load.
    void loadFileURL(const URL& url, const URL& readAccessURL);
    // Loads `html` as a page at `baseURL`. A file base URL opens its folder (the URL itself when
    // it names a folder, else the folder holding it) as `loadFileURL` does; no base URL loads the
    // page as "about:blank".
    void loadHTMLString(std::string html, const std::optional<URL>& baseURL);

    // Runs `script` in the page's main frame; `completion` (may be empty) gets its result.
    void evaluateJavaScript(std::string script,
                            std::function<void(const ScriptResult&)> completion = {});

    // Not owned; clear it before the delegate goes away.
    NavigationDelegate* navigationDelegate() const { return navigationDelegate_; }
    void setNavigationDelegate(NavigationDelegate* delegate) { navigationDelegate_ = delegate; }

    // The page's scroll view: a subview filling the web view.
    const std::shared_ptr<WebScrollView>& scrollView() const { return scrollView_; }

    // Not opaque: the page's background is transparent, so what lies behind the view shows.
    bool isOpaque() const { return opaque_; }
    void setOpaque(bool opaque);
    bool allowsBackForwardNavigationGestures() const { return backForwardGestures_; }
    void setAllowsBackForwardNavigationGestures(bool allows);

    // The main frame's address as the app sees it (file URLs for read-access folders).
    const std::optional<URL>& url() const { return url_; }

    // The engine's latest picture of the visible page, in points of the view's size.
    const std::optional<sys::ui::Image>& latestSnapshot() const { return snapshot_; }
    // Takes a new picture of the page; `completion` gets it (none when the engine gave none),
    // and it becomes the latest snapshot.
    void takeSnapshot(std::function<void(const std::optional<sys::ui::Image>&)> completion);

    void layoutSubviews() override;
    void draw(sys::ui::DrawingContext& context) const override;

private:
    // Posts `call` with the engine side to the engine thread.
    template <class F>
    void toEngine(F call);
    // Fails the load with `error`, as the engine would, on the main loop.
    void failLoadLater(std::string error);

    // What the engine reports, each on the main loop.
    void engineURLChanged(std::optional<URL> url) override;
    void engineDecidePolicy(std::uint64_t id, const NavigationAction& action) override;
    void engineLoadFinished(std::optional<sys::ui::Image> snapshot) override;
    void engineLoadFailed(const std::string& error) override;
    void engineEvaluated(std::uint64_t id, const ScriptResult& result) override;
    void engineSnapshotTaken(std::uint64_t id, std::optional<sys::ui::Image> snapshot) override;
    void engineMessage(ScriptMessage message) override;
    void engineScrolled(sys::ui::Point offset, sys::ui::Size contentSize) override;

    sys::SequenceChecker sequence_;
    WebViewConfiguration configuration_;
    std::shared_ptr<detail::MainLink> link_;
    std::shared_ptr<detail::EngineWebView> engine_;
    std::shared_ptr<void> additions_;
    std::shared_ptr<WebScrollView> scrollView_;
    NavigationDelegate* navigationDelegate_ = nullptr;
    bool opaque_ = true;
    bool backForwardGestures_ = false;
    sys::ui::Size engineSize_;
    std::optional<URL> url_;
    std::optional<sys::ui::Image> snapshot_;
    std::uint64_t nextRequest_ = 1;
    std::map<std::uint64_t, std::function<void(const ScriptResult&)>> evaluations_;
    std::map<std::uint64_t, std::function<void(const std::optional<sys::ui::Image>&)>> snapshots_;
};

} // namespace sys::web
