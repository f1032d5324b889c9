// The engine side of one web view: an offscreen GTK window sized to the view's frame holding the
// engine's view, its settings, the names of the script message handlers, and the navigation
// decisions waiting for the app. It lives on the engine thread: the web view calls it only
// through jobs posted there, and hears from it only through jobs posted to the main loop.
// Internal to system/web.
#pragma once

#include "system/ui/Image.hpp"
#include "system/ui/geometry/Point.hpp"
#include "system/ui/geometry/Size.hpp"
#include "system/web/engine/EngineClient.hpp"
#include "system/web/engine/MainLink.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

typedef struct _GtkWidget GtkWidget;
typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitUserContentManager WebKitUserContentManager;
typedef struct _WebKitPolicyDecision WebKitPolicyDecision;

namespace sys::web::detail {

struct EngineSettings {
    sys::ui::Size size;
    // Pixels per point of the engine's pictures: the page is zoomed by it, so it lays out at
    // the view's size in points and is drawn sharp at the screen's scale.
    double scale = 1;
    bool allowFileAccessFromFileURLs = false;
    bool allowUniversalAccessFromFileURLs = false;
    bool allowsInlineMediaPlayback = false;
    bool opaque = true;
    bool backForwardNavigationGestures = false;
    std::vector<std::string> handlerNames;
};

class EngineWebView : public std::enable_shared_from_this<EngineWebView> {
public:
    EngineWebView(std::shared_ptr<MainLink> link, std::weak_ptr<EngineClient> view)
        : link_(std::move(link))
        , view_(std::move(view)) {}

    // Engine thread only, each of them.
    void create(const EngineSettings& settings);
    void destroy();
    void resize(sys::ui::Size size);
    void addHandler(const std::string& name);
    // `address` is an http or https address.
    void loadAddress(const std::string& address);
    // `rest` is the query and fragment, with their marks.
    void loadFile(const std::filesystem::path& file, const std::filesystem::path& folder,
                  const std::string& rest);
    void loadHTML(const std::string& html, const std::optional<std::filesystem::path>& baseFile,
                  const std::optional<std::string>& baseAddress);
    void evaluate(std::uint64_t id, const std::string& script);
    void answerPolicy(std::uint64_t id, bool allow);
    void scrollTo(sys::ui::Point offset);
    void setOpaque(bool opaque);
    void setBackForwardNavigationGestures(bool enabled);
    void snapshot(std::uint64_t id);

private:
    struct Signals;

    // Connects `callback` to the signal of `instance` (the web view or its content manager),
    // holding this engine side weakly, until `destroy`.
    void connect(void* instance, const std::string& signal, void (*callback)(),
                 std::string handlerName = {});

    // Runs `call` with the web view on the main loop, if it still lives then.
    template <class F>
    void toView(F call);
    void takeSnapshot(std::function<void(std::optional<sys::ui::Image>)> done);
    void failLoad(const std::string& error);
    void deliverMessage(const std::string& name, const std::optional<std::string>& json);

    std::shared_ptr<MainLink> link_;
    std::weak_ptr<EngineClient> view_;
    GtkWidget* window_ = nullptr;
    WebKitWebView* webView_ = nullptr;
    WebKitUserContentManager* contentManager_ = nullptr;
    double scale_ = 1;
    bool opaque_ = true;
    bool loadFailed_ = false;
    std::uint64_t nextDecision_ = 1;
    std::map<std::uint64_t, WebKitPolicyDecision*> decisions_;
    // The connected handlers: each one's instance and id.
    std::vector<std::pair<void*, unsigned long>> handlers_;
};

} // namespace sys::web::detail
