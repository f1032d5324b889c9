/*
 * Drives one WebKitGTK web view in an offscreen window and reports what happens in it to the
 * client. create builds the window, the scripts and the signal connections that the other calls
 * rely on, and destroy undoes this and clears webView_, which late callbacks read as the sign to
 * stop. Signals reach the object through weak references, while asynchronous evaluations and
 * snapshots hold strong ones until they end. Reports leave through toView, which posts them to the
 * main loop. Navigation decisions are kept under an id from the engine's question until the app's
 * answer or destroy.
 */
#include "system/web/engine/EngineWebView.hpp"

#include "system/foundation/CodingError.hpp"
#include "system/foundation/Decoder.hpp"
#include "system/foundation/URL.hpp"
#include "system/web/UserContentController.hpp"
#include "system/web/engine/EngineThread.hpp"
#include "system/web/engine/FolderScheme.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <webkit2/webkit2.h>

namespace sys::web::detail {

namespace fs = std::filesystem;

namespace {

// Reports the page's scroll position and size to the web view, after each scroll, resize and
// load, once per turn of the page's event loop.
constexpr const char* scrollReporter = R"JS((function () {
  let queued = false;
  function report() {
    queued = false;
    const root = document.documentElement;
    if (!root) return;
    window.webkit.messageHandlers.webViewScrollPosition.postMessage({
      x: window.scrollX, y: window.scrollY, width: root.scrollWidth, height: root.scrollHeight});
  }
  function schedule() {
    if (!queued) { queued = true; setTimeout(report, 0); }
  }
  addEventListener('scroll', schedule, {passive: true});
  addEventListener('resize', schedule);
  addEventListener('load', schedule);
})();)JS";

// Makes every posted body one the app can read or a null. The engine drops a body nested too
// deep without a word, and the app refuses one nested deeper than its readers go: either way
// the handler must hear of it, as of any body it cannot use. The body's JSON text (what the
// app reads) is measured without recursion; one too deep, or with no JSON form, is posted as
// null. `@DEPTH@` is replaced by the app's reading depth.
constexpr const char* messageGuard = R"JS((function () {
  const handlers = window.webkit && window.webkit.messageHandlers;
  const sample = handlers && handlers.webViewScrollPosition;
  if (!sample) return;
  const prototype = Object.getPrototypeOf(sample);
  const post = prototype.postMessage;
  const stringify = JSON.stringify;
  const limit = @DEPTH@;
  function readable(body) {
    let text;
    try { text = stringify(body); } catch (e) { return false; }
    if (typeof text !== 'string') return true;
    let depth = 0;
    let quoted = false;
    for (let i = 0; i < text.length; i++) {
      const c = text.charCodeAt(i);
      if (quoted) {
        if (c === 92) i++;
        else if (c === 34) quoted = false;
      } else if (c === 34) {
        quoted = true;
      } else if (c === 91 || c === 123) {
        if (++depth > limit) return false;
      } else if (c === 93 || c === 125) {
        depth--;
      }
    }
    return true;
  }
  Object.defineProperty(prototype, 'postMessage', {
    value: function postMessage(body) { return post.call(this, readable(body) ? body : null); },
    writable: false, configurable: false});
})();)JS";

// Puts the reader's own limit into the guard, so both sides agree on what is too deep. With a
// limit of 3, [[[1]]] is posted as it is, while the fourth bracket of [[[[1]]]] makes the guard
// post null.
std::string messageGuardScript() {
    std::string script = messageGuard;
    const std::string placeholder = "@DEPTH@";
    // The script has to contain the placeholder: without it find gives npos and replace throws.
    script.replace(script.find(placeholder), placeholder.size(),
                   std::to_string(sys::Decoder::maximumDepth));
    return script;
}

// What a signal of the engine holds of the engine side: a weak reference, freed when the
// handler is disconnected or its object finalized. A signal that comes after the engine side
// is gone (the process exits before its destroy job ran) finds nothing and does nothing.
struct SignalData {
    std::weak_ptr<EngineWebView> engine;
    std::string handlerName; // the script message handler's, for its message signal
};

// Pairs with the new in connect. GLib calls it when the closure is let go, so nothing else may
// delete the data.
void freeSignalData(gpointer data, GClosure*) {
    delete static_cast<SignalData*>(data);
}

// The script value's JSON text as the engine writes it; none for undefined and for values
// without a JSON form (then the error the engine raised is cleared).
std::optional<std::string> jsonOf(JSCValue* value) {
    if (jsc_value_is_undefined(value)) {
        return std::nullopt;
    }
    char* json = jsc_value_to_json(value, 0);
    if (!json) {
        jsc_context_clear_exception(jsc_value_get_context(value));
        return std::nullopt;
    }
    std::string text(json);
    // The engine hands the text over to the caller, and GLib's allocator has to free it; the copy
    // above is what lives on.
    g_free(json);
    return text;
}

// A missing text and one the reader refuses both become a default value, so the message is still
// delivered and no exception gets into the engine's C code.
ScriptValue bodyOf(const std::optional<std::string>& json) {
    if (!json) {
        return ScriptValue();
    }
    try {
        return ScriptValue::readJSONText(*json);
    } catch (const sys::DecodingError&) {
        return ScriptValue();
    }
}

// The engine's premultiplied ARGB picture as an image of straight RGBA pixels at `scale`.
std::optional<sys::ui::Image> imageOf(cairo_surface_t* surface, double scale) {
    // The loop below reads 32-bit ARGB words from memory, so a surface of any other kind or format
    // gives no image.
    if (cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) {
        return std::nullopt;
    }
    // Cairo may still have drawing pending; the flush completes it before the bytes are read
    // directly.
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    // The width is widened before multiplying, so the byte count of a large picture is not
    // computed in int.
    sys::ui::ImagePixels pixels(static_cast<std::size_t>(width) * height * 4, 0);
    for (int y = 0; y < height; ++y) {
        // Rows lie stride bytes apart, which may be more than width * 4. A pixel is one word in
        // the machine's own byte order, so shifting finds the channels on any machine.
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t argb = row[x];
            const unsigned alpha = argb >> 24;
            // Divides the alpha back out, rounding to nearest: a stored 64 at alpha 128 gives (64
            // * 255 + 64) / 128 = 128. The cap handles a channel larger than its alpha, as 101 at
            // alpha 100 would come to 258. Alpha 0 has no colour to recover and would divide by
            // zero.
            auto straight = [alpha](unsigned channel) -> std::uint8_t {
                return alpha == 0 ? 0
                                  : static_cast<std::uint8_t>(
                                        std::min(255u, (channel * 255 + alpha / 2) / alpha));
            };
            std::uint8_t* out = pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4;
            out[0] = straight((argb >> 16) & 0xff);
            out[1] = straight((argb >> 8) & 0xff);
            out[2] = straight(argb & 0xff);
            out[3] = static_cast<std::uint8_t>(alpha);
        }
    }
    // The image's size is in points: 800 pixels at scale 2 make a width of 400.
    return sys::ui::Image(sys::ui::Size{width / scale, height / scale}, scale,
                          sys::ui::ImageOrientation::up, std::move(pixels));
}

// Both errors mean that a load was stopped, by another load or by a policy answer, and not that it
// went wrong; loadFailed does not report them to the app.
bool isCancellation(const GError* error) {
    return g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
           g_error_matches(error, WEBKIT_POLICY_ERROR,
                           WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE);
}

// Why a load failed, in a sentence a person can read: the network's usual failures name the
// server; any other failure keeps the engine's own words.
std::string describeLoadError(const GError* error, const char* failingAddress) {
    const auto url = failingAddress ? URL::fromString(failingAddress) : std::nullopt;
    const auto host = url ? url->host() : std::nullopt;
    // An address that is absent, does not parse or has no host leaves no server to name.
    if (!host) {
        return error->message;
    }
    const std::string server = "“" + *host + "”";
    if (error->domain == G_RESOLVER_ERROR) {
        return "The server " + server + " cannot be found.";
    }
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CONNECTION_REFUSED)) {
        return "The server " + server + " refused the connection.";
    }
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_HOST_UNREACHABLE)) {
        return "The server " + server + " cannot be reached.";
    }
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_NETWORK_UNREACHABLE)) {
        return "The device is not connected to the internet.";
    }
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT)) {
        return "The server " + server + " did not answer in time.";
    }
    // Has to come before the test of the whole TLS domain, which would match this error too and
    // give the less exact sentence.
    if (g_error_matches(error, G_TLS_ERROR, G_TLS_ERROR_BAD_CERTIFICATE)) {
        return "The certificate of " + server +
               " is not valid, so no secure connection can be made.";
    }
    if (error->domain == G_TLS_ERROR) {
        return "A secure connection to " + server + " cannot be made.";
    }
    return error->message;
}

} // namespace

// The engine's signals, with a `SignalData` as their data.
struct EngineWebView::Signals {
    // The strong reference lasts for the handler's whole run, so the engine side cannot go away
    // halfway; it is null once the engine side is gone.
    static std::shared_ptr<EngineWebView> engine(gpointer data) {
        return static_cast<SignalData*>(data)->engine.lock();
    }

    static void loadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
        const auto self = engine(data);
        if (!self) {
            return;
        }
        // The engine signals the end of a load after a failed one as well, so loadFailed_ tells
        // the two apart; each new load starts with it cleared.
        if (event == WEBKIT_LOAD_STARTED) {
            self->loadFailed_ = false;
        } else if (event == WEBKIT_LOAD_FINISHED && !self->loadFailed_) {
            // The finish is reported from the snapshot's callback, so it comes later than the
            // signal. The closure keeps the engine side alive until then.
            self->takeSnapshot([self](std::optional<sys::ui::Image> snapshot) {
                self->toView([snapshot = std::move(snapshot)](EngineClient& view) mutable {
                    view.engineLoadFinished(std::move(snapshot));
                });
            });
        }
    }

    static gboolean loadFailed(WebKitWebView*, WebKitLoadEvent, gchar* failingAddress,
                               GError* error, gpointer data) {
        if (const auto self = engine(data)) {
            // Set for cancellations too: they are not reported as failures, but the end signal
            // that follows must not be told as a success either.
            self->loadFailed_ = true;
            if (!isCancellation(error)) {
                self->failLoad(describeLoadError(error, failingAddress));
            }
        }
        return TRUE; // no error page of the engine's own
    }

    // A certificate the engine refuses is told here, before the connection is dropped: the
    // load's own failure that follows may then read only as a cancelled operation.
    static gboolean tlsFailed(WebKitWebView*, gchar* failingAddress, GTlsCertificate*,
                              GTlsCertificateFlags, gpointer data) {
        if (const auto self = engine(data)) {
            self->loadFailed_ = true;
            // Made only so that describeLoadError chooses its certificate sentence. The
            // description is a string of its own, so the error can be freed right after.
            GError* error = g_error_new_literal(G_TLS_ERROR, G_TLS_ERROR_BAD_CERTIFICATE,
                                                "Unacceptable TLS certificate");
            self->failLoad(describeLoadError(error, failingAddress));
            g_error_free(error);
        }
        return TRUE; // the load ends here, with no second failure
    }

    static gboolean decidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                                 WebKitPolicyDecisionType type, gpointer data) {
        const auto self = engine(data);
        if (!self || type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
            // No other windows open, and nothing navigates once the app no longer hears of it.
            webkit_policy_decision_ignore(decision);
            return TRUE;
        }
        // FALSE leaves the remaining kind, decisions about responses, to the engine's default
        // handling.
        if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
            return FALSE;
        }
        WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
            WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        const std::string address =
            webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
        if (address.starts_with("file:")) {
            // Files reach pages only through read-access folders.
            webkit_policy_decision_ignore(decision);
            return TRUE;
        }
        const std::uint64_t id = self->nextDecision_++;
        // The answer comes long after this signal returns, so the decision is kept with a
        // reference of its own, given back by answerPolicy or destroy. TRUE tells the engine that
        // the decision is being handled, and the navigation waits.
        self->decisions_.emplace(id, WEBKIT_POLICY_DECISION(g_object_ref(decision)));
        // The app is given the address in its own terms, not the one under which a folder's pages
        // are served.
        NavigationAction navigation{FolderScheme::appURL(address)};
        self->toView([id, navigation = std::move(navigation)](EngineClient& view) {
            view.engineDecidePolicy(id, navigation);
        });
        return TRUE;
    }

    static void processEnded(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) {
        // The page is gone and no load of it will finish: the app hears of it as a failure, so
        // nothing waits for the page for ever.
        if (const auto self = engine(data)) {
            self->failLoad("The page's web process ended");
        }
    }

    static void uriChanged(WebKitWebView* webView, GParamSpec*, gpointer data) {
        const auto self = engine(data);
        if (!self) {
            return;
        }
        // The address is null while nothing has been loaded; the view then gets no URL.
        const char* address = webkit_web_view_get_uri(webView);
        std::optional<URL> url = address ? FolderScheme::appURL(address) : std::nullopt;
        self->toView([url = std::move(url)](EngineClient& view) mutable {
            view.engineURLChanged(std::move(url));
        });
    }

    static void message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
        if (const auto self = engine(data)) {
            // The result carries the posted value but not the handler's name, so the name comes
            // from the data bound when this signal was connected.
            const auto json = jsonOf(webkit_javascript_result_get_js_value(result));
            self->deliverMessage(static_cast<SignalData*>(data)->handlerName, json);
        }
    }
};

// Each connection gets its own data, owned by GLib from here on. The callback's type is erased, so
// its parameters must match the signal's exactly; the compiler cannot check this. The weak
// reference requires that a shared_ptr already owns this object.
void EngineWebView::connect(void* instance, const std::string& signal, void (*callback)(),
                            std::string handlerName) {
    const gulong id = g_signal_connect_data(
        instance, signal.c_str(), callback,
        new SignalData{weak_from_this(), std::move(handlerName)}, freeSignalData, GConnectFlags{});
    // Kept so that destroy can disconnect each handler while its instance still exists.
    handlers_.emplace_back(instance, id);
}

// Has to run once before the other calls, which use webView_ and contentManager_ without checking.
// Within it the scale comes before resize, and the web view and content manager before the
// connections made on them.
void EngineWebView::create(const EngineSettings& settings) {
    WebKitSettings* engineSettings = webkit_settings_new();
    webkit_settings_set_allow_file_access_from_file_urls(engineSettings,
                                                         settings.allowFileAccessFromFileURLs);
    webkit_settings_set_allow_universal_access_from_file_urls(
        engineSettings, settings.allowUniversalAccessFromFileURLs);
    webkit_settings_set_media_playback_allows_inline(engineSettings,
                                                     settings.allowsInlineMediaPlayback);
    webkit_settings_set_enable_back_forward_navigation_gestures(
        engineSettings, settings.backForwardNavigationGestures);
    contentManager_ = webkit_user_content_manager_new();
    // The context and the content manager can be given to a web view only while it is constructed,
    // so all the parts are passed in one call.
    webView_ = WEBKIT_WEB_VIEW(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", EngineThread::shared().context(),
                     "user-content-manager", contentManager_, "settings", engineSettings, nullptr));
    // The web view keeps its own reference to the settings. The content manager's reference is
    // held on to instead, until destroy.
    g_object_unref(engineSettings);

    window_ = gtk_offscreen_window_new();
    // The window takes ownership of the new web view, so destroying the window later is enough to
    // release both.
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(webView_));
    // resize multiplies by the scale, so it is set first; zero or a negative value would leave no
    // usable zoom and falls back to 1.
    scale_ = settings.scale > 0 ? settings.scale : 1;
    webkit_web_view_set_zoom_level(webView_, scale_);
    resize(settings.size);
    setOpaque(settings.opaque);
    connect(webView_, "load-changed", G_CALLBACK(Signals::loadChanged));
    connect(webView_, "load-failed", G_CALLBACK(Signals::loadFailed));
    connect(webView_, "load-failed-with-tls-errors", G_CALLBACK(Signals::tlsFailed));
    connect(webView_, "decide-policy", G_CALLBACK(Signals::decidePolicy));
    connect(webView_, "notify::uri", G_CALLBACK(Signals::uriChanged));
    connect(webView_, "web-process-terminated", G_CALLBACK(Signals::processEnded));

    // The name must equal the webViewScrollPosition spelled out in both scripts: the reporter
    // posts to it, and the guard finds postMessage through it and does nothing when it is absent.
    addHandler(std::string(UserContentController::reservedName));
    // Top frame only, so that scrolling inside an embedded frame is not taken for scrolling of the
    // page.
    WebKitUserScript* reporter =
        webkit_user_script_new(scrollReporter, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(contentManager_, reporter);
    webkit_user_script_unref(reporter);
    // Runs in all frames because embedded ones can post messages too, and at document start so
    // that postMessage is replaced before the page's own scripts run.
    WebKitUserScript* guard =
        webkit_user_script_new(messageGuardScript().c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(contentManager_, guard);
    webkit_user_script_unref(guard);
    for (const std::string& name : settings.handlerNames) {
        addHandler(name);
    }
    gtk_widget_show_all(window_);
}

// A second call, or one without a create before it, does nothing. The order matters: open
// decisions are answered while the web view exists, and signals are disconnected before the
// window's destruction can raise more of them. Evaluations and snapshots still under way end
// later, find webView_ null and report nothing.
void EngineWebView::destroy() {
    if (!webView_) {
        return;
    }
    FolderScheme::forget(webView_);
    for (auto& [id, decision] : decisions_) {
        // The engine is still waiting for these answers, so each is refused before its reference
        // is given back.
        webkit_policy_decision_ignore(decision);
        g_object_unref(decision);
    }
    decisions_.clear();
    for (const auto& [instance, id] : handlers_) {
        g_signal_handler_disconnect(instance, id);
    }
    handlers_.clear();
    gtk_widget_destroy(window_);
    // Gives back the reference create kept; the handlers connected to the manager are already
    // gone.
    g_object_unref(contentManager_);
    window_ = nullptr;
    webView_ = nullptr;
    contentManager_ = nullptr;
}

// Turns points into whole pixels: 100.3 points at scale 2 is 200.6, so 201 pixels. The minimum of
// 1 serves a view that has no size yet, as GTK accepts no window size of zero.
void EngineWebView::resize(sys::ui::Size size) {
    const int width = std::max(1, static_cast<int>(std::lround(size.width * scale_)));
    const int height = std::max(1, static_cast<int>(std::lround(size.height * scale_)));
    gtk_widget_set_size_request(GTK_WIDGET(webView_), width, height);
    gtk_window_resize(GTK_WINDOW(window_), width, height);
}

// The signal's detail is the handler's name, so for log the connection is to
// script-message-received::log and hears that handler alone. It is made before the name is
// registered, so no message can arrive with nothing connected.
void EngineWebView::addHandler(const std::string& name) {
    connect(contentManager_, "script-message-received::" + name, G_CALLBACK(Signals::message),
            name);
    webkit_user_content_manager_register_script_message_handler(contentManager_, name.c_str());
}

void EngineWebView::loadAddress(const std::string& address) {
    webkit_web_view_load_uri(webView_, address.c_str());
}

void EngineWebView::loadFile(const fs::path& file, const fs::path& folder,
                             const std::string& rest) {
    // Pages are served only from a granted folder, so the grant comes first; it gives the host
    // under which the folder's addresses are built.
    const auto host = FolderScheme::grant(webView_, folder);
    if (!host) {
        failLoad("The read-access URL is not a folder");
        return;
    }
    // Both paths are compared as normalized text, the folder without a trailing slash. With the
    // folder /a/site/, the file /a/site/x/../index.html gives index.html, while /a/other.html
    // gives ../other.html. Symbolic links are not resolved here.
    const fs::path normalFolder = folder.lexically_normal();
    const fs::path relative = file.lexically_normal().lexically_relative(
        normalFolder.has_filename() ? normalFolder : normalFolder.parent_path());
    // Empty means that the paths have no relation, such as one absolute and one relative; a
    // leading .. leads out of the folder; a single dot is the folder itself, which is no file to
    // load.
    if (relative.empty() || *relative.begin() == ".." || relative == ".") {
        failLoad("The file is not inside the read-access folder");
        return;
    }
    // The query and fragment are added after the path has become an address, so their ? and #
    // still act as separators.
    webkit_web_view_load_uri(webView_, (FolderScheme::address(*host, relative) + rest).c_str());
}

void EngineWebView::loadHTML(const std::string& html, const std::optional<fs::path>& baseFile,
                             const std::optional<std::string>& baseAddress) {
    std::optional<std::string> base = baseAddress;
    if (baseFile) {
        std::error_code error;
        // With an error code the test answers false instead of throwing, so a base path that does
        // not exist is treated as a file in its parent folder.
        const bool isFolder = fs::is_directory(*baseFile, error);
        if (const auto host =
                FolderScheme::grant(webView_, isFolder ? *baseFile : baseFile->parent_path())) {
            // A folder is its own base, hence the empty relative path; for /a/site/page.html the
            // folder is /a/site and the base ends in page.html. If no folder is granted, the page
            // loads without a base.
            base = FolderScheme::address(*host, isFolder ? fs::path() : baseFile->filename());
        }
    }
    webkit_web_view_load_html(webView_, html.c_str(), base ? base->c_str() : nullptr);
}

// The C callback receives a single pointer, so Pending carries both the id and a strong reference
// that keeps the engine side alive until the script ends.
void EngineWebView::evaluate(std::uint64_t id, const std::string& script) {
    struct Pending {
        std::shared_ptr<EngineWebView> engine;
        std::uint64_t id;
    };
    webkit_web_view_evaluate_javascript(
        webView_, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr, nullptr,
        [](GObject* source, GAsyncResult* asyncResult, gpointer data) {
            // Takes ownership back first, so Pending is freed on every way out.
            const std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
            // After destroy there is nothing left to report: the view's destructor answers the
            // evaluations still open.
            if (!pending->engine->webView_) {
                return;
            }
            GError* error = nullptr;
            JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source),
                                                                         asyncResult, &error);
            // This default stays as the result when the script ends with undefined, which counts
            // as success and not as an error.
            ScriptResult result = ScriptValue();
            if (!value) {
                result = ScriptError{error ? error->message : "The script gave no result"};
                g_clear_error(&error);
            } else {
                if (!jsc_value_is_undefined(value)) {
                    const auto json = jsonOf(value);
                    // A value such as a function has no JSON text and becomes an error, as does
                    // text the reader refuses, for example when nested too deep. The exception is
                    // caught here because it must not unwind through the engine's C frames.
                    try {
                        result =
                            json ? ScriptResult(ScriptValue::readJSONText(*json))
                                 : ScriptResult(ScriptError{"The script's value has no JSON form"});
                    } catch (const sys::DecodingError& decoding) {
                        result = ScriptError{decoding.what()};
                    }
                }
                g_object_unref(value);
            }
            pending->engine->toView([id = pending->id, result = std::move(result)](
                                        EngineClient& view) { view.engineEvaluated(id, result); });
        },
        new Pending{shared_from_this(), id});
}

// An id that is unknown, because its decision was already answered or dropped by destroy, is
// ignored. Otherwise the reference taken in decidePolicy is given back and the entry removed, so a
// decision is answered once.
void EngineWebView::answerPolicy(std::uint64_t id, bool allow) {
    const auto found = decisions_.find(id);
    if (found == decisions_.end()) {
        return;
    }
    if (allow) {
        webkit_policy_decision_use(found->second);
    } else {
        webkit_policy_decision_ignore(found->second);
    }
    g_object_unref(found->second);
    decisions_.erase(found);
}

void EngineWebView::scrollTo(sys::ui::Point offset) {
    // An offset of (0, 120.5) becomes window.scrollTo(0.000000, 120.500000). The page's scroll
    // event then comes back through the reporter, and the scroll view shows it without scrolling
    // the page again, so the exchange ends there.
    const std::string script =
        "window.scrollTo(" + std::to_string(offset.x) + ", " + std::to_string(offset.y) + ");";
    webkit_web_view_evaluate_javascript(webView_, script.c_str(),
                                        static_cast<gssize>(script.size()), nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
}

void EngineWebView::setOpaque(bool opaque) {
    // Remembered for takeSnapshot, which must ask for a transparent background while the view is
    // not opaque.
    opaque_ = opaque;
    const GdkRGBA background = opaque ? GdkRGBA{1, 1, 1, 1} : GdkRGBA{0, 0, 0, 0};
    webkit_web_view_set_background_color(webView_, &background);
}

void EngineWebView::setBackForwardNavigationGestures(bool enabled) {
    webkit_settings_set_enable_back_forward_navigation_gestures(
        webkit_web_view_get_settings(webView_), enabled);
}

void EngineWebView::snapshot(std::uint64_t id) {
    // The plain this is enough: the Pending record in takeSnapshot holds a strong reference until
    // this closure has run.
    takeSnapshot([this, id](std::optional<sys::ui::Image> image) {
        toView([id, image = std::move(image)](EngineClient& view) mutable {
            view.engineSnapshotTaken(id, std::move(image));
        });
    });
}

// Calls done once, later on the engine thread, with none when the engine gave no picture. After
// destroy it is not called at all, and the view's destructor answers the snapshots still waiting.
void EngineWebView::takeSnapshot(std::function<void(std::optional<sys::ui::Image>)> done) {
    struct Pending {
        std::shared_ptr<EngineWebView> engine;
        std::function<void(std::optional<sys::ui::Image>)> done;
    };
    webkit_web_view_get_snapshot(
        webView_, WEBKIT_SNAPSHOT_REGION_VISIBLE,
        opaque_ ? WEBKIT_SNAPSHOT_OPTIONS_NONE : WEBKIT_SNAPSHOT_OPTIONS_TRANSPARENT_BACKGROUND,
        nullptr,
        [](GObject* source, GAsyncResult* asyncResult, gpointer data) {
            const std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
            if (!pending->engine->webView_) {
                return;
            }
            GError* error = nullptr;
            cairo_surface_t* surface =
                webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), asyncResult, &error);
            // The cause of a failure is not passed on; the missing surface alone tells of it.
            g_clear_error(&error);
            std::optional<sys::ui::Image> image;
            if (surface) {
                // The pixels are copied into the image, so the surface can be released straight
                // after.
                image = imageOf(surface, pending->engine->scale_);
                cairo_surface_destroy(surface);
            }
            pending->done(std::move(image));
        },
        new Pending{shared_from_this(), std::move(done)});
}

// The view is locked only when the job runs, so the engine thread never holds a strong reference
// to it and cannot be the one to destroy it. A report for a view that has gone is dropped.
template <class F>
void EngineWebView::toView(F call) {
    link_->post([view = view_, call = std::move(call)]() mutable {
        if (const auto alive = view.lock()) {
            call(*alive);
        }
    });
}

// Leaves loadFailed_ alone: the signal handlers set it themselves, and the checks in loadFile fail
// before a load has begun.
void EngineWebView::failLoad(const std::string& error) {
    toView([error](EngineClient& view) { view.engineLoadFailed(error); });
}

void EngineWebView::deliverMessage(const std::string& name,
                                   const std::optional<std::string>& json) {
    ScriptValue body = bodyOf(json);
    // Scroll reports share the message channel but end here, so the app's handlers are not told of
    // them.
    if (name == UserContentController::reservedName) {
        const auto* position = body.get<ScriptValue::Map>();
        // A body that is no map, or an entry that is missing or no number, reads as 0, so any body
        // posted under this name gives a usable position.
        auto number = [position](const char* key) {
            if (!position) {
                return 0.0;
            }
            const auto found = position->find(key);
            const double* value = found == position->end() ? nullptr : found->second.get<double>();
            return value ? *value : 0.0;
        };
        const sys::ui::Point offset{number("x"), number("y")};
        const sys::ui::Size size{number("width"), number("height")};
        toView([offset, size](EngineClient& view) { view.engineScrolled(offset, size); });
        return;
    }
    // This is the main frame's address, also when an embedded frame posted the message.
    const char* address = webkit_web_view_get_uri(webView_);
    ScriptMessage message{name, std::move(body),
                          address ? FolderScheme::appURL(address) : std::nullopt};
    toView([message = std::move(message)](EngineClient& view) mutable {
        view.engineMessage(std::move(message));
    });
}

} // namespace sys::web::detail
