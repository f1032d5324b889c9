/*
 * Turns calls on the view into jobs for the engine thread and receives the engine's reports on the
 * main loop. didInit has to run before anything else, since it makes the link, the engine side and
 * the scroll view that the other methods use without checking. A request that expects an answer is
 * stored under a fresh id, the id travels with the job, and the report that brings it back finds
 * and removes the completion. Closures that outlive a call hold the view weakly, so pending work
 * does not keep it alive. The destructor hands the engine side over for destruction and answers
 * the requests still open.
 */
#include "system/web/WebView.hpp"

#include "system/runtime/Fatal.hpp"
#include "system/ui/Screen.hpp"
#include "system/ui/graphics/DrawingContext.hpp"
#include "system/web/engine/EngineThread.hpp"
#include "system/web/engine/EngineWebView.hpp"

#include <utility>

namespace sys::web {

std::optional<std::string> webEngineUnavailableReason() {
    return detail::EngineThread::unavailableReason();
}

namespace {

// One navigation's answer: given once; a navigation left unanswered is cancelled.
class PolicyAnswer {
public:
    explicit PolicyAnswer(std::function<void(bool allow)> send)
        : send_(std::move(send)) {}
    // A copy would send its own answer on destruction, so one navigation could be answered twice;
    // the handler shares a single object instead.
    PolicyAnswer(const PolicyAnswer&) = delete;
    PolicyAnswer& operator=(const PolicyAnswer&) = delete;
    // Runs once the last copy of the decision handler is gone, so a delegate that drops its
    // handler uncalled cancels the navigation instead of leaving the engine waiting.
    ~PolicyAnswer() {
        if (!answered_) {
            send_(false);
        }
    }

    void give(NavigationActionPolicy policy) {
        if (answered_) {
            sys::fatal("A navigation decision handler was called twice");
        }
        // Marked before sending, so the destructor adds no cancel after this answer, even if
        // sending throws.
        answered_ = true;
        send_(policy == NavigationActionPolicy::allow);
    }

private:
    std::function<void(bool)> send_;
    bool answered_ = false;
};

} // namespace

// Only stores its arguments: the rest of the setup needs a weak reference to this object, so it
// waits for didInit.
WebView::WebView(WebViewConfiguration configuration, sys::ui::Rect frame)
    : View(frame)
    , configuration_(std::move(configuration)) {}

void WebView::didInit() {
    sequence_.check("web view");
    View::didInit();
    link_ = std::make_shared<detail::MainLink>(sys::mainLoop());
    const std::weak_ptr<WebView> weak = weakAs<WebView>();
    // The engine side hears of this view only as its client (a private base, so the cast is
    // made here, where the base is reachable).
    const auto self = weak.lock();
    // This aliasing pointer shares the view's own reference count, so a weak reference made from
    // it expires together with the view.
    const std::shared_ptr<detail::EngineClient> client(self,
                                                       static_cast<detail::EngineClient*>(this));
    engine_ = std::make_shared<detail::EngineWebView>(link_, client);

    scrollView_ = sys::ui::make<WebScrollView>(sys::ui::Rect{{0, 0}, bounds().size});
    // Held weakly because the view owns the scroll view that keeps this closure; a strong
    // reference would form a cycle and neither would be freed.
    scrollView_->scrollPage_ = [weak](sys::ui::Point offset) {
        if (const auto self = weak.lock()) {
            self->toEngine([offset](detail::EngineWebView& engine) { engine.scrollTo(offset); });
        }
    };
    addSubview(scrollView_);

    const auto& controller = configuration_.userContentController;
    // Covers the names added from now on; those the controller already has travel in the settings
    // below.
    additions_ = controller->observeAdditions([weak](const std::string& name) {
        if (const auto self = weak.lock()) {
            self->toEngine([name](detail::EngineWebView& engine) { engine.addHandler(name); });
        }
    });
    detail::EngineSettings settings;
    // engineSize_ is the size last sent to the engine, so a first layout at these same bounds
    // posts no resize.
    settings.size = engineSize_ = bounds().size;
    settings.scale = sys::ui::Screen::main().scale();
    settings.allowFileAccessFromFileURLs = configuration_.preferences.allowFileAccessFromFileURLs;
    settings.allowUniversalAccessFromFileURLs = configuration_.allowUniversalAccessFromFileURLs;
    settings.allowsInlineMediaPlayback = configuration_.allowsInlineMediaPlayback;
    settings.opaque = opaque_;
    settings.backForwardNavigationGestures = backForwardGestures_;
    settings.handlerNames = controller->names();
    // Posted before the caller can use the view, so it runs ahead of the jobs of later calls,
    // which need the web view that create makes.
    toEngine([settings](detail::EngineWebView& engine) { engine.create(settings); });
}

WebView::~WebView() {
    // Without an engine side didInit never got that far, so there is nothing to destroy or answer.
    if (!engine_) {
        return;
    }
    link_->close();
    // The job takes over this view's reference. Jobs run in the order posted, so calls made
    // earlier still reach the engine before it is destroyed.
    detail::EngineThread::shared().post([engine = std::move(engine_)] { engine->destroy(); });
    for (auto& [id, completion] : evaluations_) {
        // Posted rather than called, so no completion runs inside the destructor; it is moved into
        // the job because the map dies with the view.
        sys::mainLoop().post([completion = std::move(completion)] {
            completion(ScriptError{"The web view was closed before the script ended"});
        });
    }
    for (auto& [id, completion] : snapshots_) {
        sys::mainLoop().post([completion = std::move(completion)] { completion(std::nullopt); });
    }
}

// The job shares ownership of the engine side and does not refer to the view, so it can still run
// after the view is gone.
template <class F>
void WebView::toEngine(F call) {
    detail::EngineThread::shared().post(
        [engine = engine_, call = std::move(call)]() mutable { call(*engine); });
}

// Posted even though the failure is already known, so the delegate does not hear of it while the
// load call is still running.
void WebView::failLoadLater(std::string error) {
    link_->post([weak = weakAs<WebView>(), error = std::move(error)] {
        if (const auto self = weak.lock()) {
            self->engineLoadFailed(error);
        }
    });
}

void WebView::load(const URL& url) {
    sequence_.check("web view");
    if (!url.isWebURL()) {
        failLoadLater("“" + url.absoluteString() + "” is not the address of a web page.");
        return;
    }
    toEngine([address = url.absoluteString()](detail::EngineWebView& engine) {
        engine.loadAddress(address);
    });
}

void WebView::loadFileURL(const URL& url, const URL& readAccessURL) {
    sequence_.check("web view");
    if (!url.isFileURL() || !readAccessURL.isFileURL()) {
        failLoadLater("loadFileURL takes file URLs only");
        return;
    }
    // The query and fragment go to the page as they are.
    std::string rest;
    // The path is sent apart from the rest because it is compared with the folder: for
    // page.html?a=1#top, rest becomes ?a=1#top.
    if (const auto query = url.query()) {
        rest += "?" + *query;
    }
    if (const auto fragment = url.fragment()) {
        rest += "#" + *fragment;
    }
    toEngine([file = url.path(), folder = readAccessURL.path(), rest = std::move(rest)](
                 detail::EngineWebView& engine) { engine.loadFile(file, folder, rest); });
}

void WebView::loadHTMLString(std::string html, const std::optional<URL>& baseURL) {
    sequence_.check("web view");
    // At most one of the two is set: a file base needs a folder opened on the engine side, while
    // any other address is used as it stands.
    std::optional<std::filesystem::path> baseFile;
    std::optional<std::string> baseAddress;
    if (baseURL && baseURL->isFileURL()) {
        baseFile = baseURL->path();
    } else if (baseURL) {
        baseAddress = baseURL->absoluteString();
    }
    toEngine([html = std::move(html), baseFile = std::move(baseFile),
              baseAddress = std::move(baseAddress)](detail::EngineWebView& engine) {
        engine.loadHTML(html, baseFile, baseAddress);
    });
}

void WebView::evaluateJavaScript(std::string script,
                                 std::function<void(const ScriptResult&)> completion) {
    sequence_.check("web view");
    // Snapshots draw from the same counter. A script without a completion uses up an id too, and
    // its answer then finds no entry and is dropped.
    const std::uint64_t id = nextRequest_++;
    if (completion) {
        evaluations_.emplace(id, std::move(completion));
    }
    toEngine([id, script = std::move(script)](detail::EngineWebView& engine) {
        engine.evaluate(id, script);
    });
}

void WebView::setOpaque(bool opaque) {
    sequence_.check("web view");
    opaque_ = opaque;
    toEngine([opaque](detail::EngineWebView& engine) { engine.setOpaque(opaque); });
}

void WebView::setAllowsBackForwardNavigationGestures(bool allows) {
    sequence_.check("web view");
    backForwardGestures_ = allows;
    toEngine([allows](detail::EngineWebView& engine) {
        engine.setBackForwardNavigationGestures(allows);
    });
}

void WebView::takeSnapshot(std::function<void(const std::optional<sys::ui::Image>&)> completion) {
    sequence_.check("web view");
    const std::uint64_t id = nextRequest_++;
    snapshots_.emplace(id, std::move(completion));
    toEngine([id](detail::EngineWebView& engine) { engine.snapshot(id); });
}

void WebView::layoutSubviews() {
    View::layoutSubviews();
    const sys::ui::Size size = bounds().size;
    scrollView_->setFrame(sys::ui::Rect{{0, 0}, size});
    // Layout also runs when the size has not changed; only a real change is worth a job.
    if (size != engineSize_) {
        engineSize_ = size;
        toEngine([size](detail::EngineWebView& engine) { engine.resize(size); });
    }
}

// Draws nothing before the first snapshot; after a resize the older picture is drawn into the new
// bounds until another one arrives.
void WebView::draw(sys::ui::DrawingContext& context) const {
    if (snapshot_) {
        context.drawImage(*snapshot_, sys::ui::Rect{{0, 0}, bounds().size});
    }
}

void WebView::engineURLChanged(std::optional<URL> url) {
    url_ = std::move(url);
}

void WebView::engineDecidePolicy(std::uint64_t id, const NavigationAction& action) {
    const std::weak_ptr<WebView> weak = weakAs<WebView>();
    // Shared because std::function needs a copyable target and PolicyAnswer is not copyable; all
    // copies of the handler thus see one answered state.
    auto answer = std::make_shared<PolicyAnswer>([weak, id](bool allow) {
        // With the view gone nothing is sent, as the engine side's destroy ignores the decisions
        // still open.
        if (const auto self = weak.lock()) {
            self->toEngine(
                [id, allow](detail::EngineWebView& engine) { engine.answerPolicy(id, allow); });
        }
    });
    NavigationDecisionHandler handler = [answer](NavigationActionPolicy policy) {
        answer->give(policy);
    };
    if (navigationDelegate_) {
        navigationDelegate_->decidePolicyFor(*this, action, std::move(handler));
    } else {
        handler(NavigationActionPolicy::allow);
    }
}

void WebView::engineLoadFinished(std::optional<sys::ui::Image> snapshot) {
    // A load that finished without a picture leaves the earlier one in place.
    if (snapshot) {
        snapshot_ = std::move(snapshot);
    }
    if (navigationDelegate_) {
        navigationDelegate_->didFinishNavigation(*this);
    }
}

void WebView::engineLoadFailed(const std::string& error) {
    if (navigationDelegate_) {
        navigationDelegate_->didFailNavigation(*this, error);
    }
}

void WebView::engineEvaluated(std::uint64_t id, const ScriptResult& result) {
    const auto found = evaluations_.find(id);
    if (found == evaluations_.end()) {
        return;
    }
    // Taken out of the map before the call, so the entry is gone however the completion ends and
    // the completion can start new evaluations.
    const auto completion = std::move(found->second);
    evaluations_.erase(found);
    completion(result);
}

void WebView::engineSnapshotTaken(std::uint64_t id, std::optional<sys::ui::Image> snapshot) {
    // Replaced before the completion runs, so latestSnapshot already gives the same picture; with
    // none, the older one stays.
    if (snapshot) {
        snapshot_ = snapshot;
    }
    const auto found = snapshots_.find(id);
    if (found == snapshots_.end()) {
        return;
    }
    const auto completion = std::move(found->second);
    snapshots_.erase(found);
    completion(snapshot);
}

void WebView::engineMessage(ScriptMessage message) {
    const auto& controller = configuration_.userContentController;
    // The name is looked up on delivery, so what counts is the handler the controller holds now,
    // not the one it held when the page posted.
    if (const auto handler = controller->handler(message.name)) {
        handler->didReceiveScriptMessage(*controller, message);
    }
}

void WebView::engineScrolled(sys::ui::Point offset, sys::ui::Size contentSize) {
    // A plain setContentOffset would send the page's own position back to it as a new scroll.
    scrollView_->showPageScroll(offset, contentSize);
}

} // namespace sys::web
